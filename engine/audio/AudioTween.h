#pragma once
// Volume fades of an AudioSource on the tween manager (the source is the tween's target: the fade dies
// with it, and KillTweensOf(source) cancels it). Header-only; the caller links engine_tween.
#include "engine/audio/AudioSource.h"
#include "engine/tween/TweenValue.h"

namespace engine
{
inline Tween TweenVolume(AudioSource* source, float to, float duration)
{
    Ref<AudioSource> s(source);
    return TweenTo<float>(
        Ref<Object>(source), [s] { return s->volume(); }, [s](float v) { s->SetVolume(v); }, to, duration);
}
} // namespace engine
