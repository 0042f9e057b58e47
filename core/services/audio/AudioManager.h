#pragma once
// AudioManager: the one place that plays sound. It owns the looping background-music source (on its
// own object), plays one-shot effects on short-lived child objects, tracks extra music objects by a
// generated GUID and by the path they were started from, and mutes through the global listener.
// It creates itself on first use and survives scene loads.
//
// Clips come from the resource folder (Resources, the mode the game uses), or from the streaming
// assets folder with a downloaded copy in the persistent data folder taking precedence
// (StreamingAssets; loads arrive on a later frame). A missing clip logs "Sound not found: ..." and
// plays nothing.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/services/MonoSingleton.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Routine.h"

class AudioManager : public MonoSingleton<AudioManager>
{
public:
    enum class LoadPath
    {
        Resources = 0,       // synchronous load by resource path
        StreamingAssets = 1, // asynchronous load by file URL
    };

    // The manager, created on first use.
    static AudioManager* Instance();

    LoadPath loadPath = LoadPath::Resources;
    // Put in front of a path when a call passes useSearchPath.
    std::string searchPath;

    // The global listener volume: 1 sound on, 0 off. Below 0.01 no effect is started at all;
    // music keeps playing silently.
    static float volume();
    static void SetVolume(float value);

    // Factor on every effect and tracked music; setting it also sets every source below the
    // manager (inactive ones too) except the background music to the value.
    float soundVolume() const { return soundVolume_; }
    void SetSoundVolume(float value);
    float bgMusicVolume() const;
    void SetBgMusicVolume(float value);
    engine::AudioSource* BgmAudioSource() const { return m_musicAS.get(); }

    // One-shot effects; a positive delay waits on the game clock (stands still while paused).
    void PlaySoundEffect(const std::string& resourcePath, float volume = 1.0f, float delay = 0.0f,
                         bool useSearchPath = true);
    void PlaySoundEffect(std::shared_ptr<engine::AudioClip> clip, float volume = 1.0f, float delay = 0.0f);
    // Stops the first playing non-looping effect whose object name contains resourcePath.
    void StopSoundEffect(const std::string& resourcePath);

    // Changes or restarts the background music; with isContinue the same clip already playing goes on.
    void PlayBgMusic(const std::string& resourcePath, bool isLoop = true, bool isContinue = true,
                     bool useSearchPath = true);
    void PlayBgMusic(std::shared_ptr<engine::AudioClip> clip, bool isLoop = true, bool isContinue = true);
    // Fades the background music out over 0.2 s and stops it; a PlayBgMusic meanwhile cancels that.
    void StopBgMusic();

    // Tracked music: the GUID of the music object, or empty (no clip; StreamingAssets loads).
    std::string PlayMusic(const std::string& resourcePath, float volume = 1.0f, bool isLoop = false,
                          bool dontDestroy = false, bool useSearchPath = true);
    std::string PlayMusic(std::shared_ptr<engine::AudioClip> clip, float volume = 1.0f, bool isLoop = false,
                          bool dontDestroy = false);
    void StopMusicByGUID(const std::string& guid);
    void StopMusicByPath(const std::string& path);
    engine::AudioSource* GetMusicByGUID(const std::string& guid) const;
    engine::AudioSource* GetMusicByPath(const std::string& path) const;

    // Removes every effect and tracked music; optionally fades the background music out.
    void StopAll(bool stopBgMusic);

    void Awake() override;
    // Sweeps tracked music that is gone or has finished.
    void FixedUpdate() override;

private:
    using ClipCallback = std::function<void(std::shared_ptr<engine::AudioClip>)>;

    std::string Prefix(bool useSearchPath) const { return useSearchPath ? searchPath : std::string(); }
    // Resources mode: the clip at prefix + path, or null with the warning logged.
    std::shared_ptr<engine::AudioClip> LoadNow(const std::string& path, bool useSearchPath, bool cached);
    // StreamingAssets mode: fetches the clip and calls back on a later frame when one came.
    engine::Routine LoadFromStreaming(std::string path, ClipCallback callback, bool useSearchPath);
    void ApplyBgMusic(const std::shared_ptr<engine::AudioClip>& clip, bool isLoop, bool isContinue);
    void RemovePathEntryOf(const engine::AudioSource* source);
    void RemoveGuidEntryOf(const engine::AudioSource* source);

    engine::Ref<engine::AudioSource> m_musicAS;
    std::map<std::string, engine::Ref<engine::AudioSource>> m_musicAudio;
    std::map<std::string, engine::Ref<engine::AudioSource>> m_musicPathAudio;
    std::vector<std::string> m_removeGuids;
    // Effect clips by prefix + path; a failed load stays as an empty entry.
    std::map<std::string, std::shared_ptr<engine::AudioClip>> m_Clip;
    float soundVolume_ = 1.0f;
};
