#pragma once
// AudioClip: a decoded sound (16-bit PCM, interleaved), loaded from .wav or .ogg or made from samples.
// The mixer keeps its own copy in the device format, made on first play.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine
{
namespace detail
{
struct ClipDeviceData;
}

class AudioClip
{
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    std::string name;

    float length() const { return frequency_ > 0 ? static_cast<float>(samples()) / frequency_ : 0.0f; }
    // Sample frames (one per channel each).
    int samples() const { return channels_ > 0 ? static_cast<int>(pcm_.size()) / channels_ : 0; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    const std::vector<int16_t>& pcm() const { return pcm_; }

    // .wav (any format SDL reads) or .ogg (Vorbis), told apart by content. Null on failure (logged).
    static std::shared_ptr<AudioClip> LoadFromFile(const std::filesystem::path& path);
    static std::shared_ptr<AudioClip> LoadFromMemory(const std::string& bytes, std::string name);
    // Interleaved samples in [-1, 1] (clamped); channels 1 or 2.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, const std::vector<float>& samples,
                                                  int channels, int frequency);

    // Engine-internal: the backend's copy of the sound.
    detail::ClipDeviceData* deviceData() const { return device_.get(); }
    void SetDeviceData(std::unique_ptr<detail::ClipDeviceData> data) const;

private:
    AudioClip() = default;
    std::vector<int16_t> pcm_;
    int channels_ = 0;
    int frequency_ = 0;
    mutable std::unique_ptr<detail::ClipDeviceData> device_;
};
} // namespace engine
