// Sound on the dummy driver (a real mixer with no speaker) and on the null backend.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/support.h"

using namespace engine;

namespace
{
// Runs the same playback checks on the mixer and on the null backend, then covers opening the
// device, process exit and clip loading. The AudioTest fixture picks the backend before each test
// body, makes sources playing generated tones, and moves time on by stepping whole frames of the
// App. A frame is 1/16 s, which binary floating point holds exactly, so the summed times in the
// tests carry no rounding drift.
constexpr float kDt = 1.0f / 16.0f;

// The sample count is cut to a whole number: 0.25 s at 22050 Hz gives 5512 frames, a hair under
// the asked length. The 0.5 peak stays well inside the range that FromSamples clamps to.
std::shared_ptr<AudioClip> Tone(float seconds, int channels = 1, int rate = 22050)
{
    std::vector<float> samples(static_cast<size_t>(seconds * rate) * static_cast<size_t>(channels));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * std::sin(static_cast<float>(i) * 0.1f);
    return AudioClip::FromSamples("tone", samples, channels, rate);
}

// A PCM WAV file: 16-bit, or 8-bit (unsigned) to exercise the conversion.
void WriteWav(const std::filesystem::path& path, int frames, int channels, int rate, int bits)
{
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // One frame holds a sample for each channel: 2 channels of 8 bits make 2 bytes, so 4000 frames
    // make 8000 bytes of data.
    const uint32_t bytesPerFrame = static_cast<uint32_t>(channels * bits / 8);
    const uint32_t data = static_cast<uint32_t>(frames) * bytesPerFrame;
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8
    // for the data header, then the samples.
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    // The format chunk's body is 16 bytes long, and the 1 after it marks plain PCM.
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * bytesPerFrame);
    u16(static_cast<uint16_t>(bytesPerFrame));
    u16(static_cast<uint16_t>(bits));
    out.write("data", 4);
    u32(data);
    for (uint32_t i = 0; i < data; ++i)
        out.put(static_cast<char>(i % 7));
}

class AudioTest : public ::testing::TestWithParam<AudioBackend>
{
protected:
    // The driver name has to be in the environment before the backend is chosen. A failed ASSERT
    // here keeps the test body from running on the wrong backend.
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 0); // ctest sets it; a bare run gets it too
        Audio::SetBackend(GetParam());
        ASSERT_EQ(Audio::backend(), GetParam()) << "the dummy driver always opens";
    }
    // Leaves the automatic choice behind, so a forced backend does not carry over into later
    // tests.
    void TearDown() override { Audio::SetBackend(AudioBackend::Auto); }

    // The clip is set after the component was added and enabled, so a test starts the sound itself
    // with Play. A null clip will do for a source that only plays one-shots.
    AudioSource* Source(std::shared_ptr<AudioClip> clip, bool loop, const std::string& name = "speaker")
    {
        auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
        s->SetClip(std::move(clip));
        s->SetLoop(loop);
        return s;
    }
    // Adding a half rounds to the nearest frame instead of cutting down: 0.3125 s is 5 frames, and
    // kDt itself is 1.
    void Seconds(float s) { app.StepFrames(static_cast<int>(s / kDt + 0.5f), kDt); }

    App app;
};

std::string Name(const ::testing::TestParamInfo<AudioBackend>& info)
{
    return info.param == AudioBackend::Mixer ? "Mixer" : "Null";
}
} // namespace

// Each TEST_P runs once per backend, so its expectations must hold for both.
INSTANTIATE_TEST_SUITE_P(Backends, AudioTest, ::testing::Values(AudioBackend::Mixer, AudioBackend::Null),
                         Name);

TEST_P(AudioTest, LoopKeepsPlayingOthersEndAfterTheirLength)
{
    AudioSource* music = Source(Tone(0.5f), true, "music");
    AudioSource* effect = Source(Tone(0.5f), false, "effect");
    AudioSource* shots = Source(nullptr, false, "shots");
    music->Play();
    effect->Play();
    shots->PlayOneShot(Tone(0.25f), 1.0f);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(effect->isPlaying());
    EXPECT_TRUE(shots->isPlaying());
    EXPECT_EQ(Audio::PlayingCount(), 3);
    EXPECT_TRUE(Audio::IsChannelPlaying(music->channel()));
    EXPECT_NE(music->channel(), effect->channel());
    // Each wait ends one frame past a sound's length: 5 frames (0.3125 s) outlast the 0.25 s
    // one-shot, and 9 in all (0.5625 s) outlast the 0.5 s effect.
    Seconds(0.3125f);
    EXPECT_TRUE(effect->isPlaying());
    EXPECT_FALSE(shots->isPlaying()) << "a 0.25 s one-shot is over";
    Seconds(0.25f);
    EXPECT_FALSE(effect->isPlaying());
    EXPECT_EQ(effect->channel(), -1);
    Time::SetTimeScale(0); // sounds run on real time: a paused game does not stretch them
    Seconds(3);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(Audio::IsChannelPlaying(music->channel()));
    EXPECT_EQ(Audio::PlayingCount(), 1);
    music->Stop();
    EXPECT_FALSE(music->isPlaying());
}

TEST_P(AudioTest, PausedTimeDoesNotCount)
{
    AudioSource* s = Source(Tone(0.5f), false);
    s->Play();
    Seconds(0.25f);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    Seconds(1);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    // Played time is now 0.25 + 0.1875 = 0.4375 s, still short of 0.5; the next two frames bring
    // it to 0.5625. Had the paused second counted, the sound would be over already.
    Seconds(0.1875f);
    EXPECT_TRUE(s->isPlaying());
    Seconds(0.125f);
    EXPECT_FALSE(s->isPlaying());
}

TEST_P(AudioTest, ListenerVolumeSourceVolumeMuteAndOneShotScaleMultiply)
{
    AudioSource* s = Source(Tone(2), true);
    s->SetVolume(0.5f);
    s->Play();
    const int ch = s->channel();
    ASSERT_GE(ch, 0);
    // SDL_mixer keeps volumes as whole numbers from 0 to 128, so a value read back can be off by
    // up to a step of about 0.008; the tolerance covers that.
    EXPECT_NEAR(Audio::ChannelVolume(ch), 0.5f, 0.01f);
    AudioListener::SetVolume(0);
    EXPECT_EQ(Audio::ChannelVolume(ch), 0.0f) << "the global volume mutes what already plays";
    EXPECT_TRUE(s->isPlaying());
    s->PlayOneShot(Tone(1), 0.5f);
    // The one-shot's channel is found by search: the listener is still at 0, so it is another
    // playing channel with volume 0. The listener must not be turned up before this, or the search
    // finds nothing and returns -1.
    const int shot = [ch]
    {
        for (int c = 0; c < Audio::ChannelCount(); ++c)
            if (c != ch && Audio::IsChannelPlaying(c) && Audio::ChannelVolume(c) == 0.0f)
                return c;
        return -1;
    }();
    EXPECT_GE(shot, 0);
    AudioListener::SetVolume(1);
    EXPECT_NEAR(Audio::ChannelVolume(ch), 0.5f, 0.01f);
    s->SetMute(true);
    EXPECT_EQ(Audio::ChannelVolume(ch), 0.0f);
    s->SetMute(false);
    s->SetVolume(2); // clamped
    EXPECT_EQ(s->volume(), 1.0f);
    EXPECT_NEAR(Audio::ChannelVolume(ch), 1.0f, 0.01f);
    AudioListener::SetVolume(0.5f);
    EXPECT_NEAR(Audio::ChannelVolume(ch), 0.5f, 0.01f);
    // The one-shot began while its source was at 0.5, so it must follow the later change to 1;
    // with the old source volume it would read 0.125.
    EXPECT_NEAR(Audio::ChannelVolume(shot), 0.25f, 0.01f) << "listener 0.5 x source 1 x one-shot 0.5";
}

TEST_P(AudioTest, DestroyedOrDisabledSourceStopsItsChannel)
{
    AudioSource* a = Source(Tone(1), true, "a");
    AudioSource* b = Source(Tone(1), true, "b");
    AudioSource* c = Source(Tone(1), true, "c");
    a->Play();
    b->Play();
    c->Play();
    // The channel numbers are copied first, because the sources cannot be asked once their objects
    // are destroyed.
    const int ca = a->channel(), cb = b->channel(), cc = c->channel();
    DestroyImmediate(a->gameObject());
    EXPECT_FALSE(Audio::IsChannelPlaying(ca));
    Destroy(b->gameObject());
    EXPECT_TRUE(Audio::IsChannelPlaying(cb)) << "Destroy takes effect at the end of the frame";
    Seconds(kDt);
    EXPECT_FALSE(Audio::IsChannelPlaying(cb));
    c->gameObject()->SetActive(false);
    EXPECT_FALSE(Audio::IsChannelPlaying(cc));
    EXPECT_EQ(Audio::PlayingCount(), 0);
}

TEST_P(AudioTest, ManySourcesAtOnceGetMoreChannels)
{
    // More than twice the present channels, so the pool has to grow: 8 channels would give 19
    // sources. The tones loop, so none ends and frees its channel during the test.
    const int n = Audio::ChannelCount() * 2 + 3;
    std::vector<AudioSource*> sources;
    std::set<int> channels;
    for (int i = 0; i < n; ++i)
    {
        sources.push_back(Source(Tone(0.5f), true, "s" + std::to_string(i)));
        sources.back()->Play();
        channels.insert(sources.back()->channel());
    }
    // A set drops duplicates, so two sources sharing a channel would make it smaller than n.
    EXPECT_EQ(static_cast<int>(channels.size()), n);
    EXPECT_EQ(channels.count(-1), 0u);
    EXPECT_GE(Audio::ChannelCount(), n);
    EXPECT_EQ(Audio::PlayingCount(), n);
}

TEST_P(AudioTest, PlayOnAwakeAndDisabledSources)
{
    auto* go = GameObject::Create("jingle");
    // Inactive before the component is added, so the clip is in place by the time the source is
    // first enabled.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->SetClip(Tone(1));
    EXPECT_FALSE(s->isPlaying());
    go->SetActive(true); // enabled with a clip: plays by itself
    EXPECT_TRUE(s->isPlaying());

    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    LogCapture capture;
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "disabled source"));

    // Cleared before enabling again, since enabling a source that has a clip would otherwise start
    // it.
    s->SetPlayOnAwake(false);
    s->SetEnabled(true);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    s->Play(); // restarts rather than stacking
    EXPECT_EQ(Audio::PlayingCount(), 1);
}

// ---- without a device ----

TEST(AudioDevice, NoDeviceRunsSilentlyAndLogsOnce)
{
    App app;
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before ? before : "dummy";
    // This time the existing value is overwritten, so opening a device must fail; the old value
    // was saved above for the later steps.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        LogCapture capture;
        Audio::SetBackend(AudioBackend::Auto);
        EXPECT_EQ(Audio::backend(), AudioBackend::Null);
        auto* s = GameObject::Create("s")->AddComponent<AudioSource>();
        s->SetClip(Tone(0.25f));
        s->Play();
        s->PlayOneShot(Tone(0.25f));
        EXPECT_TRUE(s->isPlaying());
        // Five frames are 0.3125 s, past the end of both 0.25 s sounds, which shows that they run
        // out without a device too.
        app.StepFrames(5, kDt);
        EXPECT_FALSE(s->isPlaying());
        // One line in all, although two sounds were started after the backend was chosen.
        EXPECT_EQ(capture.Count("no sound device"), 1);
        for (const auto& e : capture.Entries())
            EXPECT_NE(e.level, LogLevel::Error) << e.message;
    }
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    {
        LogCapture capture;
        Audio::SetBackend(AudioBackend::Null); // forced: not a failure, nothing to report
        EXPECT_EQ(Audio::backend(), AudioBackend::Null);
        EXPECT_TRUE(capture.Entries().empty());
    }
    // With a working driver name back in place, choosing Auto tries the device again rather than
    // staying on Null.
    Audio::SetBackend(AudioBackend::Auto);
    EXPECT_EQ(Audio::backend(), AudioBackend::Mixer);
}

TEST(AudioDevice, InitLeavesTheDeviceClosedUntilTheFirstSound)
{
    App app;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Audio::Shutdown(); // closes the device and SDL's audio with it
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    Audio::Init();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "start-up opens nothing";
    auto* s = GameObject::Create("s")->AddComponent<AudioSource>();
    s->SetClip(Tone(0.25f));
    s->Play();
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the first sound opens the device";
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(Audio::backend(), AudioBackend::Mixer);
    EXPECT_TRUE(Audio::IsChannelPlaying(0));
}

// The process's exit leaves the device open (closing waits out SDL's audio thread) but silent: a
// handler registered before the device opened runs after the audio's own, and finds every channel
// halted and the device still up; the exit itself ends cleanly with a looping sound playing.
TEST(AudioDeviceDeathTest, TheExitHaltsEverySoundAndLeavesTheDeviceOpen)
{
    // This style starts the test program afresh for the child process instead of going on from a
    // fork, which matters where other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Exit handlers run in reverse order of registration, so the one registered before the first
    // sound runs after those added later. Its _Exit replaces the 1 given to std::exit: 0 means
    // silent with the device still open, 3 means not, and 4 means the two sounds never got going
    // on the mixer. std::exit does not destroy locals, so App is not torn down first.
    EXPECT_EXIT(
        {
            App app;
            std::atexit([] { std::_Exit(Mix_Playing(-1) == 0 && SDL_WasInit(SDL_INIT_AUDIO) != 0 ? 0 : 3); });
            auto* s = GameObject::Create("s")->AddComponent<AudioSource>();
            s->SetLoop(true);
            s->SetClip(Tone(1));
            s->Play();
            s->PlayOneShot(Tone(0.5f));
            if (Audio::backend() != AudioBackend::Mixer || Mix_Playing(-1) != 2)
                std::_Exit(4);
            std::exit(1);
        },
        testing::ExitedWithCode(0), "");
}

// ---- clips ----

TEST(AudioClipLoad, FilesSamplesAndResources)
{
    auto dir = testsupport::MakeTempDir("audio");
    std::filesystem::create_directories(dir / "Audio");
    // 11025 frames at 22050 Hz make exactly half a second.
    WriteWav(dir / "Audio" / "beep.wav", 11025, 1, 22050, 16);
    WriteWav(dir / "stereo8.wav", 4000, 2, 8000, 8);

    auto beep = AudioClip::LoadFromFile(dir / "Audio" / "beep.wav");
    ASSERT_TRUE(beep);
    EXPECT_EQ(beep->name, "beep");
    EXPECT_EQ(beep->samples(), 11025);
    EXPECT_FLOAT_EQ(beep->length(), 0.5f);

    auto stereo = AudioClip::LoadFromFile(dir / "stereo8.wav");
    ASSERT_TRUE(stereo);
    EXPECT_EQ(stereo->channels(), 2);
    EXPECT_EQ(stereo->samples(), 4000);
    // The size counts 16-bit samples, not bytes: 4000 frames of 2 channels.
    EXPECT_EQ(stereo->pcm().size(), 8000u) << "converted to 16-bit";

    // The path is relative, so the test has to run from the directory that holds tests.
    auto ogg = AudioClip::LoadFromFile("tests/engine/audio/data/tone.ogg");
    ASSERT_TRUE(ogg);
    EXPECT_EQ(ogg->frequency(), 22050);
    EXPECT_EQ(ogg->channels(), 1);
    EXPECT_NEAR(ogg->length(), 0.25f, 0.001f);

    // Five samples in two channels make two whole frames, and 2 frames at 10 Hz last 0.2 s. The -2
    // is the first sample of the second frame, index 2, and is cut to -1 before scaling by 32767.
    auto made = AudioClip::FromSamples("made", {0, 0.5f, -2.0f, 1, 0.25f}, 2, 10);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->samples(), 2) << "the odd sample has no partner";
    EXPECT_EQ(made->pcm()[2], -32767) << "clamped";
    EXPECT_FLOAT_EQ(made->length(), 0.2f);

    {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the load. Junk, a missing file and zero channels each return null and log one line,
        // hence the count of 3.
        std::ofstream(dir / "junk.wav") << "not a sound";
        LogCapture capture;
        EXPECT_EQ(AudioClip::LoadFromFile(dir / "junk.wav"), nullptr);
        EXPECT_EQ(AudioClip::LoadFromFile(dir / "missing.ogg"), nullptr);
        EXPECT_EQ(AudioClip::FromSamples("x", {0}, 0, 100), nullptr);
        EXPECT_EQ(capture.Count("AudioClip"), 3);
    }

    // The loader, the root and the index must all be in place before Load, which takes the path
    // under the root without its extension.
    Audio::RegisterClipLoader();
    Resources::SetRoot(dir);
    Resources::RebuildIndex();
    auto loaded = Resources::Load<AudioClip>("Audio/beep");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->name, "beep");
    EXPECT_FLOAT_EQ(loaded->length(), 0.5f);
    Resources::ClearCache();
}

TEST(AudioClipLoad, DecodedClipsPlayOnTheMixer)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    App app;
    Audio::SetBackend(AudioBackend::Mixer);
    ASSERT_EQ(Audio::backend(), AudioBackend::Mixer);
    auto* s = GameObject::Create("s")->AddComponent<AudioSource>();
    s->SetClip(AudioClip::LoadFromFile("tests/engine/audio/data/tone.ogg"));
    s->Play();
    EXPECT_TRUE(Audio::IsChannelPlaying(s->channel()));
    // A second device opening converts the clip again for the new device.
    Audio::SetBackend(AudioBackend::Mixer);
    // The source kept its clip across the change of device, but needs a new Play to get a channel
    // there.
    s->Play();
    EXPECT_TRUE(Audio::IsChannelPlaying(s->channel()));
}
