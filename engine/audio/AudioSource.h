#pragma once
// AudioSource: plays clips on the sound device's channels.
//
// Play() starts the source's clip (restarting it if it was playing); PlayOneShot() adds a sound beside
// it. isPlaying() is true while any of them sounds: a looping clip until stopped, any other until its
// length has passed (paused time excluded). Stop, Pause and UnPause act on all of them. Disabling or
// destroying the source stops its sounds. With playOnAwake the clip starts when the source is enabled.
// Volume changes apply at once, also to sounds already playing; loop applies from the next Play.
// pitch is kept but not applied (the mixer plays at the clip's own rate).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine
{
class AudioSource : public Behaviour
{
public:
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    void SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    float volume() const { return volume_; }
    void SetVolume(float volume); // clamped to 0..1
    float pitch() const { return pitch_; }
    void SetPitch(float pitch) { pitch_ = pitch; }
    bool mute() const { return mute_; }
    void SetMute(bool mute);
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool value) { playOnAwake_ = value; }

    void Play();
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    // Seconds into the clip started by Play (wrapped for a loop, paused time excluded); 0 when it
    // is not sounding.
    float time() const;

    // The channel of the clip started by Play, -1 when it is not playing.
    int channel() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class A> void Fields(A& a)
    {
        a("clip", clip_);
        a("loop", loop_);
        a("volume", volume_);
        a("pitch", pitch_);
        a("mute", mute_);
        a("playOnAwake", playOnAwake_);
    }

private:
    bool CanPlay(const char* what) const;
    void Forget(); // drops ids of sounds that ended

    std::shared_ptr<AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool mute_ = false;
    bool playOnAwake_ = true;
    uint64_t main_ = 0;              // the Play() sound
    std::vector<uint64_t> oneShots_; // PlayOneShot sounds
};
} // namespace engine
