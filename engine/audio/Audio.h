#pragma once
// The sound device: SDL2_mixer chunks on channels, or the null backend when there is no device.
//
// The device opens on first use: the first sound, or a question about the backend or its channels
// (Audio::Init only registers the loader and the components). When it cannot open, the game runs silently on the
// null backend: that is logged once and is never an error. Both backends keep the same bookkeeping:
// which source owns which channel, its volume, and when a sound ends (tracked on the unscaled game
// clock, so isPlaying works with the dummy driver and with no device at all). Channels are added when
// every one is busy.
#include <string>

namespace engine
{
enum class AudioBackend
{
    Auto,  // the mixer, or the null backend when the device cannot open
    Mixer, // SDL2_mixer (falls back to null like Auto when the device cannot open)
    Null,  // no device: everything is tracked, nothing is heard
};

class Audio
{
public:
    // Registers AudioClip with Resources (".wav", ".ogg") and the audio components; the device
    // waits for its first use.
    static void Init();
    // Stops every sound and switches backend (closing the device when leaving the mixer).
    static void SetBackend(AudioBackend backend);
    // The backend in use (Mixer or Null), opening the device first if needed.
    static AudioBackend backend();
    static void Shutdown();

    // Channels as the backend sees them.
    static int ChannelCount();
    static bool IsChannelPlaying(int channel);
    // The volume the backend applies to a channel, 0..1 (listener, source, mute and one-shot scale).
    static float ChannelVolume(int channel);
    // Sounds started and not yet ended.
    static int PlayingCount();

    // Makes Resources::Load<AudioClip>("Audio/x") find "Audio/x.wav" or "Audio/x.ogg".
    static void RegisterClipLoader();
};
} // namespace engine
