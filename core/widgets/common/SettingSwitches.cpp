/*
 * Keeps the buttons' gray look and the saved switches in step. The toggles take the new value from
 * the button, not from the saved switch, so Show must have set the look first.
 */
#include "core/widgets/common/SettingSwitches.h"

#include "core/services/GameUtil.h"
#include "core/services/audio/AudioManager.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/core/GameObject.h"

void SettingSwitches::Show(ButtonEffect* sound, ButtonEffect* vibration)
{
    if (sound)
        sound->SetGray(!GameUtil::SoundEnable());
    if (vibration)
        vibration->SetGray(!GameUtil::VirateEnable());
}

void SettingSwitches::ToggleSound(ButtonEffect* sound)
{
    if (!sound)
        return;
    sound->SetGray(!sound->Gray());
    // A gray button has just turned plain, so on is true and the volume becomes 1.
    const bool on = !sound->Gray();
    GameUtil::SetSoundEnable(on);
    AudioManager::SetVolume(on ? 1.0f : 0.0f);
}

void SettingSwitches::ToggleVibration(ButtonEffect* vibration)
{
    if (!vibration)
        return;
    vibration->SetGray(!vibration->Gray());
    GameUtil::SetVirateEnable(!vibration->Gray());
}
