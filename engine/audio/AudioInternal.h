#pragma once
// Engine-internal: sounds ("voices") as the audio module tracks them, and the mixer's copy of a clip.
#include <cstdint>
#include <memory>
#include <vector>

struct Mix_Chunk;

namespace engine
{
class AudioClip;
class AudioSource;

namespace detail
{
struct ClipDeviceData
{
    ~ClipDeviceData();
    Mix_Chunk* chunk = nullptr;
    std::vector<uint8_t> bytes; // the chunk's samples in the device format (the chunk does not own them)
    int epoch = 0;              // device opening it was made for
};

// A new sound of owner; 0 when it could not start.
uint64_t StartVoice(AudioSource* owner, std::shared_ptr<AudioClip> clip, bool loop, float volumeScale);
void StopVoice(uint64_t voice);
void PauseVoice(uint64_t voice, bool paused);
bool VoicePlaying(uint64_t voice); // started, not stopped, not ended, not paused
bool VoiceAlive(uint64_t voice);   // started, not stopped, not ended (paused counts)
int VoiceChannel(uint64_t voice);
// Seconds into the clip (wrapped for a loop); 0 once it ended or was stopped.
double VoiceTime(uint64_t voice);
// Re-applies the volume of every sound of owner (its volume or mute changed).
void RefreshVolumes(const AudioSource* owner);
} // namespace detail
} // namespace engine
