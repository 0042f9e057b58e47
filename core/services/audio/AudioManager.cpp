/*
 * Plays sound in three ways: background music on the manager's own source, one-shot effects on
 * short-lived child objects, and tracked music on child objects found again by GUID or resource
 * path. Clips come from Resources or, with loadPath set to StreamingAssets, from a coroutine that
 * hands the clip to a callback later. The two tracking maps point at the same sources, so starting
 * and stopping keep them in step, while FixedUpdate clears out tracks that have ended. StopAll
 * reaches effects and tracked music by sweeping the manager's children.
 */
#include "core/services/audio/AudioManager.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include "core/services/res/ResManager.h"
#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioTween.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/host/UrlRequest.h"
#include "engine/tween/Tween.h"

namespace
{
const char* const kManagerName = "[AudioManager]";
const char* const kNotFound = "Sound not found: ";
constexpr float kMinVolume = 0.01f;
constexpr float kBgFadeSeconds = 0.2f;
// An effect object outlives its clip by this much.
constexpr float kEffectTail = 0.5f;

// A random (version 4) GUID, "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx". Its own generator: the game's
// seeded one must not be drawn from by sound.
std::string NewGuid()
{
    static std::mt19937_64 gen{std::random_device{}()};
    uint64_t hi = gen();
    uint64_t lo = gen();
    // The low 16 bits of hi print as the third group; its top four bits are replaced by 4, the
    // version digit.
    hi = (hi & ~0xF000ull) | 0x4000ull;
    // The top two bits of lo become binary 10, so the fourth group starts with 8, 9, a or b.
    lo = (lo & ~(0xC000ull << 48)) | (0x8000ull << 48);
    // 36 characters and the closing zero.
    char buf[37];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                  static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
    return buf;
}

// A child of parent at world position 0.
engine::GameObject* CreateChild(const std::string& name, engine::Transform* parent)
{
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->transform()->SetPosition(engine::Vector3(0, 0, 0));
    return go;
}

// Gone for every later look-up at once (and silent), freed at the end of the frame.
void Remove(engine::GameObject* go)
{
    go->SetActive(false);
    engine::Destroy(go);
}

// Holds Refs because the effect may be stopped or swept away during either wait. life counts from
// the start of playback, so the object lasts delay + life seconds in all.
engine::Routine DelayedEffect(engine::Ref<engine::GameObject> go, engine::Ref<engine::AudioSource> source,
                              float delay, float life)
{
    co_await engine::Seconds(delay);
    if (source)
        source->Play();
    co_await engine::Seconds(life);
    if (go)
        engine::Destroy(go.get());
}
} // namespace

AudioManager* AudioManager::Instance()
{
    // The qualified name reaches the base class accessor; a plain Instance() would call this
    // function again without end.
    if (AudioManager* m = MonoSingleton::Instance())
        return m;
    // Relies on Awake running inside AddComponent: it registers the instance that the next line
    // returns.
    engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
    return MonoSingleton::Instance();
}

void AudioManager::Awake()
{
    MonoSingleton::Awake();
    // A duplicate stops here, before it can rename its object, add a source or ask to survive
    // scene loads.
    if (IsDuplicate())
        return;
    // Clips load by resource path even when the start-up did not open the device yet.
    engine::Audio::RegisterClipLoader();
    gameObject()->name = kManagerName;
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    // A source already on the object is kept with its own loop and play-on-awake settings; only a
    // new one is set up here.
    if (!source)
    {
        source = gameObject()->AddComponent<engine::AudioSource>();
        source->SetLoop(true);
        source->SetPlayOnAwake(false);
    }
    m_musicAS = source;
    engine::DontDestroyOnLoad(gameObject());
}

float AudioManager::volume()
{
    return engine::AudioListener::volume();
}

void AudioManager::SetVolume(float value)
{
    engine::AudioListener::SetVolume(value);
}

void AudioManager::SetSoundVolume(float value)
{
    // Kept for sources created later, which multiply it by their own volume.
    soundVolume_ = value;
    // The manager's own source is among the results and is skipped, so background music keeps its
    // separate volume. The true argument takes in inactive children as well.
    for (engine::AudioSource* source : GetComponentsInChildren<engine::AudioSource>(true))
        if (source->gameObject() != gameObject())
            source->SetVolume(value);
}

float AudioManager::bgMusicVolume() const
{
    return m_musicAS ? m_musicAS->volume() : 0.0f;
}

void AudioManager::SetBgMusicVolume(float value)
{
    if (m_musicAS)
        m_musicAS->SetVolume(value);
}

std::shared_ptr<engine::AudioClip> AudioManager::LoadNow(const std::string& path, bool useSearchPath,
                                                         bool cached)
{
    // The prefix is part of the key, so the same path with and without the search path is cached
    // as two entries.
    const std::string key = Prefix(useSearchPath) + path;
    std::shared_ptr<engine::AudioClip> clip;
    // With cached false the map is neither read nor filled, so this manager's cache does not hold
    // on to the clip.
    if (auto it = m_Clip.find(key); cached && it != m_Clip.end())
        clip = it->second;
    else
    {
        clip = engine::Resources::Load<engine::AudioClip>(key);
        // A failed load is stored as null too: later requests skip the load but still log the
        // warning below.
        if (cached)
            m_Clip[key] = clip;
    }
    if (!clip)
        engine::Debug::LogWarning(kNotFound + path);
    return clip;
}

// ---- effects ----

void AudioManager::PlaySoundEffect(const std::string& resourcePath, float volume, float delay,
                                   bool useSearchPath)
{
    // Below 0.01 global volume nothing is loaded or created. The class name is needed because the
    // parameter volume hides the function.
    if (AudioManager::volume() < kMinVolume)
        return;
    if (loadPath == LoadPath::StreamingAssets)
    {
        ClipCallback play = [this, resourcePath, volume, delay](std::shared_ptr<engine::AudioClip> clip)
        {
            // No null check is needed, as LoadFromStreaming calls back only with a clip.
            clip->name = resourcePath;
            PlaySoundEffect(std::move(clip), volume, delay);
        };
        StartCoroutine(LoadFromStreaming(resourcePath, std::move(play), useSearchPath));
        return;
    }
    std::shared_ptr<engine::AudioClip> clip = LoadNow(resourcePath, useSearchPath, true);
    if (!clip)
        return;
    // The clip's name becomes the name of the effect object, which is what StopSoundEffect
    // searches.
    clip->name = resourcePath;
    PlaySoundEffect(std::move(clip), volume, delay);
}

void AudioManager::PlaySoundEffect(std::shared_ptr<engine::AudioClip> clip, float volume, float delay)
{
    // Tested again here because a streamed clip arrives later, when the volume may have been
    // turned down.
    if (!clip || AudioManager::volume() < kMinVolume)
        return;
    engine::GameObject* go = CreateChild(clip->name, transform());
    auto* source = go->AddComponent<engine::AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetLoop(false);
    source->SetVolume(soundVolume_ * volume);
    // Must be read before the clip is moved away below. A clip of 1.5 s gives its object 2 s.
    const float life = clip->length() + kEffectTail;
    source->SetClip(std::move(clip));
    if (delay <= 0)
    {
        source->Play();
        engine::Destroy(go, life);
        return;
    }
    // The coroutine both starts the sound and destroys the object, so no timed Destroy is set on
    // this path.
    StartCoroutine(DelayedEffect(go, source, delay, life));
}

void AudioManager::StopSoundEffect(const std::string& resourcePath)
{
    // Ends the first match only; other copies of the same effect play on. Looping sources are
    // passed over, which spares looping tracked music. The name test is a substring search, so
    // "hit" also matches "hit_big".
    for (engine::AudioSource* source : GetComponentsInChildren<engine::AudioSource>(false))
    {
        engine::GameObject* go = source->gameObject();
        if (go == gameObject() || source->loop() || go->name.find(resourcePath) == std::string::npos)
            continue;
        Remove(go);
        return;
    }
}

// ---- background music ----

void AudioManager::PlayBgMusic(const std::string& resourcePath, bool isLoop, bool isContinue,
                               bool useSearchPath)
{
    if (m_musicAS)
    {
        // A fade from StopBgMusic may still be running; left alive, it would turn the new track
        // down and stop it. The volume goes back to 1, which also replaces a value set through
        // SetBgMusicVolume.
        engine::KillTweensOf(m_musicAS.get());
        m_musicAS->SetVolume(1.0f);
    }
    if (loadPath == LoadPath::StreamingAssets)
    {
        ClipCallback apply = [this, isLoop, isContinue](std::shared_ptr<engine::AudioClip> clip)
        { ApplyBgMusic(clip, isLoop, isContinue); };
        // The old track plays on until the new clip has loaded, and stays if the load fails.
        StartCoroutine(LoadFromStreaming(resourcePath, std::move(apply), useSearchPath));
        return;
    }
    // Loaded without the cache, unlike effects. A missing clip arrives as null, which ApplyBgMusic
    // ignores.
    ApplyBgMusic(LoadNow(resourcePath, useSearchPath, false), isLoop, isContinue);
}

void AudioManager::PlayBgMusic(std::shared_ptr<engine::AudioClip> clip, bool isLoop, bool isContinue)
{
    if (m_musicAS)
    {
        engine::KillTweensOf(m_musicAS.get());
        m_musicAS->SetVolume(1.0f);
    }
    ApplyBgMusic(clip, isLoop, isContinue);
}

void AudioManager::ApplyBgMusic(const std::shared_ptr<engine::AudioClip>& clip, bool isLoop, bool isContinue)
{
    engine::AudioSource* source = m_musicAS.get();
    if (!clip || !source)
        return;
    // Set before the early return, so a track that simply continues still takes the new loop
    // setting.
    source->SetLoop(isLoop);
    // Compares clip objects, not paths: the playing track goes on without a restart only if it is
    // the very same clip.
    if (isContinue && source->clip() == clip && source->isPlaying())
        return;
    source->SetClip(clip);
    source->Play();
}

void AudioManager::StopBgMusic()
{
    engine::AudioSource* source = m_musicAS.get();
    if (!source)
        return;
    // Ends an earlier fade first, so two tweens do not drive the same volume.
    engine::KillTweensOf(source);
    // The source may be destroyed during the 0.2 s fade, so the completion checks a Ref instead of
    // using the raw pointer.
    engine::Ref<engine::AudioSource> ref(source);
    engine::TweenVolume(source, 0.0f, kBgFadeSeconds)
        .OnComplete(
            [ref]
            {
                if (ref)
                    ref->Stop();
            });
}

// ---- tracked music ----

std::string AudioManager::PlayMusic(std::shared_ptr<engine::AudioClip> clip, float volume, bool isLoop,
                                    bool dontDestroy)
{
    if (!clip)
        return {};
    const std::string guid = NewGuid();
    engine::GameObject* go = engine::GameObject::Create("Music_" + guid);
    if (dontDestroy)
        engine::DontDestroyOnLoad(go);
    // As a child of the manager the track is reached by SetSoundVolume and by the sweep in
    // StopAll.
    go->transform()->SetParent(transform());
    go->transform()->SetPosition(engine::Vector3(0, 0, 0));
    auto* source = go->AddComponent<engine::AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetLoop(isLoop);
    source->SetVolume(soundVolume_ * volume);
    source->SetClip(std::move(clip));
    source->Play();
    // Every tracked source gets a GUID entry; the path entry is added only by the overload that
    // takes a path.
    m_musicAudio[guid] = source;
    return guid;
}

std::string AudioManager::PlayMusic(const std::string& resourcePath, float volume, bool isLoop,
                                    bool dontDestroy, bool useSearchPath)
{
    // One live source per path: a repeated request reuses it and restarts it if it has stopped,
    // leaving volume and dontDestroy as first given. An entry whose source is gone falls through
    // and is overwritten by the new one.
    if (auto it = m_musicPathAudio.find(resourcePath); it != m_musicPathAudio.end() && it->second)
    {
        engine::AudioSource* source = it->second.get();
        if (!source->isPlaying())
        {
            source->SetLoop(isLoop);
            source->Play();
        }
        // The path map holds no GUID, so it is looked up by comparing sources.
        for (const auto& [guid, tracked] : m_musicAudio)
            if (tracked.get() == source)
                return guid;
        return {};
    }
    if (loadPath == LoadPath::StreamingAssets)
    {
        ClipCallback start =
            [this, resourcePath, volume, isLoop, dontDestroy](std::shared_ptr<engine::AudioClip> clip)
        {
            const std::string guid = PlayMusic(std::move(clip), volume, isLoop, dontDestroy);
            if (!guid.empty())
                m_musicPathAudio[resourcePath] = m_musicAudio[guid];
        };
        StartCoroutine(LoadFromStreaming(resourcePath, std::move(start), useSearchPath));
        // The GUID does not exist until the clip has loaded, so a streaming caller gets an empty
        // string and has to reach the track by path.
        return {};
    }
    std::shared_ptr<engine::AudioClip> clip = LoadNow(resourcePath, useSearchPath, false);
    if (!clip)
        return {};
    const std::string guid = PlayMusic(std::move(clip), volume, isLoop, dontDestroy);
    // The indexing finds an existing entry, since PlayMusic has just added this GUID for a
    // non-null clip.
    m_musicPathAudio[resourcePath] = m_musicAudio[guid];
    return guid;
}

void AudioManager::RemovePathEntryOf(const engine::AudioSource* source)
{
    for (auto it = m_musicPathAudio.begin(); it != m_musicPathAudio.end(); ++it)
        if (it->second.get() == source)
        {
            // Erasing invalidates the iterator, so the loop must end here.
            m_musicPathAudio.erase(it);
            return;
        }
}

void AudioManager::RemoveGuidEntryOf(const engine::AudioSource* source)
{
    for (auto it = m_musicAudio.begin(); it != m_musicAudio.end(); ++it)
        if (it->second.get() == source)
        {
            m_musicAudio.erase(it);
            return;
        }
}

void AudioManager::StopMusicByGUID(const std::string& guid)
{
    auto it = m_musicAudio.find(guid);
    if (it == m_musicAudio.end())
        return;
    if (engine::AudioSource* source = it->second.get())
    {
        source->Stop();
        // Drops the path entry of the same source, so GetMusicByPath does not return a stopped
        // track. It leaves m_musicAudio alone, which keeps it valid for the erase below.
        RemovePathEntryOf(source);
        engine::Destroy(source->gameObject());
    }
    m_musicAudio.erase(it);
}

void AudioManager::StopMusicByPath(const std::string& path)
{
    auto it = m_musicPathAudio.find(path);
    if (it == m_musicPathAudio.end())
        return;
    if (engine::AudioSource* source = it->second.get())
    {
        source->Stop();
        // The mirror of StopMusicByGUID: the other map is cleaned through the source, this one
        // through the iterator.
        RemoveGuidEntryOf(source);
        engine::Destroy(source->gameObject());
    }
    m_musicPathAudio.erase(it);
}

engine::AudioSource* AudioManager::GetMusicByGUID(const std::string& guid) const
{
    auto it = m_musicAudio.find(guid);
    // Null means either an unknown GUID or a track whose source has been destroyed.
    return it == m_musicAudio.end() ? nullptr : it->second.get();
}

engine::AudioSource* AudioManager::GetMusicByPath(const std::string& path) const
{
    auto it = m_musicPathAudio.find(path);
    return it == m_musicPathAudio.end() ? nullptr : it->second.get();
}

void AudioManager::FixedUpdate()
{
    if (m_musicAudio.empty())
        return;
    // A member list, so its storage is reused from step to step.
    m_removeGuids.clear();
    for (const auto& [guid, ref] : m_musicAudio)
    {
        engine::AudioSource* source = ref.get();
        // A track is over when its source is gone, or when it does not loop and is not playing.
        // Looping tracks stay until they are stopped explicitly.
        if (!source || (!source->loop() && !source->isPlaying()))
            m_removeGuids.push_back(guid);
    }
    // Done in a second pass because StopMusicByGUID erases from the map walked above.
    for (const std::string& guid : m_removeGuids)
        StopMusicByGUID(guid);
}

void AudioManager::StopAll(bool stopBgMusic)
{
    // Tracked music lies below the manager too: the sweep of the children removes it.
    for (auto& [guid, ref] : m_musicAudio)
        if (engine::AudioSource* source = ref.get())
            source->Stop();
    m_musicAudio.clear();
    m_musicPathAudio.clear();
    // The children are copied to a list of their own, so removing them cannot disturb the list
    // being walked.
    std::vector<engine::GameObject*> children;
    for (const auto& child : transform()->childObjects())
        children.push_back(child.get());
    for (engine::GameObject* child : children)
        Remove(child);
    // The background source sits on the manager itself, out of the sweep's reach, so it has its
    // own stop, with a fade.
    if (stopBgMusic)
        StopBgMusic();
}

// ---- streaming assets ----

engine::Routine AudioManager::LoadFromStreaming(std::string path, ClipCallback callback, bool useSearchPath)
{
    // path and callback are taken by value because the coroutine goes on after the caller's
    // arguments are gone.
    const std::string relative = Prefix(useSearchPath) + path;
    // Only files inside the two folders.
    if (!engine::Resources::IsValidPath(relative))
    {
        engine::Debug::LogWarning(kNotFound + ("refused path " + relative));
        co_return;
    }
    // A downloaded copy wins over the shipped one.
    std::error_code ec;
    // With an error code a missing or unreadable file gives false instead of throwing, and the
    // shipped copy is used.
    const bool downloaded =
        std::filesystem::is_regular_file(engine::Application::persistentDataPath() / relative, ec);
    const std::string url =
        (downloaded ? ResManager::persistentDataPath() : ResManager::streamingAssetPath()) + relative;
    engine::host::UrlRequest::Ptr request = engine::host::UrlRequest::Get(url);
    // The lambda shares ownership of the request, which the wait polls until the transfer has
    // ended, successfully or not.
    std::function<bool()> done = [request] { return request->isDone(); };
    co_await engine::Until(std::move(done));
    if (!request->error().empty())
    {
        engine::Debug::LogWarning(kNotFound + request->error());
        co_return;
    }
    std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::LoadFromMemory(request->bytes(), path);
    // Bytes that give no clip end here without a callback, so whatever was to be played is
    // skipped.
    if (clip && callback)
        callback(std::move(clip));
}
