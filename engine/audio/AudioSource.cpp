/*
 * Drives the sounds of one source through voice ids: main_ for the one started by Play, oneShots_
 * for those beside it, with 0 meaning none. Volume and mute changes are pushed to voices already
 * running. Disabling, OnDestroy and the destructor all go through Stop, which clears the ids, so
 * overlapping calls are harmless.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioInternal.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Debug.h"
#include "engine/core/RegisterComponent.h"

namespace engine
{
REGISTER_COMPONENT(AudioSource);
REGISTER_COMPONENT(AudioListener);

AudioSource::~AudioSource()
{
    // Voices were started with this object as their owner, so they must end before it does.
    Stop();
}

void AudioSource::SetVolume(float volume)
{
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    detail::RefreshVolumes(this);
}

void AudioSource::SetMute(bool mute)
{
    mute_ = mute;
    detail::RefreshVolumes(this);
}

bool AudioSource::CanPlay(const char* what) const
{
    if (isActiveAndEnabled())
        return true;
    Debug::LogWarning(std::string("AudioSource: ") + what + " on a disabled source is ignored");
    return false;
}

// Asks VoiceAlive, not VoicePlaying, because a paused one-shot must keep its id for UnPause to
// reach it.
void AudioSource::Forget()
{
    oneShots_.erase(
        std::remove_if(oneShots_.begin(), oneShots_.end(), [](uint64_t v) { return !detail::VoiceAlive(v); }),
        oneShots_.end());
}

void AudioSource::Play()
{
    if (!CanPlay("Play"))
        return;
    detail::StopVoice(main_);
    // The old sound has stopped even when there is no clip to start; one-shots keep sounding.
    main_ = clip_ ? detail::StartVoice(this, clip_, loop_, 1.0f) : 0;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale)
{
    if (!clip || !CanPlay("PlayOneShot"))
        return;
    Forget();
    // A 0 means the sound did not start, so there is no id to keep.
    if (uint64_t v = detail::StartVoice(this, std::move(clip), false, volumeScale))
        oneShots_.push_back(v);
}

void AudioSource::Stop()
{
    detail::StopVoice(main_);
    main_ = 0;
    for (uint64_t v : oneShots_)
        detail::StopVoice(v);
    oneShots_.clear();
}

void AudioSource::Pause()
{
    detail::PauseVoice(main_, true);
    for (uint64_t v : oneShots_)
        detail::PauseVoice(v, true);
}

void AudioSource::UnPause()
{
    detail::PauseVoice(main_, false);
    for (uint64_t v : oneShots_)
        detail::PauseVoice(v, false);
}

bool AudioSource::isPlaying() const
{
    if (main_ && detail::VoicePlaying(main_))
        return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [](uint64_t v) { return detail::VoicePlaying(v); });
}

float AudioSource::time() const
{
    return main_ ? static_cast<float>(detail::VoiceTime(main_)) : 0.0f;
}

int AudioSource::channel() const
{
    return main_ ? detail::VoiceChannel(main_) : -1;
}

void AudioSource::OnEnable()
{
    // Runs at every enable, so switching a source off and on starts its clip again from the
    // beginning.
    if (playOnAwake_ && clip_)
        Play();
}

void AudioSource::OnDisable()
{
    Stop();
}

void AudioSource::OnDestroy()
{
    Stop();
}
} // namespace engine
