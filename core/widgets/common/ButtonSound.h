#pragma once
// The one place buttons reach the audio service.
#include <functional>
#include <string>

// Plays a button sound effect (volume 1, no delay, through the audio service's search prefix).
void PlayButtonClickSound(const std::string& resourcePath);

// When set, button sounds go here instead of the audio service (tests listen here).
inline std::function<void(const std::string&)> ButtonSoundOverride;
