// The audio service on SDL's dummy driver, with the game's own sound files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "core/services/audio/AudioManager.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "tests/support/support.h"

using namespace engine;

namespace
{
// Steps a real App by hand, 0.02 s a frame, and checks what a caller of the audio service can
// observe: the objects below the manager, their clips, volumes and clocks, and the warnings in the
// log. The base fixture fetches the manager through Instance() for each test. A second fixture
// builds on it, points the asset folders at a temporary place and polls the host so that requested
// files can arrive. Effects and tracked music live on child objects, while the background source
// sits on the manager's own object and is read directly. The closing test uses no fixture and
// checks the length of the shipped sounds.
constexpr float kDt = 1.0f / 50.0f; // one physics step a frame

// Builds a mono sine in memory, so a test can choose a clip's name and exact length without a
// file. The sample count is seconds x rate cut to a whole number: 0.5 s gives 11025 samples. The
// wave moves 0.2 rad a sample, roughly 700 Hz.
std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds)
{
    const int rate = 22050;
    std::vector<float> samples(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.4f * std::sin(static_cast<float>(i) * 0.2f);
    return AudioClip::FromSamples(name, samples, 1, rate);
}

// GoogleTest builds a new fixture object for each test, so each test gets its own App. As a
// member, the App exists before SetUp asks for the manager and is still alive during TearDown.
class AudioManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { audio = AudioManager::Instance(); }
    // Both values are set through static calls and do not belong to the fixture object. Tests that
    // pause the game or mute the effects rely on this reset, which also runs when an ASSERT ends
    // the test early.
    void TearDown() override
    {
        Time::SetTimeScale(1.0f);
        AudioManager::SetVolume(1.0f);
    }

    // Effect and music sources below the manager (active ones), not the background source.
    std::vector<AudioSource*> Children() const
    {
        std::vector<AudioSource*> out;
        // The search includes the manager's own object, which carries the background source, hence
        // the comparison below. Passing false leaves out inactive objects, so a hidden child has
        // to be watched in another way.
        for (AudioSource* s : audio->GetComponentsInChildren<AudioSource>(false))
            if (s->gameObject() != audio->gameObject())
                out.push_back(s);
        return out;
    }
    // Gives the first active child source with exactly this name, or null. Two plays of one path
    // share a name, so tests that need both go through Children() instead.
    AudioSource* Child(const std::string& name) const
    {
        for (AudioSource* s : Children())
            if (s->gameObject()->name == name)
                return s;
        return nullptr;
    }

    App app;
    // Not owned here: the pointer is fetched anew in SetUp.
    AudioManager* audio = nullptr;
};

TEST_F(AudioManagerTest, CreatesItselfOnceAndSurvivesSceneLoads)
{
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(AudioManager::Instance(), audio);
    GameObject* go = audio->gameObject();
    EXPECT_EQ(go->name, "[AudioManager]");
    ASSERT_NE(go->scene(), nullptr);
    EXPECT_EQ(go->scene()->name(), "DontDestroyOnLoad");
    AudioSource* bgm = audio->BgmAudioSource();
    ASSERT_NE(bgm, nullptr);
    EXPECT_EQ(bgm->gameObject(), go);
    EXPECT_TRUE(bgm->loop());
    EXPECT_FALSE(bgm->playOnAwake());

    // A second manager removes its own object; the first stays the instance.
    Ref<GameObject> other(GameObject::Create("Other"));
    // The Ref turns false once its object is destroyed, so it can still be asked after the frame
    // in which the second manager removes itself. A raw pointer would dangle there.
    other->AddComponent<AudioManager>();
    app.Step(kDt);
    EXPECT_FALSE(other);
    EXPECT_EQ(AudioManager::Instance(), audio);
}

TEST_F(AudioManagerTest, EffectPlaysOnAChildNamedAfterItsPathAndGoesAfterItsClipPlusHalfASecond)
{
    audio->transform()->SetPosition(Vector3(3, 1, -2)); // children still sit at the world origin
    audio->SetSoundVolume(0.5f);
    // The arguments are the path, the volume, the delay in seconds and whether searchPath goes in
    // front of the path.
    audio->PlaySoundEffect("Audio/aud_click", 0.8f, 0, true);
    AudioSource* fx = Child("Audio/aud_click");
    ASSERT_NE(fx, nullptr);
    Ref<GameObject> go(fx->gameObject());
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_FALSE(fx->loop());
    // The source gets soundVolume x volume: 0.5 x 0.8 = 0.4.
    EXPECT_FLOAT_EQ(fx->volume(), 0.4f);
    EXPECT_EQ(fx->transform()->parent(), audio->transform());
    EXPECT_EQ(fx->transform()->position(), Vector3(0, 0, 0));
    const float life = fx->clip()->length() + 0.5f; // the clip is 0.1 s
    EXPECT_EQ(fx->clip()->name, "Audio/aud_click");

    // Life is 0.1 + 0.5 = 0.6 s. This stops at 0.5 s, when the clip is over but its object must
    // still exist; the next 0.2 s lead to 0.7 s, past the end. Each check keeps about five frames
    // of distance from the limit.
    app.StepSeconds(life - 0.1f, kDt);
    ASSERT_TRUE(go);
    EXPECT_FALSE(go->GetComponent<AudioSource>()->isPlaying());
    app.StepSeconds(0.2f, kDt);
    EXPECT_FALSE(go);
}

TEST_F(AudioManagerTest, SecondPlayOfAPathUsesTheCachedClip)
{
    audio->PlaySoundEffect("Audio/aud_merge", 1, 0, true);
    // Dropping the resource cache shows the manager keeps its own copy.
    Resources::ClearCache();
    audio->PlaySoundEffect("Audio/aud_merge", 1, 0, true);
    auto fx = Children();
    // An ASSERT, since the lines below index both entries.
    ASSERT_EQ(fx.size(), 2u);
    EXPECT_NE(fx[0]->clip(), nullptr);
    // Compares the pointers, not the contents: both sources must share one clip object.
    EXPECT_EQ(fx[0]->clip(), fx[1]->clip());
    // The count stays at zero because the second play did not go back to Resources for its clip.
    EXPECT_EQ(Resources::CachedCount(), 0u);
}

TEST_F(AudioManagerTest, MissingPathWarnsOnEveryCallAndPlaysNothing)
{
    LogCapture log;
    audio->PlaySoundEffect("Audio/no_such_sound", 1, 0, true);
    audio->PlaySoundEffect("Audio/no_such_sound", 1, 0, true);
    // Two calls, two warnings: a failed lookup does not silence the next one.
    EXPECT_EQ(log.Count("Sound not found: Audio/no_such_sound"), 2);
    EXPECT_TRUE(Children().empty());

    // Music paths too, and nothing changes.
    audio->PlayBgMusic("Audio/no_such_sound", true, true, true);
    // An empty GUID is the answer when no music was started.
    EXPECT_EQ(audio->PlayMusic("Audio/no_such_sound", 1, true, false, true), "");
    // The capture keeps counting from the start of the test: two warnings from the effects, one
    // from the background music and one from the tracked music.
    EXPECT_EQ(log.Count("Sound not found: Audio/no_such_sound"), 4);
    EXPECT_FALSE(audio->BgmAudioSource()->isPlaying());
    EXPECT_TRUE(Children().empty());
}

TEST_F(AudioManagerTest, SearchPathIsPutInFrontOnlyWhenAsked)
{
    audio->searchPath = "Audio/";
    LogCapture log;
    // Looked up as "Audio/heal", yet the child is named "heal", the path as the caller gave it.
    audio->PlaySoundEffect("heal", 1, 0, true);
    EXPECT_NE(Child("heal"), nullptr);
    // The bare "heal" must miss although the prefixed sound was loaded a moment ago, so a clip
    // found with the prefix may not be handed out for the path without it.
    audio->PlaySoundEffect("heal", 1, 0, false);
    EXPECT_EQ(log.Count("Sound not found: heal"), 1);
    EXPECT_EQ(Children().size(), 1u);
}

TEST_F(AudioManagerTest, DelayedEffectWaitsOnTheGameClock)
{
    // The clip overload names the child after the clip. The object exists at once and stays silent
    // for the 0.3 s of delay.
    audio->PlaySoundEffect(Tone("late", 0.2f), 1, 0.3f);
    AudioSource* fx = Child("late");
    ASSERT_NE(fx, nullptr);
    Ref<GameObject> go(fx->gameObject());
    EXPECT_FALSE(fx->isPlaying());

    // Paused: the wait stands still.
    Time::SetTimeScale(0);
    // More than three times the delay goes by in frames, but with a time scale of 0 none of it
    // counts.
    app.StepSeconds(1.0f, kDt);
    ASSERT_TRUE(go);
    EXPECT_FALSE(fx->isPlaying());
    Time::SetTimeScale(1);

    // Game time reaches 0.26 s here, short of the 0.3 s delay, and 0.32 s after the next step,
    // when the sound must have begun.
    app.StepSeconds(0.26f, kDt);
    EXPECT_FALSE(fx->isPlaying());
    app.StepSeconds(0.06f, kDt);
    EXPECT_TRUE(fx->isPlaying());
    // Delay + length + 0.5 s in all.
    app.StepSeconds(0.6f, kDt);
    // At 0.92 s the object is still there; the total life is 0.3 + 0.2 + 0.5 = 1.0 s, which the
    // next 0.12 s pass.
    EXPECT_TRUE(go);
    app.StepSeconds(0.12f, kDt);
    EXPECT_FALSE(go);
}

TEST_F(AudioManagerTest, EffectsAreSkippedBelowTheVolumeThresholdWhileMusicGoesOn)
{
    struct Case
    {
        float volume;
        bool plays;
    };
    // The cases bracket the limit: 0.005 is skipped, while 0.01 itself still plays.
    const Case cases[] = {{0.0f, false}, {0.005f, false}, {0.01f, true}, {1.0f, true}};
    for (const Case& c : cases)
    {
        AudioManager::SetVolume(c.volume);
        audio->PlaySoundEffect("Audio/aud_pickcoin", 1, 0, true);
        audio->PlaySoundEffect(Tone("clip", 0.1f), 1, 0);
        // Two children when effects play, since the path overload and the clip overload must both
        // obey the threshold.
        EXPECT_EQ(Children().size(), c.plays ? 2u : 0u) << c.volume;
        // Clears this case's children, and the step gives their objects a frame to go, so that the
        // next case counts from zero.
        audio->StopAll(false);
        app.Step(kDt);
    }

    // With the volume at 0 both kinds of music must still start and report that they are playing.
    AudioManager::SetVolume(0);
    audio->PlayBgMusic("Audio/bg_battle", true, true, true);
    const std::string guid = audio->PlayMusic("Audio/bg_bull", 1, true, false, true);
    EXPECT_TRUE(audio->BgmAudioSource()->isPlaying());
    ASSERT_NE(audio->GetMusicByGUID(guid), nullptr);
    EXPECT_TRUE(audio->GetMusicByGUID(guid)->isPlaying());
}

TEST_F(AudioManagerTest, StopSoundEffectStopsOnlyTheFirstMatch)
{
    audio->PlaySoundEffect("Audio/skill_spin", 1, 0, true);
    audio->PlaySoundEffect("Audio/skill_spin", 1, 0, true);
    // Neither looping music nor the background source counts, though their names match.
    audio->PlayBgMusic("Audio/bg_merge", true, true, true);
    auto looping = Tone("Audio/skill_spin_loop", 1.0f);
    const std::string guid = audio->PlayMusic(looping, 1, true, false);
    // Tracked music is named "Music_" plus its GUID and would not match the search. The new name
    // contains "skill_spin", so only its looping can spare it.
    audio->GetMusicByGUID(guid)->gameObject()->name = "Audio/skill_spin_loop";
    ASSERT_EQ(Children().size(), 3u);

    audio->StopSoundEffect("skill_spin"); // a part of the name is enough
    auto left = Children();
    ASSERT_EQ(left.size(), 2u);
    // The children come in the order they were created: the second effect moves to the front and
    // the music follows it. The count drops without a frame in between.
    EXPECT_EQ(left[0]->gameObject()->name, "Audio/skill_spin");
    EXPECT_TRUE(left[0]->isPlaying());
    EXPECT_TRUE(left[1]->loop());

    audio->StopSoundEffect("Audio/skill_spin");
    ASSERT_EQ(Children().size(), 1u);
    // No effect is left to match, so the call changes nothing and the looping music remains the
    // one child.
    audio->StopSoundEffect("Audio/skill_spin");
    EXPECT_EQ(Children().size(), 1u);
    EXPECT_TRUE(audio->GetMusicByGUID(guid)->isPlaying());
    EXPECT_TRUE(audio->BgmAudioSource()->isPlaying());
}

TEST_F(AudioManagerTest, PlayBgMusicContinuesOrRestartsTheSameClip)
{
    AudioSource* bgm = audio->BgmAudioSource();
    // The arguments are the path, looping, whether the same clip may simply go on, and whether
    // searchPath goes in front.
    audio->PlayBgMusic("Audio/bg_merge", true, true, true);
    ASSERT_TRUE(bgm->isPlaying());
    auto merge = bgm->clip();
    app.StepSeconds(0.5f, kDt);
    const float before = bgm->time();
    EXPECT_NEAR(before, 0.5f, 0.05f);

    audio->PlayBgMusic("Audio/bg_merge", true, true, true);
    // No frame runs between the two reads, so a continued clip must show exactly the same time; a
    // restart would show 0.
    EXPECT_FLOAT_EQ(bgm->time(), before);
    EXPECT_EQ(bgm->clip(), merge);

    audio->PlayBgMusic("Audio/bg_merge", true, false, true);
    EXPECT_FLOAT_EQ(bgm->time(), 0.0f);
    EXPECT_TRUE(bgm->isPlaying());

    // Another clip always starts, and its looping comes from the call.
    app.StepSeconds(0.2f, kDt);
    audio->PlayBgMusic("Audio/bg_battle", false, true, true);
    EXPECT_NE(bgm->clip(), merge);
    EXPECT_FALSE(bgm->loop());
    EXPECT_FLOAT_EQ(bgm->time(), 0.0f);
}

// AudioSource::time(), which the music tests read: unscaled seconds into the clip, wrapped for a loop,
// paused time left out.
TEST_F(AudioManagerTest, SourceTimeCountsPlayedSecondsOfTheClip)
{
    // A source on an object of its own, so nothing the manager does can touch its clock.
    auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
    source->SetClip(Tone("tone", 0.5f));
    source->SetLoop(true);
    source->Play();
    app.StepSeconds(0.7f, kDt);
    // 0.7 s into a 0.5 s loop is 0.2 s into the second round. The tolerance of 0.03 s is a little
    // more than one frame.
    EXPECT_NEAR(source->time(), 0.2f, 0.03f) << "wrapped";
    const float paused = source->time();
    source->Pause();
    app.StepSeconds(1.0f, kDt);
    EXPECT_FLOAT_EQ(source->time(), paused);
    source->UnPause();
    Time::SetTimeScale(0); // a paused game does not stop the clock of sounds
    app.StepSeconds(0.1f, kDt);
    EXPECT_NEAR(source->time(), paused + 0.1f, 0.03f);
    // Play on a source that is already playing starts the clip over.
    source->Play();
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    source->Stop();
    EXPECT_FLOAT_EQ(source->time(), 0.0f);

    // Not looping: 0 once the clip has ended.
    source->SetLoop(false);
    source->Play();
    app.StepSeconds(0.3f, kDt);
    EXPECT_NEAR(source->time(), 0.3f, 0.03f);
    // 0.6 s in all, past the 0.5 s clip.
    app.StepSeconds(0.3f, kDt);
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
}

TEST_F(AudioManagerTest, StopBgMusicFadesOutUnlessPlayBgMusicComesDuringTheFade)
{
    AudioSource* bgm = audio->BgmAudioSource();
    audio->PlayBgMusic("Audio/bg_battle", true, true, true);
    audio->StopBgMusic();
    // Part of the way through the fade, so the volume must lie strictly between its two ends.
    app.StepSeconds(0.1f, kDt);
    EXPECT_GT(bgm->volume(), 0.0f);
    EXPECT_LT(bgm->volume(), 1.0f);
    // Asks for the clip that is fading out, with continuing allowed: the call must cancel the fade
    // and restore the volume at once.
    audio->PlayBgMusic("Audio/bg_battle", true, true, true);
    EXPECT_FLOAT_EQ(bgm->volume(), 1.0f);
    // Longer than a whole fade, so one still running would have lowered the volume and stopped the
    // source by now.
    app.StepSeconds(0.5f, kDt);
    EXPECT_FLOAT_EQ(bgm->volume(), 1.0f);
    EXPECT_TRUE(bgm->isPlaying());

    audio->StopBgMusic();
    app.StepSeconds(0.3f, kDt);
    EXPECT_FALSE(bgm->isPlaying());
    // The finished fade leaves the source at 0, which is why the next play has to raise the volume
    // again.
    EXPECT_FLOAT_EQ(bgm->volume(), 0.0f);
    // The next music is heard again.
    audio->PlayBgMusic("Audio/bg_merge", true, true, true);
    EXPECT_TRUE(bgm->isPlaying());
    EXPECT_FLOAT_EQ(bgm->volume(), 1.0f);
}

TEST_F(AudioManagerTest, TrackedMusicIsFoundByGuidAndPathAndReusedByPath)
{
    audio->transform()->SetPosition(Vector3(3, 1, -2));
    audio->SetSoundVolume(0.5f);
    const std::string guid = audio->PlayMusic("Audio/bg_bull", 0.5f, true, false, true);
    // The layout of a random (version 4) UUID in lower case: the third group starts with 4, the
    // fourth with 8, 9, a or b. With its dashes it has 36 characters, the length checked further
    // down.
    EXPECT_TRUE(std::regex_match(
        guid, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << guid;
    AudioSource* music = audio->GetMusicByGUID(guid);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(audio->GetMusicByPath("Audio/bg_bull"), music);
    EXPECT_EQ(music->gameObject()->name, "Music_" + guid);
    EXPECT_EQ(music->transform()->parent(), audio->transform());
    EXPECT_EQ(music->transform()->position(), Vector3(0, 0, 0));
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop());
    // soundVolume x volume again: 0.5 x 0.5 = 0.25.
    EXPECT_FLOAT_EQ(music->volume(), 0.25f);

    // The same path again: the same object, restarted only when it had stopped.
    app.StepSeconds(0.3f, kDt);
    EXPECT_EQ(audio->PlayMusic("Audio/bg_bull", 1, true, false, true), guid);
    // 0.3 s have been played, so a time above 0.2 s shows that the second call did not restart the
    // music.
    EXPECT_GT(music->time(), 0.2f);
    music->Stop();
    EXPECT_EQ(audio->PlayMusic("Audio/bg_bull", 1, false, false, true), guid);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(music->loop()) << "a restart takes the call's looping";
    // Three calls for one path have made a single object.
    EXPECT_EQ(Children().size(), 1u);

    // A clip-started music has no path.
    const std::string other = audio->PlayMusic(Tone("t", 1.0f), 1, true, false);
    EXPECT_NE(other, guid);
    EXPECT_EQ(other.size(), 36u);
    // The typed empty pointer selects the clip overload; a null clip gives an empty GUID.
    EXPECT_EQ(audio->PlayMusic(std::shared_ptr<AudioClip>(), 1, true, false), "");
}

// Both rounds play the same path, so the second one also depends on the first having cleared its
// entries.
TEST_F(AudioManagerTest, StoppingByGuidOrPathRemovesBothEntries)
{
    for (bool byPath : {false, true})
    {
        const std::string guid = audio->PlayMusic("Audio/bg_merge", 1, true, false, true);
        Ref<GameObject> go(audio->GetMusicByGUID(guid)->gameObject());
        // A raw pointer is enough for the check right after the stop: the source falls silent and
        // both lookups fail at once, while the object goes with the next step. After that step
        // only the Ref may be asked.
        AudioSource* music = go->GetComponent<AudioSource>();
        if (byPath)
            audio->StopMusicByPath("Audio/bg_merge");
        else
            audio->StopMusicByGUID(guid);
        EXPECT_FALSE(music->isPlaying()) << byPath;
        EXPECT_EQ(audio->GetMusicByGUID(guid), nullptr) << byPath;
        EXPECT_EQ(audio->GetMusicByPath("Audio/bg_merge"), nullptr) << byPath;
        app.Step(kDt);
        EXPECT_FALSE(go) << byPath;
        // Unknown keys are nothing.
        audio->StopMusicByGUID(guid);
        audio->StopMusicByPath("Audio/bg_merge");
    }
}

TEST_F(AudioManagerTest, PathEntryOfAMusicDestroyedElsewhereIsReplacedByTheNextPlay)
{
    const std::string guid = audio->PlayMusic("Audio/bg_merge", 1, true, false, true);
    // Destroys the object without telling the manager, as other game code could.
    DestroyImmediate(audio->GetMusicByGUID(guid)->gameObject());
    app.Step(kDt); // the sweep drops the GUID
    EXPECT_EQ(audio->GetMusicByPath("Audio/bg_merge"), nullptr);
    const std::string again = audio->PlayMusic("Audio/bg_merge", 1, true, false, true);
    // The next play may not hand out the GUID of the dead music: it starts a new one, and path and
    // GUID must lead to the same source again.
    EXPECT_NE(again, guid);
    EXPECT_NE(audio->GetMusicByPath("Audio/bg_merge"), nullptr);
    EXPECT_EQ(audio->GetMusicByPath("Audio/bg_merge"), audio->GetMusicByGUID(again));
}

// The sweep removes non-looping music once it has ended. It must not take music that still plays,
// nor looping music that was merely stopped.
TEST_F(AudioManagerTest, FinishedNonLoopingMusicIsSweptWithinOnePhysicsStep)
{
    const std::string once = audio->PlayMusic("Audio/aud_levelup", 1, false, false, true);
    const std::string loop = audio->PlayMusic("Audio/aud_click", 1, true, false, true);
    AudioSource* music = audio->GetMusicByGUID(once);
    ASSERT_NE(music, nullptr);
    Ref<GameObject> go(music->gameObject());
    int frames = 0;
    // go is tested first because music dangles once the sweep has destroyed the object. The cap of
    // 200 frames, 4 s, ends the loop should the clip never finish.
    while (go && music->isPlaying() && frames < 200)
    {
        app.Step(kDt);
        ++frames;
        if (go && music->isPlaying())
        {
            // While the clip plays, its entry has to survive each step.
            EXPECT_EQ(audio->GetMusicByGUID(once), music);
        }
    }
    // The frame that saw it end had one physics step: it is gone from both maps.
    EXPECT_EQ(audio->GetMusicByGUID(once), nullptr);
    EXPECT_EQ(audio->GetMusicByPath("Audio/aud_levelup"), nullptr);
    EXPECT_FALSE(go);
    // 0.4 s at 0.02 s a frame is 20 frames; 19 allows one frame of slack and still catches music
    // removed too early.
    EXPECT_GE(frames, 19); // 0.4 s of clip
    // A looping one stays, also once stopped: its path plays the same object again.
    app.StepSeconds(0.5f, kDt);
    AudioSource* looping = audio->GetMusicByGUID(loop);
    ASSERT_NE(looping, nullptr);
    EXPECT_EQ(audio->GetMusicByPath("Audio/aud_click"), looping);
    // Stopped but still marked as looping, which is what keeps it from the sweep during the next
    // frames.
    looping->Stop();
    app.StepSeconds(0.1f, kDt);
    EXPECT_EQ(audio->GetMusicByGUID(loop), looping);
    EXPECT_EQ(audio->PlayMusic("Audio/aud_click", 1, true, false, true), loop);
    EXPECT_TRUE(looping->isPlaying());
}

TEST_F(AudioManagerTest, StopAllRemovesEverythingBelowTheManager)
{
    for (bool stopBg : {false, true})
    {
        audio->PlayBgMusic("Audio/bg_merge", true, true, true);
        audio->PlaySoundEffect("Audio/warning", 1, 0, true);
        // Still waiting for its 2 s delay when StopAll comes, so its pending start has to be
        // dropped as well.
        audio->PlaySoundEffect("Audio/heal", 1, 2.0f, true);
        const std::string guid = audio->PlayMusic("Audio/bg_bull", 1, true, true, true);
        // An inactive child without any source. Children() cannot see it, so the Ref and
        // childCount() watch it instead.
        Ref<GameObject> hidden(GameObject::Create("Hidden", audio->transform()));
        hidden->SetActive(false);

        audio->StopAll(stopBg);
        EXPECT_TRUE(Children().empty());
        EXPECT_EQ(audio->GetMusicByGUID(guid), nullptr);
        EXPECT_EQ(audio->GetMusicByPath("Audio/bg_bull"), nullptr);
        // Gives the removed objects their frames and also covers the fade of the background music,
        // which the test of StopBgMusic expects to be over within 0.3 s.
        app.StepSeconds(0.3f, kDt);
        EXPECT_FALSE(hidden);
        EXPECT_EQ(audio->transform()->childCount(), 0);
        EXPECT_EQ(audio->BgmAudioSource()->isPlaying(), !stopBg) << stopBg;
        // The delayed effect never comes back.
        app.StepSeconds(2.0f, kDt);
        EXPECT_EQ(audio->transform()->childCount(), 0);
    }
}

TEST_F(AudioManagerTest, SoundVolumeSetsEverySourceBelowButNotTheBackgroundMusic)
{
    audio->PlayBgMusic("Audio/bg_merge", true, true, true);
    audio->SetBgMusicVolume(0.7f);
    audio->PlaySoundEffect("Audio/respawn", 1, 0, true);
    const std::string guid = audio->PlayMusic("Audio/bg_bull", 0.5f, true, false, true);
    GameObject* parked = GameObject::Create("Parked", audio->transform());
    // Added before the object is switched off; the new volume must reach sources on inactive
    // children too.
    AudioSource* inactive = parked->AddComponent<AudioSource>();
    parked->SetActive(false);

    audio->SetSoundVolume(0.3f);
    EXPECT_FLOAT_EQ(audio->soundVolume(), 0.3f);
    EXPECT_FLOAT_EQ(Child("Audio/respawn")->volume(), 0.3f);
    // The value replaces the source's volume and is not scaled by the 0.5 the music was started
    // with, which would give 0.15.
    EXPECT_FLOAT_EQ(audio->GetMusicByGUID(guid)->volume(), 0.3f);
    EXPECT_FLOAT_EQ(inactive->volume(), 0.3f);
    EXPECT_FLOAT_EQ(audio->bgMusicVolume(), 0.7f);
    // New effects take soundVolume x volume.
    audio->PlaySoundEffect("Audio/occupied", 0.5f, 0, true);
    // 0.3 x 0.5 = 0.15.
    EXPECT_FLOAT_EQ(Child("Audio/occupied")->volume(), 0.15f);
}

// Clips from the streaming folder, a downloaded copy in the persistent folder first; the files
// arrive on a later frame.
class AudioStreamingTest : public AudioManagerTest
{
protected:
    // The order matters. Resources::Root() runs while the real assets path is still set, and the
    // old paths are saved before they are replaced. The manager exists only after the base SetUp,
    // so loadPath comes last.
    void SetUp() override
    {
        Resources::Root(); // the resource index stays on the real folder
        savedAssets = Application::assetsPath();
        savedPersistent = Application::persistentDataPath();
        const auto root = testsupport::MakeTempDir("audio_streaming");
        Application::SetAssetsPath(root / "assets");
        Application::SetPersistentDataPath(root / "persistent");
        streaming = Application::streamingAssetsPath();
        persistent = root / "persistent";
        // Polls the host in the Input phase of each frame, so that file requests can be answered
        // while the tests step the App. The token is kept for TearDown, which has to take the hook
        // out again.
        poll = FrameHooks::Add(
            FramePhase::Input, [] { host::Host::Poll(Time::deltaTime(), Time::unscaledDeltaTime()); }, -10);
        AudioManagerTest::SetUp();
        audio->loadPath = AudioManager::LoadPath::StreamingAssets;
    }
    // The hook goes first, so no frame can poll the host once it is reset. The two paths are
    // static settings and would otherwise still point at the temporary folder in later tests.
    void TearDown() override
    {
        FrameHooks::Remove(poll);
        host::Host::Reset();
        Application::SetAssetsPath(savedAssets);
        Application::SetPersistentDataPath(savedPersistent);
        AudioManagerTest::TearDown();
    }

    // A copy of one of the game's sounds placed at folder / relative.
    static void Place(const std::filesystem::path& folder, const std::string& relative,
                      const std::string& sound)
    {
        const auto target = folder / relative;
        std::filesystem::create_directories(target.parent_path());
        // The source path is relative to the working directory and not to Application's assets
        // path, which points at the temporary folder by now. Overwriting allows a file that is
        // already in place to be replaced.
        std::filesystem::copy_file("assets/resources/Audio/" + sound + ".wav", target,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    std::filesystem::path savedAssets, savedPersistent, streaming, persistent;
    FrameHooks::Token poll = 0;
};

TEST_F(AudioStreamingTest, EffectArrivesOnALaterFrame)
{
    Place(streaming, "Audio/aud_click.wav", "aud_click");
    audio->PlaySoundEffect("Audio/aud_click.wav", 1, 0, true);
    // No object is made while the file is still on its way; the child appears together with its
    // clip.
    EXPECT_TRUE(Children().empty());
    app.StepFrames(3, kDt);
    AudioSource* fx = Child("Audio/aud_click.wav");
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_NEAR(fx->clip()->length(), 0.1f, 0.001f);
}

TEST_F(AudioStreamingTest, DownloadedCopyWinsOverTheShippedOne)
{
    audio->searchPath = "Audio/";
    Place(streaming, "Audio/theme.wav", "aud_click");     // 0.1 s
    Place(persistent, "Audio/theme.wav", "aud_airplane"); // 0.6 s
    audio->PlayBgMusic("theme.wav", true, true, true);
    app.StepFrames(3, kDt);
    AudioSource* bgm = audio->BgmAudioSource();
    ASSERT_NE(bgm->clip(), nullptr);
    // The length tells the two files apart: 0.6 s is the copy in the persistent folder, 0.1 s the
    // one in the streaming folder.
    EXPECT_NEAR(bgm->clip()->length(), 0.6f, 0.001f);
    EXPECT_TRUE(bgm->isPlaying());

    // With the downloaded copy gone, the same path must lead to the shipped file, so the earlier
    // clip may not be reused for it.
    std::filesystem::remove(persistent / "Audio/theme.wav");
    audio->PlayBgMusic("theme.wav", true, false, true);
    app.StepFrames(3, kDt);
    EXPECT_NEAR(bgm->clip()->length(), 0.1f, 0.001f);
}

TEST_F(AudioStreamingTest, MissingFileWarnsWithTheRequestError)
{
    LogCapture log;
    audio->PlaySoundEffect("Audio/gone.wav", 1, 0, true);
    audio->PlayBgMusic("Audio/gone.wav", true, true, true);
    app.StepFrames(3, kDt);
    // One warning from the effect and one from the background music. The text carries the
    // request's error where the other load path names the sound.
    EXPECT_EQ(log.Count("Sound not found: file not found"), 2);
    EXPECT_TRUE(Children().empty());
    EXPECT_FALSE(audio->BgmAudioSource()->isPlaying());

    // Muted effects never ask.
    AudioManager::SetVolume(0);
    audio->PlaySoundEffect("Audio/gone.wav", 1, 0, true);
    app.StepFrames(3, kDt);
    // The shorter text matches any such warning, so an unchanged count shows that the muted effect
    // raised none.
    EXPECT_EQ(log.Count("Sound not found"), 2);
}

TEST_F(AudioStreamingTest, TrackedMusicIsRecordedByPathWhenItArrives)
{
    Place(streaming, "Audio/bg_bull.wav", "bg_bull");
    // The file is not there yet, so there is no GUID to return. The caller gets an empty string
    // and can find the music by its path once it has arrived.
    EXPECT_EQ(audio->PlayMusic("Audio/bg_bull.wav", 1, true, false, true), "");
    EXPECT_EQ(audio->GetMusicByPath("Audio/bg_bull.wav"), nullptr);
    app.StepFrames(3, kDt);
    AudioSource* music = audio->GetMusicByPath("Audio/bg_bull.wav");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlaying());
    // Now known: the same path gives its GUID at once.
    const std::string guid = audio->PlayMusic("Audio/bg_bull.wav", 1, true, false, true);
    EXPECT_EQ(audio->GetMusicByGUID(guid), music);
    EXPECT_EQ(Children().size(), 1u);
}

// Every sound the game plays resolves by its path without extension.
TEST(AudioContentTest, EverySoundOfTheGameLoads)
{
    App app;
    AudioManager::Instance(); // registers the clip loader
    const char* const music[] = {"Audio/bg_merge", "Audio/bg_battle", "Audio/bg_bull"};
    const char* const effects[] = {"Audio/aud_click",
                                   "Audio/aud_airplane",
                                   "Audio/aud_cellshow",
                                   "Audio/aud_levelup",
                                   "Audio/aud_merge",
                                   "Audio/aud_pickcoin",
                                   "Audio/buy_coin",
                                   "Audio/chest_open",
                                   "Audio/collect_rewards_ingame",
                                   "Audio/diamond_fly",
                                   "Audio/heal",
                                   "Audio/luckywheel",
                                   "Audio/merge_new_level_tank",
                                   "Audio/occupied",
                                   "Audio/respawn",
                                   "Audio/reward_card_showup",
                                   "Audio/tank_part_upgrade",
                                   "Audio/warning"};
    for (const char* path : music)
    {
        auto clip = Resources::Load<AudioClip>(path);
        ASSERT_NE(clip, nullptr) << path;
        // The lower limit tells music tracks from the short effects below.
        EXPECT_GE(clip->length(), 2.0f) << path;
    }
    for (const char* path : effects)
    {
        auto clip = Resources::Load<AudioClip>(path);
        ASSERT_NE(clip, nullptr) << path;
        // The limits leave 0.01 s on either side of 0.1 s and 0.6 s, the lengths of aud_click and
        // aud_airplane.
        EXPECT_GE(clip->length(), 0.09f) << path;
        EXPECT_LE(clip->length(), 0.61f) << path;
    }
    // The skill reels' rattle sounds from 0.3 s after the first reel starts until the third stops
    // (2.2 s later), which stops it.
    auto spin = Resources::Load<AudioClip>("Audio/skill_spin");
    ASSERT_NE(spin, nullptr);
    // Counting both times from the start of the first reel, the sound has to fill 2.2 - 0.3 = 1.9
    // s in one pass, because effects do not loop.
    EXPECT_GE(spin->length(), 1.9f);
    EXPECT_LE(spin->length(), 3.0f);
}
} // namespace
