// Volume fades: a music fade-out that stops the source, cancelled by a new play.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioTween.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"

using namespace engine;

TEST(VolumeTween, FadeOutStopsAndANewPlayCancelsTheFade)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    App app;
    Audio::SetBackend(AudioBackend::Auto);
    auto* music = GameObject::Create("music")->AddComponent<AudioSource>();
    music->SetClip(AudioClip::FromSamples("m", std::vector<float>(22050, 0.1f), 1, 22050));
    music->SetLoop(true);
    music->Play();
    TweenVolume(music, 0, 0.25f).Ease(Ease::Linear).OnComplete([music] { music->Stop(); });
    app.StepFrames(2, 1.0f / 16);
    EXPECT_NEAR(music->volume(), 0.5f, 1e-5f);
    EXPECT_NEAR(Audio::ChannelVolume(music->channel()), 0.5f, 0.01f);
    app.StepFrames(2, 1.0f / 16);
    EXPECT_FALSE(music->isPlaying());

    TweenVolume(music, 0, 0.25f).OnComplete([music] { music->Stop(); });
    app.StepFrames(1, 1.0f / 16);
    EXPECT_EQ(KillTweensOf(music), 1); // a new play cancels the fade and restores the volume
    music->SetVolume(1);
    music->Play();
    app.StepFrames(8, 1.0f / 16);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->volume(), 1.0f);

    TweenVolume(music, 0, 1);
    DestroyImmediate(music->gameObject());
    app.StepFrames(20, 1.0f / 16); // the fade dies with its source
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}
