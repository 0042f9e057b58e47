#include "engine/audio/Audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioInternal.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/Debug.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"

namespace engine
{
namespace
{
// Also the floor when FreeChannel grows the pool.
constexpr int kInitialChannels = 16;

// What a backend does with a channel; the audio module keeps ownership and timing itself.
class Backend
{
public:
    virtual ~Backend() = default;
    virtual AudioBackend kind() const = 0;
    virtual int ChannelCount() const = 0;
    // The backend may end up with another count than asked, so callers read ChannelCount again
    // afterwards.
    virtual void Allocate(int count) = 0;
    // Still sounding something (a sound whose time is up may still be finishing on the device).
    virtual bool Busy(int channel) const = 0;
    // On false the caller records no voice and the channel stays free.
    virtual bool Start(int channel, const AudioClip& clip, bool loop, float volume) = 0;
    virtual void Halt(int channel) = 0;
    // Our sound on the channel has ended by the clock.
    virtual void Release(int channel) = 0;
    virtual void SetPaused(int channel, bool paused) = 0;
    virtual void SetVolume(int channel, float volume) = 0;
    virtual float Volume(int channel) const = 0;
    virtual bool Playing(int channel) const = 0;
};

// Nothing here clears the playing flag by itself; a sound ends when the voice code calls Release
// or Halt by the clock.
class NullBackend final : public Backend
{
public:
    NullBackend() { channels_.resize(kInitialChannels); }
    AudioBackend kind() const override { return AudioBackend::Null; }
    int ChannelCount() const override { return static_cast<int>(channels_.size()); }
    void Allocate(int count) override { channels_.resize(static_cast<size_t>(std::max(count, 0))); }
    bool Busy(int channel) const override { return channels_[static_cast<size_t>(channel)].playing; }
    bool Start(int channel, const AudioClip&, bool, float volume) override
    {
        channels_[static_cast<size_t>(channel)] = {true, false, volume};
        return true;
    }
    void Halt(int channel) override { channels_[static_cast<size_t>(channel)].playing = false; }
    // There is no device tail to wait for, and a flag left set would keep the channel Busy, so
    // FreeChannel would never hand it out again.
    void Release(int channel) override { Halt(channel); }
    void SetPaused(int channel, bool paused) override
    {
        channels_[static_cast<size_t>(channel)].paused = paused;
    }
    void SetVolume(int channel, float volume) override
    {
        channels_[static_cast<size_t>(channel)].volume = volume;
    }
    float Volume(int channel) const override { return channels_[static_cast<size_t>(channel)].volume; }
    bool Playing(int channel) const override { return channels_[static_cast<size_t>(channel)].playing; }

private:
    struct Channel
    {
        bool playing = false;
        bool paused = false;
        float volume = 1.0f;
    };
    std::vector<Channel> channels_;
};

// Goes up with each successful device opening. Converted clips carry the number, so one made for
// an earlier opening, perhaps in another format, is converted again.
int gDeviceEpoch = 0;

// Maps 0..1 to the mixer's integer range: 0.5 gives 64 of 128. The clamp also keeps negatives out,
// which Mix_Volume would take as a query and not as a setting.
int ToMixVolume(float v)
{
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

class MixerBackend final : public Backend
{
public:
    // A failed Open has already undone its own SDL initialisation, so only an opened mixer is torn
    // down, in reverse order of opening.
    ~MixerBackend() override
    {
        if (!open_)
            return;
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open(std::string& error)
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        {
            error = SDL_GetError();
            return false;
        }
        if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0)
        {
            error = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        // The device may not run with the values asked for; ChunkFor converts to what is read back
        // here.
        Mix_QuerySpec(&frequency_, &format_, &channels_);
        count_ = Mix_AllocateChannels(kInitialChannels);
        epoch_ = ++gDeviceEpoch;
        open_ = true;
        return true;
    }

    // At the process's exit: silent, and left open. Closing waits for SDL's audio thread to finish
    // its sleep between buffers (about 60 ms with the dummy driver), and the exit ends that thread
    // anyway. With every channel halted the mixer's callback reads none of our clips, which the
    // exit may free.
    void SilenceForExit()
    {
        if (open_)
            Mix_HaltChannel(-1);
    }

    AudioBackend kind() const override { return AudioBackend::Mixer; }
    int ChannelCount() const override { return count_; }
    void Allocate(int count) override { count_ = Mix_AllocateChannels(count); }
    bool Busy(int channel) const override { return Mix_Playing(channel) != 0; }
    bool Start(int channel, const AudioClip& clip, bool loop, float volume) override
    {
        Mix_Chunk* chunk = ChunkFor(clip);
        if (!chunk)
            return false;
        // Set before playing, so the first buffer does not sound at the volume left by the
        // channel's previous sound.
        Mix_Volume(channel, ToMixVolume(volume));
        // A loop count of -1 repeats endlessly and 0 plays once.
        if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) != channel)
        {
            Debug::LogWarning(std::string("Audio: cannot play \"") + clip.name + "\": " + Mix_GetError());
            return false;
        }
        return true;
    }
    void Halt(int channel) override { Mix_HaltChannel(channel); }
    void Release(int) override {} // let the device finish the last samples
    void SetPaused(int channel, bool paused) override
    {
        if (paused)
            Mix_Pause(channel);
        else
            Mix_Resume(channel);
    }
    void SetVolume(int channel, float volume) override { Mix_Volume(channel, ToMixVolume(volume)); }
    float Volume(int channel) const override
    {
        // Passing -1 reads the volume without changing it; 64 comes back as 0.5.
        return static_cast<float>(Mix_Volume(channel, -1)) / MIX_MAX_VOLUME;
    }
    bool Playing(int channel) const override { return Mix_Playing(channel) != 0; }

private:
    // The clip in the device format, made once per device opening.
    Mix_Chunk* ChunkFor(const AudioClip& clip)
    {
        if (auto* data = clip.deviceData(); data && data->epoch == epoch_ && data->chunk)
            return data->chunk;
        SDL_AudioStream* stream =
            SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(clip.channels()), clip.frequency(), format_,
                               static_cast<Uint8>(channels_), frequency_);
        if (!stream)
        {
            Debug::LogWarning(std::string("Audio: cannot convert \"") + clip.name + "\": " + SDL_GetError());
            return nullptr;
        }
        const auto& pcm = clip.pcm();
        SDL_AudioStreamPut(stream, pcm.data(), static_cast<int>(pcm.size() * sizeof(int16_t)));
        // The converter can hold back samples while it expects more input; without the flush the
        // end of the clip could be missing.
        SDL_AudioStreamFlush(stream);
        auto data = std::make_unique<detail::ClipDeviceData>();
        data->bytes.resize(static_cast<size_t>(std::max(SDL_AudioStreamAvailable(stream), 0)));
        const int got = SDL_AudioStreamGet(stream, data->bytes.data(), static_cast<int>(data->bytes.size()));
        SDL_FreeAudioStream(stream);
        if (got <= 0)
            return nullptr;
        data->bytes.resize(static_cast<size_t>(got));
        // The chunk points into this buffer and does not copy it, so the bytes must be at their
        // final size by now and must live as long as the chunk. Moving the unique_ptr below leaves
        // them in place.
        data->chunk = Mix_QuickLoad_RAW(data->bytes.data(), static_cast<Uint32>(data->bytes.size()));
        data->epoch = epoch_;
        Mix_Chunk* chunk = data->chunk;
        clip.SetDeviceData(std::move(data));
        return chunk;
    }

    bool open_ = false;
    int frequency_ = 0;
    Uint16 format_ = 0;
    int channels_ = 0;
    int count_ = 0;
    int epoch_ = 0;
};

// One sound being played. Sharing the clip keeps its samples alive for as long as the voice
// exists.
struct Voice
{
    int channel = -1;
    // Only compared, in RefreshVolumes, and never dereferenced; owner is the one to read through.
    const AudioSource* ownerKey = nullptr;
    Ref<AudioSource> owner;
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    float scale = 1.0f;
    double playedBefore = 0; // seconds played before the last resume
    double resumedAt = 0;
    bool paused = false;
};

struct State
{
    std::unique_ptr<Backend> backend;
    AudioBackend requested = AudioBackend::Auto;
    std::vector<uint64_t> channelVoice; // 0: free
    std::unordered_map<uint64_t, Voice> voices;
    // Starts at 1 because 0 means a free channel and a failed start. Ids are not reused, so a
    // stale one simply finds no voice.
    uint64_t nextId = 1;
    float listenerVolume = 1.0f;
};

void StopAllVoices();
void Reap();

// Created on first use together with its frame hooks, and never deleted, so the exit handler can
// still use it. The reset hook stops the voices and restores the listener volume but leaves the
// device open.
State& S()
{
    static State* s = []
    {
        auto* made = new State();
        FrameHooks::Add(FramePhase::EndOfFrame, [] { Reap(); });
        FrameHooks::AddReset(
            []
            {
                StopAllVoices();
                S().listenerVolume = 1.0f;
            });
        return made;
    }();
    return *s;
}

// The device stays open to the end (MixerBackend::SilenceForExit); the backend stays reachable from
// the state, so nothing is leaked.
void SilenceAtExit()
{
    State& s = S();
    // Only MixerBackend reports this kind, which makes the cast valid.
    if (s.backend && s.backend->kind() == AudioBackend::Mixer)
        static_cast<MixerBackend*>(s.backend.get())->SilenceForExit();
}

// Expects no backend to be set and no voices to be left: an existing backend would survive a
// failed opening, and the channel table is wiped. After a fallback to silence the device is not
// tried again until SetBackend or Shutdown has dropped the silent backend.
void Open()
{
    State& s = S();
    if (s.requested != AudioBackend::Null)
    {
        auto mixer = std::make_unique<MixerBackend>();
        std::string error;
        if (mixer->Open(error))
        {
            s.backend = std::move(mixer);
            // A static initialiser runs once, so reopening the device does not register the
            // handler again.
            static const bool silenceAtExit = [] { return std::atexit(SilenceAtExit) == 0; }();
            (void)silenceAtExit;
        }
        else
            Debug::LogWarning("Audio: no sound device (" + error + "); running silently");
    }
    if (!s.backend)
        s.backend = std::make_unique<NullBackend>();
    s.channelVoice.assign(static_cast<size_t>(s.backend->ChannelCount()), 0);
}

// Opens the backend if there is none, which also covers the first use after Shutdown.
Backend& Device()
{
    State& s = S();
    if (!s.backend)
        Open();
    return *s.backend;
}

// Unscaled, because the device plays at its own speed whatever the game's time scale is.
double Now()
{
    return Time::unscaledTimeAsDouble();
}

// Seconds of sound so far, without the pauses. Started at 10, paused at 12 and resumed at 20, a
// voice has played 2 + (21 - 20) = 3 seconds at 21.
double Played(const Voice& v)
{
    return v.playedBefore + (v.paused ? 0.0 : Now() - v.resumedAt);
}

// A looping voice ends only when its source is gone or it is stopped; a paused one does not age.
bool Ended(const Voice& v)
{
    return !v.owner || (!v.loop && Played(v) >= v.clip->length());
}

// The product is clamped, not the scale: listener 0.5, source 0.8 and scale 2 give 0.8, while
// scale 3 gives 1.2 and so 1.
float EffectiveVolume(const Voice& v)
{
    float source = 1.0f;
    if (const AudioSource* o = v.owner.get())
        source = o->mute() ? 0.0f : o->volume();
    return std::clamp(S().listenerVolume * source * v.scale, 0.0f, 1.0f);
}

// Erases the voice, making the iterator invalid, and frees its channel if the table still names
// this voice there. With halt the sound is cut at once; without it the device may finish its last
// samples.
void Drop(std::unordered_map<uint64_t, Voice>::iterator it, bool halt)
{
    State& s = S();
    const int ch = it->second.channel;
    if (ch >= 0 && ch < static_cast<int>(s.channelVoice.size()) &&
        s.channelVoice[static_cast<size_t>(ch)] == it->first)
    {
        s.channelVoice[static_cast<size_t>(ch)] = 0;
        if (s.backend)
        {
            if (halt)
                s.backend->Halt(ch);
            else
                s.backend->Release(ch);
        }
    }
    s.voices.erase(it);
}

// Forgets sounds whose time is up (or whose source is gone).
void Reap()
{
    State& s = S();
    for (auto it = s.voices.begin(); it != s.voices.end();)
    {
        // Taken first because Drop erases the current entry; erasing leaves the other iterators of
        // the map valid.
        auto next = std::next(it);
        // A sound that ran its time may finish on the device, but one whose source is gone is cut
        // off.
        if (Ended(it->second))
            Drop(it, !it->second.owner);
        it = next;
    }
}

void StopAllVoices()
{
    State& s = S();
    while (!s.voices.empty())
        Drop(s.voices.begin(), true);
}

// A channel must be free in the table and quiet on the device, since a released one may still be
// finishing. When none is, the pool doubles: with 16 in use it grows to 32 and channel 16, the
// first new one, is returned. Gives -1 if the backend did not grow.
int FreeChannel()
{
    State& s = S();
    Backend& b = Device();
    const int count = b.ChannelCount();
    for (int i = 0; i < count; ++i)
        if (s.channelVoice[static_cast<size_t>(i)] == 0 && !b.Busy(i))
            return i;
    b.Allocate(std::max(kInitialChannels, count * 2));
    s.channelVoice.resize(static_cast<size_t>(b.ChannelCount()), 0);
    return b.ChannelCount() > count ? count : -1;
}
} // namespace

// ---- the voices, for AudioSource ----

namespace detail
{
// The body runs before the members are destroyed, so the mixer lets go of the samples while the
// bytes still exist.
ClipDeviceData::~ClipDeviceData()
{
    if (chunk)
        Mix_FreeChunk(chunk); // halts any channel still playing it
}

// Returns the new voice's id, or 0 if the clip is null or empty, no channel is free or the backend
// refuses. The owner must be alive, as a voice without one counts as ended.
uint64_t StartVoice(AudioSource* owner, std::shared_ptr<AudioClip> clip, bool loop, float volumeScale)
{
    if (!clip || clip->samples() == 0)
        return 0;
    State& s = S();
    Backend& b = Device();
    // Frees channels whose sounds ended since the last frame's end, so the pool does not grow
    // needlessly.
    Reap();
    const int ch = FreeChannel();
    if (ch < 0)
    {
        Debug::LogWarning("Audio: no free channel");
        return 0;
    }
    Voice v;
    v.channel = ch;
    v.ownerKey = owner;
    v.owner = owner;
    v.clip = std::move(clip);
    v.loop = loop;
    v.scale = std::max(0.0f, volumeScale);
    v.resumedAt = Now();
    // Started before anything is recorded, so a failure leaves the table and the voices untouched.
    if (!b.Start(ch, *v.clip, loop, EffectiveVolume(v)))
        return 0;
    const uint64_t id = s.nextId++;
    s.channelVoice[static_cast<size_t>(ch)] = id;
    s.voices.emplace(id, std::move(v));
    return id;
}

void StopVoice(uint64_t voice)
{
    State& s = S();
    auto it = s.voices.find(voice);
    if (it != s.voices.end())
        Drop(it, true);
}

void PauseVoice(uint64_t voice, bool paused)
{
    State& s = S();
    auto it = s.voices.find(voice);
    // Skipping an unchanged state matters: a second pause would add the time since resumedAt to
    // playedBefore again.
    if (it == s.voices.end() || it->second.paused == paused || Ended(it->second))
        return;
    Voice& v = it->second;
    if (paused)
        v.playedBefore += Now() - v.resumedAt;
    else
        v.resumedAt = Now();
    v.paused = paused;
    if (s.backend)
        s.backend->SetPaused(v.channel, paused);
}

// Paused voices count as alive. The clock is checked too, since an ended voice stays in the map
// until the next Reap.
bool VoiceAlive(uint64_t voice)
{
    State& s = S();
    auto it = s.voices.find(voice);
    return it != s.voices.end() && !Ended(it->second);
}

bool VoicePlaying(uint64_t voice)
{
    State& s = S();
    auto it = s.voices.find(voice);
    return it != s.voices.end() && !it->second.paused && !Ended(it->second);
}

int VoiceChannel(uint64_t voice)
{
    State& s = S();
    auto it = s.voices.find(voice);
    return it != s.voices.end() && !Ended(it->second) ? it->second.channel : -1;
}

double VoiceTime(uint64_t voice)
{
    State& s = S();
    auto it = s.voices.find(voice);
    if (it == s.voices.end() || Ended(it->second))
        return 0.0;
    const double played = Played(it->second);
    const double length = it->second.clip->length();
    // A looping 2 second clip that has played 5 seconds is at 1.
    return it->second.loop && length > 0 ? std::fmod(played, length) : played;
}

// A null owner refreshes every voice. Without a backend there is nothing to update, and a volume
// change alone does not open the device.
void RefreshVolumes(const AudioSource* owner)
{
    State& s = S();
    if (!s.backend)
        return;
    for (auto& [id, v] : s.voices)
        if (!owner || v.ownerKey == owner)
            s.backend->SetVolume(v.channel, EffectiveVolume(v));
}
} // namespace detail

// ---- Audio ----

void Audio::Init()
{
    RegisterClipLoader();
    // Scene files may name these before any code does.
    RegisterComponentType<AudioSource>();
    RegisterComponentType<AudioListener>();
    // The device opens at the first sound, not here: a start that plays nothing (the first frames,
    // a headless run) does not wait for it.
}

// Voices are stopped while their backend still exists, and it is dropped before Open, which would
// otherwise keep it if the new one fails. Opens at once, not at the first sound.
void Audio::SetBackend(AudioBackend backend)
{
    State& s = S();
    StopAllVoices();
    s.backend.reset();
    s.requested = backend;
    Open();
}

// Opens the backend if needed and tells what is really running, so it is Null when the device
// could not be opened.
AudioBackend Audio::backend()
{
    return Device().kind();
}

// The requested kind and the listener volume are kept, and a later call that needs the backend
// opens it again.
void Audio::Shutdown()
{
    State& s = S();
    StopAllVoices();
    s.backend.reset();
    s.channelVoice.clear();
}

int Audio::ChannelCount()
{
    return Device().ChannelCount();
}

// Asks the backend, not the voices, so a channel can still be playing briefly after its voice has
// ended.
bool Audio::IsChannelPlaying(int channel)
{
    Backend& b = Device();
    return channel >= 0 && channel < b.ChannelCount() && b.Playing(channel);
}

float Audio::ChannelVolume(int channel)
{
    Backend& b = Device();
    return channel >= 0 && channel < b.ChannelCount() ? b.Volume(channel) : 0.0f;
}

// Counts voices that are neither ended nor paused; reaping first removes those whose time ran out
// during this frame.
int Audio::PlayingCount()
{
    Reap();
    int n = 0;
    for (auto& [id, v] : S().voices)
        n += v.paused ? 0 : 1;
    return n;
}

void Audio::RegisterClipLoader()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Resources::RegisterLoader<AudioClip>(
        {".wav", ".ogg"},
        [](const std::filesystem::path& file, const std::string& path) -> std::shared_ptr<AudioClip>
        {
            auto clip = AudioClip::LoadFromFile(file);
            if (clip)
            {
                // The clip is named after the file alone: "sfx/hit.wav" becomes "hit.wav", and a
                // path without a slash is kept whole.
                const auto slash = path.rfind('/');
                clip->name = slash == std::string::npos ? path : path.substr(slash + 1);
            }
            return clip;
        });
}

// ---- AudioListener ----

float AudioListener::volume()
{
    return S().listenerVolume;
}

void AudioListener::SetVolume(float volume)
{
    S().listenerVolume = std::clamp(volume, 0.0f, 1.0f);
    // Voices already sounding keep their old channel volume until it is pushed to the backend.
    detail::RefreshVolumes(nullptr);
}
} // namespace engine
