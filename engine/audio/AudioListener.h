#pragma once
// AudioListener: the ears of the scene. Its volume is global: every sound is multiplied by it; 0 mutes.
#include "engine/core/Component.h"

namespace engine
{
class AudioListener : public Behaviour
{
public:
    static float volume();
    // Clamped to 0..1; applies to sounds already playing.
    static void SetVolume(float volume);
};
} // namespace engine
