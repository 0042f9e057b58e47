/*
 * Turns the bytes of a sound file, or float samples, into the interleaved 16-bit PCM a clip holds.
 * Loading from disk reads the whole file and hands it to the memory loader, which picks a decoder
 * by the first four bytes. The decoders write straight into the new clip's fields, so after a
 * failure that clip is dropped. Callers get either a clip with a positive channel count and rate,
 * or null after a logged warning.
 */
#include "engine/audio/AudioClip.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/audio/AudioInternal.h"
#include "engine/core/Debug.h"

#define STB_VORBIS_HEADER_ONLY
#include "stb_vorbis.h"

namespace engine
{
// Defined here, where ClipDeviceData is a complete type: the header only forward-declares it, and
// unique_ptr cannot delete an incomplete type.
AudioClip::~AudioClip() = default;

// Frees any earlier device copy. It can be const because device_ is mutable.
void AudioClip::SetDeviceData(std::unique_ptr<detail::ClipDeviceData> data) const
{
    device_ = std::move(data);
}

std::shared_ptr<AudioClip> AudioClip::LoadFromFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        Debug::LogWarning("AudioClip: cannot read " + path.string());
        return nullptr;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return LoadFromMemory(bytes.str(), path.stem().string());
}

namespace
{
bool DecodeOgg(const std::string& bytes, std::vector<int16_t>& pcm, int& channels, int& frequency)
{
    short* out = nullptr;
    const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &channels, &frequency, &out);
    if (frames < 0 || !out || channels <= 0)
    {
        std::free(out);
        return false;
    }
    // The decoder counts frames per channel, so 1000 stereo frames are 2000 values.
    pcm.assign(out, out + static_cast<size_t>(frames) * static_cast<size_t>(channels));
    std::free(out);
    return true;
}

bool DecodeWav(const std::string& bytes, std::vector<int16_t>& pcm, int& channels, int& frequency)
{
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 hands rw to SDL, which closes it even when loading fails.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length))
        return false;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, spec.channels,
                          spec.freq) < 0)
    {
        SDL_FreeWAV(buffer);
        return false;
    }
    // SDL converts in place, so the buffer needs room for the largest intermediate size, not just
    // the source bytes.
    std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0)
        return false;
    // Without a conversion the source length stands. 1000 bytes of 8-bit sound become 2000 bytes
    // here, which makes 1000 samples.
    const size_t outBytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
    pcm.resize(outBytes / sizeof(int16_t));
    std::memcpy(pcm.data(), work.data(), pcm.size() * sizeof(int16_t));
    channels = spec.channels;
    frequency = spec.freq;
    return true;
}
} // namespace

std::shared_ptr<AudioClip> AudioClip::LoadFromMemory(const std::string& bytes, std::string name)
{
    // The constructor is private, so make_shared could not reach it.
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name = std::move(name);
    bool ok = false;
    if (bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0)
        ok = DecodeOgg(bytes, clip->pcm_, clip->channels_, clip->frequency_);
    else if (bytes.size() >= 4 && bytes.compare(0, 4, "RIFF") == 0)
        ok = DecodeWav(bytes, clip->pcm_, clip->channels_, clip->frequency_);
    if (!ok || clip->channels_ <= 0 || clip->frequency_ <= 0)
    {
        Debug::LogWarning("AudioClip: \"" + clip->name +
                          "\" is not a sound this engine reads (.wav or .ogg)");
        return nullptr;
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, const std::vector<float>& samples,
                                                  int channels, int frequency)
{
    if (channels <= 0 || frequency <= 0)
    {
        Debug::LogWarning("AudioClip: \"" + name + "\" needs at least one channel and a sample rate");
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name = std::move(name);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    // Drops an incomplete last frame: 7 samples in stereo keep 6.
    const size_t whole = samples.size() - samples.size() % static_cast<size_t>(channels);
    clip->pcm_.reserve(whole);
    // Clamping comes before scaling so that loud input saturates instead of wrapping: 1.5 gives
    // 32767, -1 gives -32767.
    for (size_t i = 0; i < whole; ++i)
        clip->pcm_.push_back(
            static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f)));
    return clip;
}
} // namespace engine
