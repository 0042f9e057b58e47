// The soak: minutes of simulated play (1/60 s frames) through every chapter that has levels, in a
// loop of won levels, deaths, a revive by video and retries, headless on the null renderer. Every
// 10 simulated seconds it records what a leak would grow: live objects, projectiles in flight, the
// pool's waiting copies per template, tweens, routines and resident memory; it prints them, a
// table per minute, and holds each to a bound. It plays TREADLINE_SOAK_MINUTES minutes (at least 1; ./test's
// sanitizer pass sets 2), by default 2 in a sanitizer build and 10 in any other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "battle/manager/TankGameManager.h"
#include "battle/map/GameMapCtr.h"
#include "battle/map/SupplyStation.h"
#include "battle/popups/AirDropPopCtr.h"
#include "battle/popups/SupplyStationPopCtr.h"
#include "battle/popups/TankOverPopCtr.h"
#include "battle/popups/TankRevivePopCtr.h"
#include "battle/popups/TankSkillPopCtr.h"
#include "battle/popups/TurntablePopCtr.h"
#include "battle/popups/UnlockNewTankPopCtr.h"
#include "battle/units/Tank.h"
#include "battle/weapons/BaseBullet.h"
#include "core/data/GameData.h"
#include "core/data/models/TankLevelModel.h"
#include "core/services/pool/VexelPoolManager.h"
#include "e2e_run.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"

#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultMinutes = 2;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kDefaultMinutes = 2;
#else
constexpr int kDefaultMinutes = 10;
#endif
#else
constexpr int kDefaultMinutes = 10;
#endif

namespace
{
using namespace engine;

constexpr int kFramesPerMinute = 3600;
constexpr int kSampleEvery = 600;
// The homing shot's cap is 30 s of flight; nothing may fly longer.
constexpr int kMaxFlightFrames = 30 * 60;
// The chapters the loop plays in turn (those that have levels).
const char* const kChapters[] = {"Desert", "Snowfield", "Jungle", "Wasteland"};

int SoakMinutes()
{
    const char* env = std::getenv("TREADLINE_SOAK_MINUTES");
    int minutes = env ? std::atoi(env) : 0;
    return minutes >= 1 ? minutes : kDefaultMinutes;
}

size_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Objects and their components in the trees below root (root itself when withRoot).
size_t TreeObjects(Transform* root, bool withRoot)
{
    size_t n = 0;
    for (Transform* t : root->GetComponentsInChildren<Transform>(true))
        if (withRoot || t != root)
            n += 1 + t->gameObject()->GetComponents<Component>().size();
    return n;
}

size_t SceneObjects(const Scene& scene)
{
    size_t n = 0;
    for (GameObject* g : scene.GetRootGameObjects())
        n += TreeObjects(g->transform(), true);
    return n;
}

// The objects that wait in the pool (objects and their components): the pool keeps copies of every
// template the loop has met, so they grow with each new kind of level.
size_t PooledObjects()
{
    VexelPoolManager* pool = VexelPoolManager::Instance();
    return pool ? TreeObjects(pool->transform(), false) : 0;
}

// What one wave of a layout leaves on the map: the units placed in the layout are its first wave,
// each object of nextEnemyNode a later one.
struct WaveDrops
{
    int coins = 0, diamonds = 0, hps = 0, boxes = 0;
    void Max(const WaveDrops& o)
    {
        coins = std::max(coins, o.coins);
        diamonds = std::max(diamonds, o.diamonds);
        hps = std::max(hps, o.hps);
        boxes = std::max(boxes, o.boxes);
    }
};

WaveDrops DropsOf(const std::vector<BaseActor*>& units)
{
    WaveDrops w;
    for (const BaseActor* a : units)
    {
        if (a->actorType != ActorType::Emeny)
            continue;
        w.coins += static_cast<int>(std::ceil(std::max(0.0f, a->fallCoin)));
        w.diamonds += static_cast<int>(std::ceil(std::max(0.0f, a->fallDiamond)));
        w.hps += a->fallHpRate > 0 ? static_cast<int>(std::ceil(std::max(0.0f, a->fallHp))) : 0;
        w.boxes += a->fallBoxRate > 0;
    }
    w.coins = std::min(w.coins, TankGameManager::kMaxCoinObjects);
    return w;
}

// The most drops of each kind one wave can leave, over every layout the level tables of the
// played chapters name (each level's variants, its tutorial variant and the supply level). The
// current chapter is put back afterwards.
WaveDrops LargestWaveDrops()
{
    WaveDrops most;
    const std::string current = GameData::CurrMap();
    for (const char* chapter : kChapters)
    {
        if (!Resources::Load<GameObject>(std::string(chapter) + "/Level1/1_1"))
            continue;
        GameData::SetCurrMap(chapter);
        TankLevelModel& levels = TankLevelModel::GetInstance();
        levels.LoadLevelConfig();
        std::vector<std::string> paths = {std::string(chapter) + "/SupplyLevel"};
        for (const TankLevelVO& row : levels.AllLevels)
            for (int k = 0; k <= row.count; ++k)
            {
                std::string n = std::to_string(row.lv);
                paths.push_back(std::string(chapter) + "/Level" + n + "/" + n + "_" + std::to_string(k));
            }
        for (const std::string& path : paths)
        {
            GameObject* layout = Resources::Load<GameObject>(path);
            if (!layout)
                continue;
            std::vector<Transform*> later;
            if (GameMapCtr* map = layout->GetComponent<GameMapCtr>())
                for (auto& node : map->nextEnemyNode)
                    if (GameObject* g = node.get())
                        later.push_back(g->transform());
            std::vector<BaseActor*> first;
            for (BaseActor* a : layout->GetComponentsInChildren<BaseActor>(true))
                if (std::none_of(later.begin(), later.end(), [&](Transform* w) { return a->transform()->IsChildOf(w); }))
                    first.push_back(a);
            most.Max(DropsOf(first));
            for (Transform* w : later)
                most.Max(DropsOf(w->GetComponentsInChildren<BaseActor>(true)));
        }
    }
    GameData::SetCurrMap(current);
    TankLevelModel::GetInstance().LoadLevelConfig();
    return most;
}

struct Sample
{
    int frame = 0;
    // Every live object and component; of those the loaded templates, the active scene's, and the
    // persistent scene's outside the pool (its managers and the pool's copies out in use), and the
    // ones that wait in the pool.
    size_t objects = 0, templates = 0, scene = 0, kept = 0, pooled = 0;
    int projectiles = 0;
    int tweens = 0;
    size_t routines = 0;
    size_t resident = 0;
    std::map<std::string, int> waiting;
};

// Plays the battle as a scripted player: it steers the hero with a finger at the nearest enemy and,
// once the level is won, into the door; a stuck hero tries sideways. Every third level the hero
// goes in with one point of life, dies, is revived by a video, dies again and retries the run.
// The rest of the time its life is kept up, so it wins; a level that drags on past 90 s is ended
// by the player's bot (its enemies fall), so the loop never stalls.
class Player
{
public:
    int levels = 0, deaths = 0, revives = 0, retries = 0, chapters = 0, helped = 0;
    // The chapters played in.
    std::set<std::string> maps;
    // Per layout: live objects outside the pool the first time it was played and the most of any
    // later time (0 when played once).
    std::map<std::string, std::pair<size_t, size_t>> levelObjects;
    // The oldest projectile flight seen, in frames.
    int longestFlight = 0;

    void Frame(App& app, int frame)
    {
        Scene& scene = SceneManager::GetActiveScene();
        if (scene.name() == "HomeScene" && !SceneManager::HasPendingLoads())
        {
            // A chapter passed: on to the next chapter that has levels, or back to the first.
            Release();
            ++chapters;
            NextChapter();
            SceneManager::LoadScene("GameScene");
            return;
        }
        TankGameManager* m = TankGameManager::Instance();
        if (!m || !m->leader)
        {
            Release();
            return;
        }
        if (m != _manager.get())
        {
            StartLevel(m);
            maps.insert(GameData::CurrMap());
            _startedAt = frame;
        }
        if (frame == _startedAt + 30)
        {
            // Half a second in, a level holds what its layout made: the same level met again must
            // hold no more than the first time (what a leak across level loads would add). Counted
            // in the scenes, outside the pool: the templates loaded meanwhile are no part of it.
            std::string key = GameData::CurrMap() + "/" + (m->Map() ? m->Map()->name : std::to_string(TankLevelModel::CurrLv()));
            size_t inScenes = SceneObjects(SceneManager::GetActiveScene()) + SceneObjects(World::PersistentScene());
            size_t outside = inScenes - std::min(inScenes, PooledObjects());
            auto [it, first] = levelObjects.try_emplace(key, outside, 0);
            if (!first)
                it->second.second = std::max(it->second.second, outside);
        }
        ++_levelFrames;
        TrackFlights(frame);
        if (HandlePopups(m))
        {
            Release();
            return;
        }
        Tank* hero = m->leader.get();
        if (!_dieHere && !hero->IsDead && hero->LifeVal < hero->HeroLifeMax() * 0.5f)
            hero->LifeVal = hero->HeroLifeMax();
        if (_dieHere && _revivedAt >= 0 && _levelFrames - _revivedAt == 360)
            hero->LifeVal = 1; // the shield is gone: the next hit ends the run
        if (!m->IsPlaying || hero->IsDead)
        {
            Release();
            return;
        }
        if (_dieHere && _revivedAt < 0 && _levelFrames == 60)
            hero->LifeVal = 1; // the first hit ends the hero
        if (!m->IsCompleted() && _levelFrames > 90 * 60)
        {
            // The bot's help: the level has dragged on.
            for (auto& e : m->Enemy())
                if (BaseActor* a = e.get(); a && !a->IsDead && a->gameObject()->activeInHierarchy())
                    a->ReduceLife(nullptr, 1e9f, false);
            ++helped;
            _levelFrames = 0;
        }
        Steer(m, hero);
        (void)app;
    }

    const std::map<std::string, int>& PeakActive() const { return _peakActive; }
    // Per pooled template: the copies there were when the loop first saw it (its pre-warm or first
    // batch), waiting and out.
    const std::map<std::string, int>& FirstMade() const { return _firstMade; }

private:
    void StartLevel(TankGameManager* m)
    {
        _manager = Ref<TankGameManager>(m);
        _levelFrames = 0;
        _revivedAt = -1;
        _stuckFrames = 0;
        _detour = 0;
        _best = 1e9f;
        _stationDone = false;
        ++levels;
        _dieHere = levels % 3 == 0;
        Release();
    }

    void NextChapter()
    {
        std::string now = GameData::CurrMap();
        int at = 0;
        for (int i = 0; i < 4; ++i)
            if (now == kChapters[i])
                at = i;
        for (int step = 1; step <= 4; ++step)
        {
            const char* next = kChapters[(at + step) % 4];
            if (Resources::Load<GameObject>(std::string(next) + "/Level1/1_1"))
            {
                GameData::SetCurrMap(next);
                break;
            }
        }
        TankLevelModel::GetInstance().LoadLevelConfig();
        GameData::SetEnergy(20);
    }

    // Popups take the player's answer a moment after they open.
    bool HandlePopups(TankGameManager* m)
    {
        auto waited = [this](const void* pop, int frames) {
            if (pop != _pop)
            {
                _pop = pop;
                _popFrames = 0;
            }
            return ++_popFrames > frames;
        };
        // The special levels' popups and the wheel: looked at, then closed by their own buttons.
        if (TurntablePopCtr* pop = FindObjectOfType<TurntablePopCtr>(); pop && !pop->closed())
        {
            if (waited(pop, 120))
                pop->OnClickClose();
            return true;
        }
        if (SupplyStationPopCtr* pop = FindObjectOfType<SupplyStationPopCtr>())
        {
            _stationDone = true;
            if (waited(pop, 120))
                pop->OnClickClose();
            return true;
        }
        if (AirDropPopCtr* pop = FindObjectOfType<AirDropPopCtr>())
        {
            _stationDone = true;
            if (waited(pop, 120))
                pop->OnClickClose();
            return true;
        }
        if (TankSkillPopCtr* pop = TankSkillPopCtr::Instance())
        {
            if (waited(pop, 240))
                pop->Close();
            return true;
        }
        if (UnlockNewTankPopCtr* pop = FindObjectOfType<UnlockNewTankPopCtr>())
        {
            if (waited(pop, 120))
                pop->OnClickClose();
            return true;
        }
        if (TankRevivePopCtr* pop = FindObjectOfType<TankRevivePopCtr>())
        {
            if (waited(pop, 90))
            {
                ++deaths;
                ++revives;
                pop->OnClickVideo();
                _revivedAt = _levelFrames;
                _pop = nullptr;
            }
            return true;
        }
        if (TankOverPopCtr* pop = FindObjectOfType<TankOverPopCtr>())
        {
            if (waited(pop, 360))
            {
                if (m->IsLevelPassed)
                    pop->OnClickBack();
                else
                {
                    ++deaths;
                    ++retries;
                    // Every other retry starts in the next chapter, so the loop sees them all.
                    if (retries % 2 == 0)
                        NextChapter();
                    GameData::SetEnergy(20);
                    pop->OnClickContioune();
                }
                _pop = nullptr;
            }
            return true;
        }
        _pop = nullptr;
        return false;
    }

    void Steer(TankGameManager* m, Tank* hero)
    {
        Vector3 at = hero->transform()->position();
        Vector3 goal = at;
        bool drive = false;
        SupplyStation* station = FindObjectOfType<SupplyStation>();
        if (station && !station->Armed())
            _stationDone = true;
        if (m->IsCompleted() && station && !_stationDone)
        {
            // A supply or air-drop level opens its door through its fixture.
            goal = station->transform()->position();
            drive = true;
        }
        else if (m->IsCompleted())
        {
            if (GameObject* door = m->Door())
            {
                goal = door->transform()->position();
                drive = true;
            }
        }
        else
        {
            float best = 1e9f;
            for (auto& e : m->Enemy())
                if (BaseActor* a = e.get(); a && !a->IsDead && a->beAttacked && a->gameObject()->activeInHierarchy())
                {
                    float d = Vector3::Distance(a->transform()->position(), at);
                    if (d < best)
                    {
                        best = d;
                        goal = a->transform()->position();
                    }
                }
            drive = best < 1e9f && best > 3.5f;
        }
        if (!drive)
        {
            Release();
            return;
        }
        Vector3 to = goal - at;
        Vector2 dir = Vector2(to.x, to.z).normalized();
        float dist = Vector2(to.x, to.z).magnitude();
        // Stuck: no progress for 1.5 s sends the hero sideways for 0.7 s, with a new press (a press
        // that landed while the screen was still fading in found no stick).
        if (dist < _best - 0.3f)
        {
            _best = dist;
            _stuckFrames = 0;
        }
        else if (++_stuckFrames > 90)
        {
            _detour = 42;
            _side = -_side;
            _stuckFrames = 0;
            _best = dist;
            Release();
            return;
        }
        if (_detour > 0)
        {
            --_detour;
            dir = Vector2(-dir.y * _side, dir.x * _side);
        }
        Vector2 from(225, 180);
        Vector2 finger = from + dir * 60;
        if (!_touching)
        {
            Input::SimulateTouch(1, TouchPhase::Began, from);
            _touching = true;
        }
        else
            Input::SimulateTouch(1, TouchPhase::Moved, finger);
    }

    void Release()
    {
        if (_touching)
            Input::SimulateTouch(1, TouchPhase::Ended, Vector2(225, 180));
        _touching = false;
    }

    // Every 5 frames: the age of each projectile in flight, and the copies of each pooled template
    // out of the pool (active under its name), for the pools' bound.
    void TrackFlights(int frame)
    {
        if (frame % 5)
            return;
        std::map<const BaseBullet*, int> seen;
        for (BaseBullet* b : FindObjectsOfType<BaseBullet>())
        {
            if (!b->gameObject()->activeInHierarchy())
                continue;
            auto it = _flights.find(b);
            int since = it == _flights.end() ? frame : it->second;
            seen[b] = since;
            longestFlight = std::max(longestFlight, frame - since);
        }
        _flights = std::move(seen);
        VexelPoolManager* pool = VexelPoolManager::Instance();
        if (!pool)
            return;
        std::map<std::string, int> active;
        for (const std::string& name : pool->Names())
            active[name] = 0;
        for (Transform* t : FindObjectsOfType<Transform>())
            if (auto it = active.find(t->gameObject()->name); it != active.end())
                ++it->second;
        for (auto& [name, n] : active)
        {
            _peakActive[name] = std::max(_peakActive[name], n);
            _firstMade.try_emplace(name, pool->WaitingCount(name) + n);
        }
    }

    Ref<TankGameManager> _manager;
    int _startedAt = -1000, _levelFrames = 0, _revivedAt = -1, _stuckFrames = 0, _detour = 0, _side = 1, _popFrames = 0;
    float _best = 1e9f;
    bool _dieHere = false, _touching = false, _stationDone = false;
    const void* _pop = nullptr;
    std::map<const BaseBullet*, int> _flights;
    std::map<std::string, int> _peakActive;
    std::map<std::string, int> _firstMade;
};

Sample Take(int frame)
{
    Sample s;
    s.frame = frame;
    s.objects = Object::LiveCount();
    s.templates = SceneObjects(World::AssetScene());
    s.scene = SceneObjects(SceneManager::GetActiveScene());
    s.kept = SceneObjects(World::PersistentScene());
    for (BaseBullet* b : FindObjectsOfType<BaseBullet>())
        s.projectiles += b->gameObject()->activeInHierarchy();
    s.tweens = Tweens::ActiveCount();
    s.routines = Routines::Count();
    s.resident = ResidentBytes();
    if (VexelPoolManager* pool = VexelPoolManager::Instance())
    {
        for (const std::string& name : pool->Names())
            s.waiting[name] = pool->WaitingCount(name);
        s.pooled = PooledObjects();
    }
    s.kept -= std::min(s.kept, s.pooled);
    return s;
}

TEST(Soak, MinutesOfPlayKeepEveryFigureFlatAndBounded)
{
    const int minutes = SoakMinutes();
    std::vector<Sample> samples;
    Player player;
    std::vector<std::string> errors;
    WaveDrops wave;
    std::map<std::string, int> waveNeed;
    auto run = e2etest::RunGameWith({"--no-render", "--debug", "--scene", "HomeScene", "--seed", "5", "--lang", "en"},
                                    [&](App& app) {
        LogCapture log;
        Prefs::SetInt("Guide_TankLevel", 1);
        Prefs::SetInt("Guide_TankMerge", 1);
        Prefs::SetInt("CurrTank", 1);
        Prefs::Save();
        // Every layout is loaded here, so the templates met later are what the fights load.
        wave = LargestWaveDrops();
        SceneManager::LoadScene("GameScene");
        const int frames = minutes * kFramesPerMinute;
        for (int f = 1; f <= frames; ++f)
        {
            player.Frame(app, f);
            app.Step(1.0f / 60.0f);
            if (TankGameManager* m = TankGameManager::Instance(); m && waveNeed.empty())
            {
                // The drops' pools by their templates' names.
                auto need = [&](const Ref<GameObject>& prefab, int n) {
                    if (GameObject* g = prefab.get())
                        waveNeed[g->name] = n;
                };
                need(m->mapCoinPrefab, wave.coins);
                need(m->mapDiamodPrefab, wave.diamonds);
                need(m->mapHpPrefab, wave.hps);
                for (auto& box : m->mapBoxPrefabs)
                    need(box, wave.boxes);
            }
            if (f % kSampleEvery == 0)
            {
                for (const auto& e : log.Entries())
                    if (e.level == LogLevel::Error)
                        errors.push_back(e.message);
                log.Clear();
                samples.push_back(Take(f));
            }
        }
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(samples.size(), static_cast<size_t>(minutes * kFramesPerMinute / kSampleEvery));
    ASSERT_GT(wave.coins, 0) << "the layouts drop coins";

    // A pool holds at most its pre-warm (or first batch), the largest wave's need and one refill.
    // The need of a drop's pool is the tables' largest wave (drops are never returned: each one is
    // a new copy); of a shot's, an effect's or a tip's, the most copies out at once in the run.
    auto poolBound = [&](const std::string& name) {
        auto made = player.FirstMade().find(name);
        auto out = player.PeakActive().find(name);
        auto drops = waveNeed.find(name);
        int need = out == player.PeakActive().end() ? 0 : out->second;
        if (drops != waveNeed.end())
            need = std::max(need, drops->second);
        return (made == player.FirstMade().end() ? 0 : made->second) + need + VexelPoolManager::kRefillCount;
    };

    // The report: a table per simulated minute, a row every 10 s.
    std::string maps;
    for (const std::string& m : player.maps)
        maps += " " + m;
    std::printf("soak: %d min, %d levels, %d deaths, %d revives, %d retries, %d chapters passed, %d helped; played in%s\n",
                minutes, player.levels, player.deaths, player.revives, player.retries, player.chapters,
                player.helped, maps.c_str());
    std::printf("largest wave's drops: %d coins, %d diamonds, %d life, %d boxes\n", wave.coins, wave.diamonds, wave.hps,
                wave.boxes);
    for (const Sample& s : samples)
    {
        const int at = s.frame / 60;
        if ((s.frame - kSampleEvery) % kFramesPerMinute == 0)
            std::printf("minute %d\n%5s %8s %9s %6s %5s %7s %6s %6s %8s %7s  %s\n", at / 60 + 1, "m:ss", "objects",
                        "templates", "scene", "kept", "pooled", "shots", "tweens", "routines", "RSS MB",
                        "pool waiting (name count/bound)");
        std::string pools;
        for (auto& [name, n] : s.waiting)
            pools += name + " " + std::to_string(n) + "/" + std::to_string(poolBound(name)) + ", ";
        std::printf("%2d:%02d %8zu %9zu %6zu %5zu %7zu %6d %6d %8zu %7.1f  %s\n", at / 60, at % 60, s.objects,
                    s.templates, s.scene, s.kept, s.pooled, s.projectiles, s.tweens, s.routines,
                    s.resident / 1048576.0, pools.c_str());
    }
    std::printf("longest projectile flight: %.1f s\n", player.longestFlight / 60.0);

    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    EXPECT_GT(player.levels, minutes * 2) << "the loop kept playing";
    EXPECT_GT(player.revives, 0);
    EXPECT_GT(player.retries, 0);
    if (minutes >= 4)
    {
        EXPECT_TRUE(player.maps.count("Snowfield")) << "the loop went on to the second chapter";
    }
    EXPECT_LE(player.longestFlight, kMaxFlightFrames);

    // A level met again holds what it held the first time (a tenth of slack for what its fight has
    // left lying, drops and wrecks, half a second in).
    int again = 0;
    for (auto& [level, n] : player.levelObjects)
    {
        again += n.second > 0;
        EXPECT_LE(n.second, n.first + n.first / 10 + 20) << level;
    }
    if (minutes >= 4)
    {
        EXPECT_GT(again, 0) << "some level was played twice";
    }

    // Bounds: a battle of this game holds well under these.
    for (const Sample& s : samples)
    {
        SCOPED_TRACE("frame " + std::to_string(s.frame));
        EXPECT_LT(s.templates, 150000u) << "every layout and what the fights load";
        EXPECT_LT(s.objects - std::min(s.objects, s.templates), 20000u);
        EXPECT_LT(s.scene, 20000u);
        EXPECT_LT(s.kept, 500u) << "the managers and the shots and effects in flight";
        EXPECT_LT(s.projectiles, 300);
        EXPECT_LT(s.tweens, 400);
        EXPECT_LT(s.routines, 1500u);
        EXPECT_LT(s.resident, size_t{1} << 30);
        for (auto& [name, n] : s.waiting)
            EXPECT_LE(n, poolBound(name)) << name;
    }

    // Flat: from the second minute to the last, no figure's peak in the later half passes its peak
    // in the earlier half (a tenth of slack for memory, the allocator's, and for the counts, which
    // follow the level being played; the pools one refill). The objects of the scene follow the
    // layout and are held by the replay check above.
    if (minutes >= 4)
    {
        const size_t first = kFramesPerMinute / kSampleEvery;
        const size_t mid = (samples.size() + first) / 2;
        auto peak = [&](size_t from, size_t to, auto get) {
            double p = 0;
            for (size_t i = from; i < to; ++i)
                p = std::max(p, static_cast<double>(get(samples[i])));
            return p;
        };
        struct Figure
        {
            const char* name;
            double (*get)(const Sample&);
            double slack;
        };
        const Figure figures[] = {
            {"templates", [](const Sample& s) { return static_cast<double>(s.templates); }, 1.1},
            {"kept", [](const Sample& s) { return static_cast<double>(s.kept); }, 1.1},
            {"pooled", [](const Sample& s) { return static_cast<double>(s.pooled); }, 1.1},
            {"tweens", [](const Sample& s) { return static_cast<double>(s.tweens); }, 1.1},
            {"routines", [](const Sample& s) { return static_cast<double>(s.routines); }, 1.1},
            {"resident", [](const Sample& s) { return static_cast<double>(s.resident); }, 1.1},
        };
        for (const Figure& f : figures)
            EXPECT_LE(peak(mid, samples.size(), f.get), peak(first, mid, f.get) * f.slack + 20) << f.name;
        for (auto& [name, n] : samples.back().waiting)
        {
            double early = 0;
            bool seen = false;
            for (size_t i = first; i < mid; ++i)
                if (auto it = samples[i].waiting.find(name); it != samples[i].waiting.end())
                {
                    early = std::max(early, static_cast<double>(it->second));
                    seen = true;
                }
            if (seen)
            {
                EXPECT_LE(n, early + VexelPoolManager::kRefillCount) << name;
            }
        }
    }
}
} // namespace
