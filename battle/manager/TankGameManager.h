#pragma once
// TankGameManager: the battle scene's controller. Each load of "GameScene" plays one level of the
// current chapter: the scene start builds the hero from the current tank, the level from its layout
// (with its fallbacks), the hero's life carried from the previous level, both sides' unit lists and
// the path grid, and sends the level's analytics events. Each frame while the battle plays it counts
// level time, steps the hero side, tests for a loss, steps the enemies, tests for a win, feeds the
// floating stick and turns the direction arrow. Every battle part reaches it through Instance().
//
// Units are sorted into the two sides by their object's tag, "Hero" and "Enemy". A unit counts as
// attackable when beAttacked is set, and as an enemy for the win test only when its actorType is
// Emeny (neutral units and map objects never hold a level back). A loss found in a frame skips the
// win test of that frame.
//
// A run is the levels of one chapter from level 1 to the level-over popup; each level is a load of
// "GameScene", so what outlives a load is saved (life, level number, deaths, run counters). A run
// offers one revive: its first death asks, every later one ends the run. A won level opens the exit
// door and driving into it loads the next level, now and then through the lucky wheel.
//
// Half a second after a won level every drop flies to the hero and is booked into the run: diamonds
// and coins into the run counters, boxes into the chapter's fallen boxes, life pickups as heals. A
// won level moves the level number on and gives battle experience; the chapter's last level
// instead passes the chapter, unlocks the next one and may grant a tank.
//
// The HUD's own parts are not in the game yet: those calls only record their hand-over in handOvers
// and the log. The revive and level-over popups open under the HUD's root.
#include <memory>
#include <string>
#include <vector>

#include "battle/units/Tank.h"
#include "core/services/MonoSingleton.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "core/widgets/input/JoystickController.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine
{
class GridGraph;
class PathFinding;
} // namespace engine
class BaseGun;
class GameMapCtr;
class MapBox;
class MapPickup;
struct MapVO;

class TankGameManager : public MonoSingleton<TankGameManager>
{
public:
    static constexpr const char* kBgMusic = "Audio/bg_battle";
    static constexpr const char* kHomeScene = "HomeScene";
    // The battle HUD's canvas, parent of the in-battle popups.
    static constexpr const char* kHudPath = "/Canvas";
    static constexpr const char* kRewardsAudio = "Audio/collect_rewards_ingame";
    static constexpr const char* kLevelUpAudio = "Audio/aud_tanklevelup";
    static constexpr const char* kLevelUpEffect = "Effect/eff_levelup";
    // The reward type of a chapter's tank grant.
    static constexpr const char* kTankReward = "坦克";
    // The first battle's levels give exactly this much experience; later ones 8 to 11.
    static constexpr int kTutorialExp = 11;
    // Path-grid fitting: the collision diameter starts at 3 nodes (halved when set), width in nodes.
    static constexpr float kMinGridDiameter = 3;
    static constexpr int kGridWidth = 24;

    // Returns home from the level-over popup without a paid video since the last reset; lives for
    // the whole process.
    static inline int BACK_HOME_COUNT = 0;

    // --- Hand-overs to parts not in the game yet ---
    // Each adds "Name args" here and logs "battle hand-over: Name args", so scripts and tests can
    // follow the battle until those parts take over (each later part replaces its own).
    static inline std::vector<std::string> handOvers;
    static void HandOver(const std::string& call);

    // --- Set in the scene ---
    engine::Ref<engine::Transform> dirLight;
    engine::Ref<engine::GameObject> circleGunBulletPrefab;
    engine::Ref<engine::GameObject> continueFireBulletPrefab;
    engine::Ref<engine::GameObject> clearEnemyParticlePrefab;
    engine::Ref<engine::GameObject> mapCoinPrefab;
    engine::Ref<engine::GameObject> mapDiamodPrefab;
    engine::Ref<engine::GameObject> mapHpPrefab;
    std::vector<engine::Ref<engine::GameObject>> mapBoxPrefabs;
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::Camera> uiCamera;
    // In the scene a placed tank marking the start position and facing; the scene start replaces it
    // with the current tank.
    engine::Ref<Tank> leader;
    // 2: the hero's speed follows the stick's deflection (at least 0.2); else full speed once moved.
    int controlType = 1;
    // On release the hero rolls on at forward x speed x the last deflection.
    bool stopAcc = true;
    engine::Ref<JoystickController> joystick;
    engine::Ref<engine::Transform> posArrow;

    // --- Properties ---
    std::vector<engine::Ref<BaseActor>>& Hero() { return _hero; }
    std::vector<engine::Ref<BaseActor>>& Enemy() { return _enemy; }
    BaseActor* FollowDrone() const { return _followDrone.get(); }
    bool IsPlaying = true;
    engine::GameObject* Door() const { return _door.get(); }
    void SetDoor(engine::GameObject* door) { _door = engine::Ref<engine::GameObject>(door); }
    bool IsColliderDoor() const { return _onCollidDoor; }
    bool IsCompleted() const { return _isCompleted; }
    bool IsLevelPassed = false;
    int NewTankUnlockedId = 0;
    bool IsBossLevel = false;
    MapVO* CurrMapVO() const { return _mapVO; }
    engine::GameObject* Map() const { return _map.get(); }
    // The layout's map controller (waves, boss flag), or none.
    GameMapCtr* MapCtr() const;
    // The level's path grid: the first graph of the layout's path-finding component, or none.
    engine::GridGraph* Grid() const;

    // --- Queries and calls of the other battle parts ---
    // Fits the grid to the largest movable enemy and rescans it; nothing when the layout's first
    // graph is not a grid.
    void ScanGrid();
    // The nearest live, activated, searchable unit of the other side within the gun's reach, on
    // the ground plane; the leader and units that stand still need a clear line when the gun does.
    BaseActor* SearchNearEnemy(BaseActor* actor, BaseGun* gun);
    // Whether something on "Obs" or "Other" lies between the points.
    bool CheckBlock(const engine::Vector3& pos1, const engine::Vector3& pos2);
    // Puts a unit on the hero side once.
    void AddHero(BaseActor* hero);
    // Takes the stick away from the player.
    void CancelControl();

    // --- Decided levels, the door and the run ---
    // Opens the exit door (after a won level, or from the supply station and the air-drop crate);
    // once per level.
    void OpenDoor();
    // The hero touches the open door: leaves for the next level.
    void NextLv();
    // The air-drop popup's level pass: the level number moves on and the pass is booked.
    void InstantPassLevel();
    // The revive popup's answer: true brings the hero back at full life with a shield; false is a loss.
    void OnRevive(bool revive);
    // A battle level gained: the skill choice opens (not after the first-battle run's end, nor
    // without three skills to offer); the hero stops and the stick goes. The door waits while it
    // is open.
    void ShowSelectSkillPop();
    // The skill choice's closing: the door may be entered again.
    void OnSkillPopClosed();
    // Leaves the battle for a scene: the HUD's change behind the black cover (TankSceneUICtr::JumpScene).
    static void JumpScene(const std::string& scene, float delay);
    // Resets the run: special levels shown, life, counters, level 1, skills and fallen boxes.
    static void ClearTankLevelData();
    // Whether the lucky wheel opens on the way to level lv; marks the first one of a player.
    static bool RollTurntable(int lv, bool normalLevel);

    // --- Drops ---
    // Called in this order by every unit as it dies; only dead units of the enemy side drop.
    // Diamonds: one per whole step of fallDiamond (2.5 drops 3).
    void ShowMapDiamond(BaseActor* actor);
    // Coins: fallCoin of them; beyond 40 on the map an empty entry still counts (and pays).
    void ShowMapCoin(BaseActor* actor);
    // Life pickups: fallHp of them when a draw is below fallHpRate.
    void ShowMapHp(BaseActor* actor);
    // One box when a draw is below fallBoxRate; named by the chapter's box kind (1 to 4).
    void ShowMapBox(BaseActor* actor);
    static constexpr int kMaxCoinObjects = 40;
    // A run books at most this many fallen boxes.
    static constexpr int kMaxFallBoxes = 11;
    const std::vector<engine::Ref<MapPickup>>& MapDiamonds() const { return _mapDiamonds; }
    const std::vector<engine::Ref<MapPickup>>& MapCoins() const { return _mapCoins; }
    const std::vector<engine::Ref<engine::Transform>>& MapHps() const { return _mapHps; }
    const std::vector<engine::Ref<MapBox>>& MapBoxes() const { return _mapboxes; }
    // The chapter's box kind: its position in the chapter table + 1, at most 4.
    int BoxKind() const;
    // What the dropped coins are worth: the current tank's merge rate x entries / 3 (integer),
    // or the entries when the tank has no merge row.
    int CalCoin() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    template <class A> void Fields(A& a)
    {
        a("dirLight", dirLight);
        a("circleGunBulletPrefab", circleGunBulletPrefab);
        a("continueFireBulletPrefab", continueFireBulletPrefab);
        a("clearEnemyParticlePrefab", clearEnemyParticlePrefab);
        a("mapCoinPrefab", mapCoinPrefab);
        a("mapDiamodPrefab", mapDiamodPrefab);
        a("mapHpPrefab", mapHpPrefab);
        a("mapBoxPrefabs", mapBoxPrefabs);
        a("mainCamera", mainCamera);
        a("uiCamera", uiCamera);
        a("leader", leader);
        a("controlType", controlType);
        a("stopAcc", stopAcc);
        a("joystick", joystick);
        a("posArrow", posArrow);
    }

private:
    void HeroDead();
    void LevelSuccess();
    void OnDoorOpened();
    void CollectDrops();
    void LoadHero();
    // False when no layout loaded (the scene changes and the set-up stops).
    bool Init();
    void LoadDrone();
    void CreateEnemy();
    void SendLevelEvents();
    void HandleMouseDown();
    void HandleMouseMove();
    void HandleMouseUp();
    void OnJoystickMove(JoystickController* joy, const engine::Vector2& anchor);
    // False when the frame step must end at once (the leader died while steering).
    bool TouchInput();
    void UpdateArrow();
    void ShowStick(bool show);
    bool StickShown() const;

    engine::Ref<BaseActor> _followDrone;
    bool _isMouseDown = false;
    engine::Vector3 _mousePos;
    std::vector<engine::Ref<BaseActor>> _enemy;
    std::vector<engine::Ref<BaseActor>> _hero;
    bool _heroListBuilt = false;
    engine::Ref<engine::GameObject> _map;
    bool _openDoor = false;
    engine::Ref<engine::GameObject> _door;
    bool _onCollidDoor = false;
    bool _isCompleted = false;
    // The won level is an air-drop level: its drops are booked without the level's reward.
    bool _lootOnly = false;
    // The level number the layout on the field was built for (the saved one may move on during it).
    int _playedLv = 0;
    // The door's renderer, hidden once the door has sunk.
    engine::Ref<engine::Renderer> _doorRenderer;
    // The arrow's renderer, whose own material carries "_Tint".
    engine::Ref<engine::Renderer> _arrRenderer;
    MapVO* _mapVO = nullptr;
    std::vector<engine::Ref<MapPickup>> _mapDiamonds;
    std::vector<engine::Ref<MapPickup>> _mapCoins;
    std::vector<engine::Ref<MapBox>> _mapboxes;
    std::vector<engine::Ref<engine::Transform>> _mapHps;
    // Takes a drop from the pool at the dead unit's center and pops it out.
    engine::Transform* SpawnDrop(engine::GameObject* prefab, int batch, BaseActor* actor, float u);
    void BookRunCounters();
    void ChapterEnd();
    void LevelReward();
    float _levelTime = 0;
    uint64_t _joystickToken = 0;
    engine::PathFinding* PathFinder() const;
};
