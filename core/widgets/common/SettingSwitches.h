#pragma once
// SettingSwitches: the sound and vibration switches the home settings and the battle's pause popup
// share. A switch is a ButtonEffect grayed while off. The saved switches (GameUtil) are the truth:
// a popup shows them when it opens, and a tap flips the button and saves at once, so the choice
// holds in every scene; sound also mutes or unmutes at once.
class ButtonEffect;

class SettingSwitches
{
public:
    SettingSwitches() = delete;

    // Grays each button (either may be null) whose switch is off.
    static void Show(ButtonEffect* sound, ButtonEffect* vibration);
    // Flips the button and its switch; nothing without a button.
    static void ToggleSound(ButtonEffect* sound);
    static void ToggleVibration(ButtonEffect* vibration);
};
