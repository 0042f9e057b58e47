/*
 * Runs one battle level: it sets up hero, layout, drone and enemies at scene start, steps the
 * living units each frame, decides loss or victory, and turns a victory into loot, experience and
 * an open door. Start needs LoadHero before Init, which reads the leader's life and rebuilds the
 * hero list, and LoadDrone after both. IsPlaying switches the whole frame step, while _isCompleted
 * keeps a decided level from being decided again. A victory goes through LevelSuccess, then by
 * timer CollectDrops and OpenDoor, and finally NextLv, which loads the battle scene again. Run
 * progress is kept in GameData and TankLevelModel, so it outlasts the scene.
 */
#include "battle/manager/TankGameManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "battle/camera/CameraFollower.h"
#include "battle/map/GameMapCtr.h"
#include "battle/popups/BattlePopups.h"
#include "battle/popups/TankSkillPopCtr.h"
#include "battle/hud/TankSceneUICtr.h"
#include "battle/map/MapDrop.h"
#include "battle/units/Drone.h"
#include "battle/units/TankSkin.h"
#include "battle/weapons/BaseGun.h"
#include "core/data/GameData.h"
#include "core/data/models/DroneModel.h"
#include "core/data/models/LevelExpModel.h"
#include "core/data/models/MapModel.h"
#include "core/data/models/MergeModel.h"
#include "core/data/models/TankLevelModel.h"
#include "core/data/models/TankModel.h"
#include "core/data/models/TaskModel.h"
#include "core/data/skills/SkillModel.h"
#include "core/services/audio/AudioManager.h"
#include "core/services/pool/VexelPoolManager.h"
#include "core/services/utils/InputUtil.h"
#include "core/startup/LaunchCtr.h"
#include "core/widgets/input/JoystickController.h"
#include "core/widgets/visual/PlarShadow.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Scene.h"
#include "engine/core/Tags.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/path/GridGraph.h"
#include "engine/path/PathFinding.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialTweens.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(TankGameManager);

using namespace engine;

namespace
{
// The start-up clears the run before the first battle of a player who has not finished it.
const bool kLaunchClearsRun = [] {
    // The constant exists so that this assignment happens during static initialization, without a
    // manager having been created; the hooked function is static for the same reason.
    LaunchCtr::ClearRunHook() = &TankGameManager::ClearTankLevelData;
    return true;
}();

// Asked for every sight ray: the names are looked up again only after a layer name changed.
uint32_t BlockMask()
{
    static uint64_t revision = 0;
    static uint32_t mask = 0;
    if (uint64_t now = LayerMask::NamesRevision(); now != revision)
    {
        // The mask joins two layers, so a ray is stopped by a collider on either of them.
        // SearchNearEnemy and CheckBlock share it.
        mask = LayerMask::GetMask({"Obs", "Other"});
        revision = now;
    }
    return mask;
}

// Height is ignored: (0, 0, 0) and (3, 5, 4) are 5 apart, from sqrt(9 + 16).
float HorizontalDistance(const Vector3& a, const Vector3& b)
{
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
} // namespace

void TankGameManager::HandOver(const std::string& call)
{
    // Keeps a record of a HUD call that found no HUD, such as the door tip or the wheel, besides
    // writing it to the log.
    handOvers.push_back(call);
    Debug::Log("battle hand-over: " + call);
}

PathFinding* TankGameManager::PathFinder() const
{
    // The component is looked up again on each call, so the answer follows _map: null before Init
    // has set it, after the layout is destroyed, or when the layout has no such component.
    GameObject* map = _map.get();
    return map ? map->GetComponent<PathFinding>() : nullptr;
}

GameMapCtr* TankGameManager::MapCtr() const
{
    GameObject* map = _map.get();
    return map ? map->GetComponent<GameMapCtr>() : nullptr;
}

GridGraph* TankGameManager::Grid() const
{
    // Null passes down the chain: no layout or no path finder means no grid.
    PathFinding* finding = PathFinder();
    return finding ? finding->gridGraph() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Scene start

void TankGameManager::Awake()
{
    MonoSingleton<TankGameManager>::Awake();
    // A duplicate manager leaves before it can install the hooks below.
    if (IsDuplicate())
        return;
    // Skill takes heal and refresh the current leader, whichever tank that is by then.
    SkillModel::LeaderHook = [] () -> ISkillHero* {
        // The instance is asked for at call time and nothing is captured, so the hook may outlive
        // this manager; it answers null when there is no instance or no leader.
        TankGameManager* m = TankGameManager::Instance();
        return m ? m->leader.get() : nullptr;
    };
    // Tanks unlocked during the battle (a paid video's count) are celebrated over the HUD.
    TankModel::OpenShowcaseHook = [] (const TankModel::ShowcaseRequest& request) {
        BattlePopups::ShowUnlockNewTankPop(request.NewTankId);
    };
}

void TankGameManager::OnDestroy()
{
    // The subscribed lambda captures this, so it has to go before the manager does. A zero token
    // means Start never subscribed.
    if (JoystickController* stick = joystick.get(); stick && _joystickToken)
        stick->OnJoystickMovement.Remove(_joystickToken);
    // When another manager is the instance already, the battle light may be the one its Start set,
    // so it is left alone.
    if (Instance() == this || !Instance())
        PlarShadow::SetBattleLight(nullptr);
}

void TankGameManager::Start()
{
    SkillModel& skills = SkillModel::GetInstance();
    TankLevelModel::GetInstance();
    PlarShadow::SetBattleLight(dirLight.get());

    if (JoystickController* stick = joystick.get())
        _joystickToken = stick->OnJoystickMovement.Add(
            [this](JoystickController* joy, Vector2 anchor) { OnJoystickMove(joy, anchor); });

    if (VexelPoolManager* pool = VexelPoolManager::Instance())
    {
        // Keeps the pool through the reload between levels, so its copies serve the following
        // level too.
        DontDestroyOnLoad(pool->gameObject());
        if (mapDiamodPrefab)
            pool->Init(mapDiamodPrefab.get(), 6);
        if (mapCoinPrefab)
            pool->Init(mapCoinPrefab.get(), 20);
        // This pool and the two after it are prepared only when the run already has the skill that
        // needs them.
        if (circleGunBulletPrefab && skills.IsHasCirclegun())
            pool->Init(circleGunBulletPrefab.get(), 10);
        if (continueFireBulletPrefab && skills.IsHasBulletFire())
            pool->Init(continueFireBulletPrefab.get(), 5);
        if (clearEnemyParticlePrefab && skills.IsHasClearEnemy())
            pool->Init(clearEnemyParticlePrefab.get(), 1);
    }

    // May be null for an unknown map id; the later users of _mapVO test it and fall back on
    // TankLevelModel or a default.
    _mapVO = MapModel::GetInstance().GetMapById(GameData::CurrMap());

    if (Transform* arrow = posArrow.get())
    {
        arrow->gameObject()->SetActive(false);
        // The renderer is kept for UpdateArrow, which fades the arrow in whenever it appears.
        _arrRenderer = Ref<Renderer>(arrow->gameObject()->GetComponent<MeshRenderer>());
    }

    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayBgMusic(kBgMusic, true, true, true);
    GameData::SetHaveFightRecord(true);

    // Comes before Init, which finds this tank by its tag for the hero list and exchanges the
    // carried life with it.
    LoadHero();
    if (!Init())
    {
        // Nothing to play while the scene changes: no loss may be decided without a level.
        IsPlaying = false;
        return;
    }
    // The drone joins the list that Init has just cleared and refilled; added earlier, its entry
    // would be lost in that clearing.
    LoadDrone();
}

// Makes the leader from the current tank and its used level. At scene start there is no old tank
// and the new one stands at the origin; on a revive it takes the old one's place and rotation,
// with the height put back to 0. If the prefab cannot be loaded or has no Tank, leader stays empty
// and callers must test it.
void TankGameManager::LoadHero()
{
    Vector3 pos;
    Quaternion rot = Quaternion::identity();
    if (Tank* old = leader.get())
    {
        pos = old->transform()->position();
        rot = old->transform()->rotation();
        auto it = std::find_if(_hero.begin(), _hero.end(), [old](const Ref<BaseActor>& a) { return a.get() == old; });
        if (it != _hero.end())
            _hero.erase(it);
        // Off at once so the hero list built this frame does not see it.
        old->gameObject()->SetActive(false);
        Destroy(old->gameObject());
    }
    // Emptied before loading, so a failure below leaves no leader instead of the tank just
    // removed.
    leader = {};

    int id = GameData::CurrTank();
    int lv = GameData::GetTankUsedLevel(id);
    std::string path = TankModel::GetTankPrefabPath(id, lv);
    GameObject* prefab = Resources::Load<GameObject>(path);
    GameObject* copy = prefab ? Instantiate(prefab) : nullptr;
    Tank* tank = copy ? copy->GetComponent<Tank>() : nullptr;
    if (!tank)
    {
        Debug::LogError("TankGameManager: no hero tank at " + path);
        if (copy)
            Destroy(copy);
        return;
    }
    leader = Ref<Tank>(tank);
    tank->InitHeroValByConfig(id, lv);
    if (TankSkin* skin = copy->GetComponent<TankSkin>())
        skin->ChangeSKinByCurrTank();
    copy->transform()->SetPositionAndRotation(Vector3(pos.x, 0, pos.z), rot);
    // At scene start Init collects the tank by its tag later. On a revive nothing rebuilds the
    // list, so without this the new tank would not be stepped and Update would miss it.
    if (_heroListBuilt)
        _hero.emplace_back(tank);
    // A drone already in play was following the replaced tank. At scene start there is none yet,
    // and the cast gives null.
    if (auto* drone = dynamic_cast<Drone*>(_followDrone.get()))
        drone->SetFollowTarget(tank);
}

// Finds or loads the layout, settles the hero's life, lists the units and scans the grid. The
// layout must exist before the door, the enemies and the heroes are searched by tag. Returns false
// when no layout could be loaded; the change to the home scene has been asked for by then.
bool TankGameManager::Init()
{
    TankLevelModel& levels = TankLevelModel::GetInstance();
    // A layout already in the scene takes precedence over a drawn one, and its name sets the
    // current level number.
    if (GameObject* placed = GameObject::FindWithTag("Level"))
    {
        // Layouts are named level_variant: "5_2" plays as level 5.
        _map = Ref<GameObject>(placed);
        const std::string& name = placed->name;
        size_t digits = 0;
        while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits])))
            ++digits;
        int lv = 1;
        // "12_3" gives 12 and "0_1" is raised to 1. The six-digit limit keeps std::stoi within
        // int; a longer number, or none, takes the warning path and plays as level 1.
        if (digits > 0 && digits <= 6)
            lv = std::max(1, std::stoi(name.substr(0, digits)));
        else
            Debug::LogWarning("TankGameManager: the placed layout '" + name + "' has no level number; it plays as level 1");
        TankLevelModel::SetCurrLv(lv);
    }
    else
    {
        // The fallbacks run in order: a layout for the current level number, then the number put
        // back to 1 and drawn again, then the first level's own path when the drawn one does not
        // load.
        std::optional<std::string> path = levels.RandomLevelPath();
        if (!path || path->empty())
        {
            TankLevelModel::SetCurrLv(1);
            path = levels.RandomLevelPath();
        }
        GameObject* prefab = path && !path->empty() ? Resources::Load<GameObject>(*path) : nullptr;
        if (!prefab)
            if (std::optional<std::string> first = levels.GetFirstLevelPath())
                prefab = Resources::Load<GameObject>(*first);
        if (!prefab)
        {
            // Reloading the battle would fail the same way every time: go home instead.
            Debug::LogError("TankGameManager: no layout for " + GameData::CurrMap() + " level " +
                            std::to_string(TankLevelModel::CurrLv()) + " (" + path.value_or("none") + ")");
            TankSceneUICtr::JumpScene(kHomeScene, 0);
            return false;
        }
        GameObject* copy = Instantiate(prefab);
        // The prefab's own local scale, position and rotation are written to the copy, so the
        // layout stands as it was authored.
        copy->transform()->SetLocalScale(prefab->transform()->localScale());
        copy->transform()->SetLocalPosition(prefab->transform()->localPosition());
        copy->transform()->SetLocalRotation(prefab->transform()->localRotation());
        _map = Ref<GameObject>(copy);
    }

    // Stays empty in a layout without a door; OpenDoor then does nothing after its tutorial check.
    _door = Ref<GameObject>(GameObject::FindWithTag("Door"));

    if (Tank* hero = leader.get())
    {
        // A saved life of 0 means nothing is carried, which is what ClearTankLevelData writes, so
        // the hero's own value is saved; level 1 does the same whatever was saved. Otherwise 900
        // carried into a tank with a maximum of 600 gives 600.
        if (GameData::LifeValue() == 0 || TankLevelModel::CurrLv() == 1)
            GameData::SetLifeValue(hero->LifeVal);
        else
            // Tanks change between levels: the carried life never exceeds the new tank's maximum.
            hero->LifeVal = std::min(GameData::LifeValue(), hero->HeroLifeMax());
    }

    // Has to come before ScanGrid, which sizes the grid's collision from this list.
    CreateEnemy();
    _hero.clear();
    // An object tagged "Hero" without a BaseActor leaves an empty entry; the walks over the list
    // skip those.
    for (GameObject* go : GameObject::FindGameObjectsWithTag("Hero"))
        _hero.emplace_back(go->GetComponent<BaseActor>());
    // From here on LoadHero must add its tank to the list itself.
    _heroListBuilt = true;

    if (GameMapCtr* ctr = MapCtr())
    {
        IsBossLevel = ctr->isBossLevel;
        if (IsBossLevel)
            if (TankSceneUICtr* hud = TankSceneUICtr::Instance())
                hud->ShowBossLevelTip();
    }

    // The grid is fitted to the level's units before its only scan.
    if (PathFinding* finding = PathFinder())
    {
        finding->scanOnStartup = false;
        finding->finder().scanOnStartup = false;
    }
    ScanGrid();

    // Remembers which level is on the field, because the current level number can move on before
    // LevelSuccess runs.
    _playedLv = TankLevelModel::CurrLv();
    SendLevelEvents();
    return true;
}

void TankGameManager::SendLevelEvents()
{
    TankLevelModel& levels = TankLevelModel::GetInstance();
    const TankLevelVO* row = levels.GetCurrentLevelVO();
    // A supply level played as its special kind repeats the level number, so it is not reported as
    // another play of that level.
    if (!levels.IsNormalLv && row && row->type == LevelType::Supply)
        return;
    std::string map = GameData::CurrMap();
    std::string level = std::to_string(TankLevelModel::CurrLv());
    // Until the tutorial run is completed a guide event is sent as well: map "2" at level 3 sends
    // "guide_2_3", then "play_level" with "2_3", then "play_2_3".
    if (!GameData::Guide_TankLevel_IsCompleted())
        InternalSDK::LogEventWithName("guide_" + map + "_" + level);
    InternalSDK::LogEventWithName("play_level", {{"map_id_lv", map + "_" + level}, {"mapId", map}});
    InternalSDK::LogEventWithName("play_" + map + "_" + level);
}

// Adds the player's drone when one is chosen. An id of 0 or less means none; a missing prefab or
// component is logged and the battle goes on without a drone.
void TankGameManager::LoadDrone()
{
    int id = GameData::CurrDrone();
    if (id <= 0)
        return;
    std::string path = DroneModel::GetDronePrefabPath(id);
    GameObject* prefab = Resources::Load<GameObject>(path);
    if (!prefab)
    {
        Debug::LogWarning("TankGameManager: no drone at " + path);
        return;
    }
    GameObject* copy = Instantiate(prefab);
    auto* drone = copy->GetComponent<Drone>();
    if (!drone)
    {
        Debug::LogWarning("TankGameManager: the drone at " + path + " has no Drone");
        Destroy(copy);
        return;
    }
    _followDrone = Ref<BaseActor>(drone);
    drone->SetFollowTarget(leader.get());
    // The drone starts one unit along x from the hero, not at the spot where its prefab puts it.
    if (Tank* hero = leader.get())
        copy->transform()->SetPosition(hero->transform()->position() + Vector3(1, 0, 0));
    // Being in the hero list is what makes Update step the drone.
    _hero.push_back(_followDrone);
    drone->InitValByConfig(id, GameData::GetDroneUsedLevel(id));
}

// Rebuilds the list from the scene at the start and after each new wave. The dead are left out, so
// fallen units of an earlier wave do not pile up in it.
void TankGameManager::CreateEnemy()
{
    _enemy.clear();
    for (GameObject* go : GameObject::FindGameObjectsWithTag("Enemy"))
        if (BaseActor* a = go->GetComponent<BaseActor>(); a && !a->IsDead)
            _enemy.emplace_back(a);
}

void TankGameManager::ScanGrid()
{
    PathFinding* finding = PathFinder();
    GridGraph* grid = finding ? finding->gridGraph() : nullptr;
    if (!grid)
        return;
    float d = kMinGridDiameter;
    for (auto& e : _enemy)
        if (BaseActor* a = e.get(); a && a->canMove)
            if (Collider* c = a->GetComponent<Collider>())
                d = std::max(d, 4 * c->bounds().extents.x * 2);
    grid->collision.diameter = d * 0.5f;
    grid->width = kGridWidth;
    // The layout was placed in this same frame; the physics world must take over the new
    // transforms before the scan tests for obstacles.
    Physics::SyncTransforms();
    finding->Scan();
}

// ---------------------------------------------------------------------------------------------
// Frame step

void TankGameManager::Update()
{
    // While this is off nothing is stepped: no unit moves, no level time is counted and no touch
    // is read.
    if (!IsPlaying)
    {
        if (Transform* arrow = posArrow.get())
            arrow->gameObject()->SetActive(false);
        return;
    }
    if (!_isCompleted)
    {
        _levelTime += Time::deltaTime();
        // Whole seconds go to the saved run and the rest stays here: 0.98 plus a frame of 0.05
        // saves one second and keeps 0.03.
        if (_levelTime >= 1)
        {
            GameData::SetLevelTime(GameData::LevelTime() + 1);
            _levelTime -= 1;
        }
    }

    // Units may join either list during a walk (captures, spawners): those are stepped too.
    bool heroLeft = false;
    // Walked by index with the size read anew on each pass, because a unit joining the vector can
    // move its storage and would invalidate iterators.
    for (size_t i = 0; i < _hero.size(); ++i)
    {
        BaseActor* a = _hero[i].get();
        if (!a || a->IsDead || !a->gameObject()->activeInHierarchy())
            continue;
        // A unit made this frame has its first-frame step before its first own step.
        if (a->HasStarted())
            a->OnUpdate();
        // The reference is read again because the unit's own step may have destroyed it. A unit
        // that has not started yet still counts as present.
        if ((a = _hero[i].get()) && a->beAttacked)
            heroLeft = true;
    }
    Tank* hero = leader.get();
    // The level is lost when no attackable unit is left on the hero side, or when the leader is
    // gone even though others still stand. A level already won cannot be lost here.
    if (!_isCompleted && (!heroLeft || !hero || hero->IsDead))
    {
        _isCompleted = true;
        HeroDead();
    }

    // Enemies are still stepped in the frame of a loss. _isCompleted, set above, keeps that frame
    // from also counting as a victory, so a loss comes first when both sides fall together.
    bool enemyLeft = false;
    for (size_t i = 0; i < _enemy.size(); ++i)
    {
        BaseActor* a = _enemy[i].get();
        if (!a || a->IsDead || !a->gameObject()->activeInHierarchy())
            continue;
        if (a->HasStarted())
            a->OnUpdate();
        // Units of another actor type in this list are stepped but do not hold the level open.
        if ((a = _enemy[i].get()) && a->beAttacked && a->actorType == ActorType::Emeny)
            enemyLeft = true;
    }
    // The next wave, when the layout's map controller has one left; otherwise the level is won.
    if (!_isCompleted && !enemyLeft)
    {
        GameMapCtr* ctr = MapCtr();
        // A layout without a map controller has a single wave. When ShowNextEnemies returns true,
        // the list is collected again below.
        if (!ctr || !ctr->ShowNextEnemies())
        {
            _isCompleted = true;
            LevelSuccess();
        }
        else
            CreateEnemy();
    }

    // Once the hero has reached the door the touch is no longer read, but the arrow is still
    // updated. Otherwise a false from TouchInput, for a hero lost during a drag, skips the arrow
    // for this frame.
    if (!_onCollidDoor && !TouchInput())
        return;
    UpdateArrow();
}

// Turns press, hold and release into stick handling. A press that begins on the UI hides the
// stick, so holding it afterwards does nothing.
bool TankGameManager::TouchInput()
{
    if (Input::GetMouseButtonDown(0))
    {
        if (InputUtil::CheckMouseOnUI())
            ShowStick(false);
        else
            HandleMouseDown();
    }
    else if (Input::GetMouseButton(0))
    {
        if (StickShown())
        {
            Tank* hero = leader.get();
            if (!hero || hero->IsDead)
            {
                HandleMouseUp();
                return false;
            }
            // The stick can be on screen without a drag under way; the drag then begins at the
            // current pointer position.
            if (!_isMouseDown)
                HandleMouseDown();
            HandleMouseMove();
        }
    }
    else if (Input::GetMouseButtonUp(0))
    {
        if (!InputUtil::CheckMouseOnUI())
            HandleMouseUp();
        _isMouseDown = false;
        ShowStick(false);
    }
    return true;
}

void TankGameManager::ShowStick(bool show)
{
    if (JoystickController* stick = joystick.get())
        stick->gameObject()->SetActive(show);
}

bool TankGameManager::StickShown() const
{
    JoystickController* stick = joystick.get();
    return stick && stick->gameObject()->activeSelf();
}

// Begins a drag: the stick jumps to the pointer, with its handle centred, and takes its first
// reading at once. Without a living hero nothing happens.
void TankGameManager::HandleMouseDown()
{
    Tank* hero = leader.get();
    if (!hero || hero->IsDead)
        return;
    _isMouseDown = true;
    _mousePos = Input::mousePosition();
    JoystickController* stick = joystick.get();
    if (!stick)
        return;
    ShowStick(true);
    // The last sibling is drawn over the others in its canvas.
    stick->transform()->SetAsLastSibling();
    auto* parent = dynamic_cast<RectTransform*>(stick->transform()->parent());
    Vector2 local;
    // The screen point has to be expressed in the parent's own coordinates before it can be a
    // local position. If that fails, the stick appears where it last was. Its depth is kept either
    // way.
    if (parent && RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, Vector2(_mousePos.x, _mousePos.y),
                                                                           uiCamera.get(), local))
    {
        Vector3 p = stick->transform()->localPosition();
        stick->transform()->SetLocalPosition(Vector3(local.x, local.y, p.z));
        if (RectTransform* handle = stick->handle.get())
            handle->SetAnchoredPosition(Vector2::zero());
        stick->UpdateHandler(_mousePos, uiCamera.get());
    }
}

void TankGameManager::HandleMouseMove()
{
    if (_isMouseDown)
        if (JoystickController* stick = joystick.get())
            stick->UpdateHandler(Input::mousePosition(), uiCamera.get());
}

void TankGameManager::HandleMouseUp()
{
    // Does nothing without a drag, and leaves the flag set; the release branch and CancelControl
    // clear it after the call.
    if (!_isMouseDown)
        return;
    if (Tank* hero = leader.get())
    {
        hero->Stand();
        hero->OnJoystickEnd();
    }
}

void TankGameManager::OnJoystickMove(JoystickController* /*joy*/, const Vector2& anchor)
{
    // The leader is read on each event, so after a revive the stick drives the new tank without
    // subscribing again.
    if (Tank* hero = leader.get())
        hero->UpdateByJoystick(anchor);
}

void TankGameManager::CancelControl()
{
    // The hero is stopped while _isMouseDown is still set, because HandleMouseUp returns at once
    // when it is not.
    HandleMouseUp();
    _isMouseDown = false;
    ShowStick(false);
}

void TankGameManager::UpdateArrow()
{
    Transform* arrow = posArrow.get();
    if (!arrow)
        return;
    // Read before SetActive changes it, so the fade at the end runs when the arrow appears and not
    // on every frame of the drag.
    bool wasVisible = arrow->gameObject()->activeSelf();
    bool visible = StickShown() && Input::GetMouseButton(0);
    arrow->gameObject()->SetActive(visible);
    if (!visible)
        return;
    Tank* hero = leader.get();
    JoystickController* stick = joystick.get();
    if (!hero || !stick)
        return;
    Vector2 c = stick->Coordinates();
    float o = 10;
    if (CameraFollower* rig = CameraFollower::Instance())
        if (Camera* cam = rig->WorldCamera())
            o = cam->orthographicSize();
    // The offset grows with the camera's view: size 7.57 gives 0.18, so a stick pushed to (1, 0)
    // puts the arrow 1.8 units from the hero. The cap of 0.25 is reached at about 10.5; the
    // default size of 10 gives about 0.24.
    float s = std::min(o / 7.57f * 0.18f, 0.25f);
    Vector3 v = Vector3(10 * c.x, 0, 10 * c.y) * s;
    Vector3 h = hero->transform()->position();
    // The small height keeps the arrow just above a ground at 0.
    arrow->SetPosition(Vector3(h.x, 0.02f, h.z) + v);
    // A centred stick gives a zero vector, which has no direction to look along; the last rotation
    // stays.
    if (v.magnitude() > 0)
        arrow->SetLocalRotation(Quaternion::LookRotation(v, arrow->up()));
    if (!wasVisible)
        if (Renderer* r = _arrRenderer.get())
        {
            // A fade still running from the previous appearance would fight with the new one, so
            // it is stopped before the alpha is put back to 0.
            KillTweensOf(r);
            r->material()->SetColor("_Tint", Color(1, 1, 1, 0));
            TweenMaterialFade(r, "_Tint", 1, 0.7f);
        }
}

// ---------------------------------------------------------------------------------------------
// Queries

BaseActor* TankGameManager::SearchNearEnemy(BaseActor* actor, BaseGun* gun)
{
    if (!actor || !gun)
        return nullptr;
    // The side is chosen by the searcher's own tag: a unit tagged "Enemy" looks through the
    // heroes, anyone else through the enemies.
    auto& candidates = actor->gameObject()->CompareTag("Enemy") ? _hero : _enemy;
    Vector3 from = actor->transform()->position();
    Vector3 eye = actor->CenterPosition();
    float r = gun->RealAttackFar();
    // A unit that moves may look beyond its gun: with a reach of 6 and a search radius of 10 it
    // looks out to 10. The unit returned can therefore still be out of firing range.
    if (actor->canMove)
        r = std::max(r, actor->searchRadius);
    // Sight is tested for the leader and for units that cannot move, and then only if the gun asks
    // for it. Other movers can be given a target behind an obstacle.
    bool needSight = (actor == leader.get() || !actor->canMove) && gun->SearchBlock();
    uint32_t mask = needSight ? BlockMask() : 0;

    BaseActor* best = nullptr;
    float bestD = Physics::kInfinity;
    for (auto& c : candidates)
    {
        BaseActor* a = c.get();
        if (!a || a->IsDead || !a->IsActorActived || !a->CanBeSearch || !a->gameObject()->activeInHierarchy())
            continue;
        Vector3 target = a->CenterPosition();
        float d = HorizontalDistance(from, target);
        // Distance is tested before the ray, so rays are cast just for candidates that would
        // become the new best. Of two at equal distance the one earlier in the list is kept.
        // Targets nearer than attackNear are refused.
        if (!(d < bestD) || d > r || d < gun->attackNear)
            continue;
        if (needSight && d > 0)
        {
            // The ray runs level at the searcher's centre height. A target straight above or below
            // leaves no direction to normalise and counts as visible.
            Vector3 dir(target.x - eye.x, 0, target.z - eye.z);
            if (dir.magnitude() > 0 && Physics::Raycast(eye, dir.normalized(), d, mask))
                continue;
        }
        best = a;
        bestD = d;
    }
    return best;
}

// True when something on the blocking layers lies between the two points. Unlike the search above
// it follows the full line, height included; two equal points are never blocked.
bool TankGameManager::CheckBlock(const Vector3& pos1, const Vector3& pos2)
{
    Vector3 dir = pos2 - pos1;
    float len = dir.magnitude();
    if (len <= 0)
        return false;
    return Physics::Raycast(pos1, dir / len, len, BlockMask());
}

void TankGameManager::AddHero(BaseActor* hero)
{
    if (!hero)
        return;
    // A unit listed twice would be stepped twice in a frame.
    for (auto& h : _hero)
        if (h.get() == hero)
            return;
    _hero.emplace_back(hero);
}

// ---------------------------------------------------------------------------------------------
// Decided levels, the door and the run

void TankGameManager::HeroDead()
{
    std::string map = GameData::CurrMap();
    std::string level = std::to_string(TankLevelModel::CurrLv());
    int tank = GameData::CurrTank();
    std::string tankLv = std::to_string(tank) + "_" + std::to_string(GameData::GetTankUsedLevel(tank));
    InternalSDK::LogEventWithName("herodead_" + map + "_" + level, {{"tank_id_lv", tankLv}});
    InternalSDK::LogEventWithName("herodead", {{"tank_id_lv", tankLv}, {"map_lv", map + "_" + level}});

    // The living enemies are told before IsPlaying goes off, since Update stops stepping them
    // after this frame.
    for (auto& e : _enemy)
        if (BaseActor* a = e.get(); a && !a->IsDead && a->gameObject()->activeInHierarchy())
            a->LeaderDead();
    IsPlaying = false;
    // The first death raises the saved count from 0 to 1 and brings the revive offer; the next
    // makes it 2 and goes straight to the level-over popup. ClearTankLevelData sets it back to 0.
    GameData::SetLevelDeadCount(GameData::LevelDeadCount() + 1);
    // One revive offer per run, even across levels: the deaths are counted in the saved run.
    if (GameData::LevelDeadCount() >= 2)
    {
        BattlePopups::ShowOverPop(false);
        return;
    }
    // The popup may answer after the scene has changed, so the callback holds a checked reference
    // and not a bare pointer.
    Ref<TankGameManager> self(this);
    BattlePopups::ShowRevivePop(
        [self](bool revive)
        {
            if (TankGameManager* m = self.get())
                m->OnRevive(revive);
        });
}

void TankGameManager::OnRevive(bool revive)
{
    if (!revive)
    {
        BattlePopups::ShowOverPop(false);
        return;
    }
    // Both flags go back so that Update steps the units again and can decide the level anew.
    IsPlaying = true;
    _isCompleted = false;
    Tank* dead = leader.get();
    // The old tank's maximum is read before LoadHero destroys it; afterwards the pointer is just
    // compared with null. The new tank starts with that full life, or with its own maximum if
    // there was no old one.
    float life = dead ? dead->HeroLifeMax() : 0;
    LoadHero();
    Tank* hero = leader.get();
    // With no new tank the next Update finds no leader and decides the level lost again; the death
    // count is then at least 2, so no second offer follows.
    if (!hero)
        return;
    hero->Revive();
    if (!dead)
        life = hero->HeroLifeMax();
    hero->LifeVal = life;
    GameData::SetLifeValue(life);
}

void TankGameManager::LevelSuccess()
{
    IsLevelPassed = true;
    TankLevelModel& levels = TankLevelModel::GetInstance();
    // The row of the level on the field: an air drop's crate reached before the last enemy fell has
    // moved the level number on already, and the next row must not pass this level a second time.
    const TankLevelVO* row = _playedLv >= 1 && _playedLv <= static_cast<int>(levels.AllLevels.size())
                                 ? &levels.AllLevels[_playedLv - 1]
                                 : levels.GetCurrentLevelVO();
    // Rows are numbered from 1, so level 5 is AllLevels[4]. With no row at all the level counts as
    // a normal one.
    LevelType type = row ? row->type : LevelType::Normal;
    // A supply level drawn special repeats its level number: its station opens the door.
    if (type == LevelType::Supply && !levels.IsNormalLv)
    {
        GameData::SaveShowedLevel(LevelType::Supply);
        return;
    }
    // An air-drop level ends through its crate, whose popup passes the level. The loot its enemies
    // left is still collected and booked (the stick stays: the hero must reach the crate).
    if (type == LevelType::AirDrop)
    {
        GameData::SaveShowedLevel(LevelType::AirDrop);
        // Tells CollectDrops to book the loot without moving the level on or giving experience.
        _lootOnly = true;
        Invoke("CollectDrops", [this] { CollectDrops(); }, 0.5f);
        return;
    }
    // Update keeps running after a victory, so the drag in progress is ended here and the hero
    // stops.
    CancelControl();
    Invoke("CollectDrops", [this] { CollectDrops(); }, 0.5f);
    // Whether the chapter is finished is asked now, before CollectDrops raises the level number
    // half a second later. OpenDoor comes after that and sees the raised number. After the last
    // level no door opens: ChapterEnd shows the closing popup.
    if (!levels.IsAllLevelPass())
        Invoke("OpenDoor", [this] { OpenDoor(); }, 1.0f);
}

// Sends what still lies on the map to the hero, then books the whole level. A pickup already taken
// is an empty reference here but still counts, because the booking goes by the size of the lists.
void TankGameManager::CollectDrops()
{
    for (auto& d : _mapDiamonds)
        if (MapPickup* p = d.get())
            p->SetMoveToHero(true);
    for (auto& c : _mapCoins)
        if (MapPickup* p = c.get())
            p->SetMoveToHero(true);
    Tank* hero = leader.get();
    // The tips are spaced by position in the list, taken pickups included.
    for (size_t i = 0; i < _mapHps.size(); ++i)
        if (Transform* t = _mapHps[i].get())
        {
            if (MapHp* hp = t->GetComponent<MapHp>())
                hp->SetMoveToHero(true);
            // Healing tips are delayed by 0, 0.1, 0.2 seconds and so on.
            if (hero)
                hero->HeroRecoverHp(static_cast<float>(i) * 0.1f);
        }
    std::string map = GameData::CurrMap();
    std::vector<int> ids = GameData::GetFallBoxes(map);
    for (auto& b : _mapboxes)
        if (MapBox* box = b.get())
        {
            box->SetMoveToHero(true);
            // The kind is read back from the object's name, where ShowMapBox wrote it: "3" is
            // saved as 3. Once kMaxFallBoxes are stored for the map, further boxes still fly to
            // the hero but are not saved.
            if (static_cast<int>(ids.size()) < kMaxFallBoxes)
                ids.push_back(std::atoi(box->gameObject()->name.c_str()));
        }
    GameData::SaveFallBox(map, ids);

    // On an air-drop level the crate's popup moves the level on (perhaps already has): here only
    // the loot is booked.
    if (_lootOnly)
        BookRunCounters();
    else if (TankLevelModel::GetInstance().IsAllLevelPass())
        ChapterEnd();
    else
        LevelReward();

    // Cleared last, because BookRunCounters in each of the branches above counts these lists.
    _mapDiamonds.clear();
    _mapCoins.clear();
    _mapHps.clear();
    _mapboxes.clear();
}

// The level's coins after the current tank's rate: 10 coins at a rate of 4 give 40 / 3, cut to 13.
// The product is taken in 64 bits so that a large rate cannot overflow it. Without a merge row a
// coin is worth one.
int TankGameManager::CalCoin() const
{
    int n = static_cast<int>(_mapCoins.size());
    int tank = GameData::CurrTank();
    if (const MergeVO* row = MergeModel::GetInstance().GetMerge(tank, GameData::GetTankUsedLevel(tank)))
        return static_cast<int>(static_cast<int64_t>(row->rate) * n / 3);
    return n;
}

void TankGameManager::BookRunCounters()
{
    // Adds the level's loot to the run's saved totals. It must run once per level, while the lists
    // are still full; CollectDrops takes just one of the branches that lead here.
    GameData::SetLevelDimaond(GameData::LevelDimaond() + static_cast<int>(_mapDiamonds.size()));
    GameData::SetLevelCoin(GameData::LevelCoin() + CalCoin());
}

void TankGameManager::ChapterEnd()
{
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlaySoundEffect(kRewardsAudio, 1, 0, true);
    // Booked before the popup opens, so the run's totals already include this level.
    BookRunCounters();
    BattlePopups::ShowOverPop(true);

    MapModel& maps = MapModel::GetInstance();
    std::string id = _mapVO ? _mapVO->id : TankLevelModel::CurrentChapterId();
    // Unlocks belong to the first time a chapter is passed; playing it again skips them but still
    // counts for the tasks below.
    if (!GameData::IsMapPassed(id))
    {
        GameData::SaveMapPassed(id);
        if (maps.IsPrevMapsPassed(id))
        {
            // The last chapter has no successor: nothing to unlock.
            for (const MapVO& next : maps.AllMaps)
                if (next.prev_id == id)
                {
                    GameData::SetHasNewChapterUnlocked(next.id);
                    break;
                }
            const std::vector<MapBoxVO*>* boxes = _mapVO ? &maps.Boxes(*_mapVO) : nullptr;
            // The tank comes from the chapter's last box, and only if that box's first reward is
            // of the tank kind.
            if (boxes && !boxes->empty() && boxes->back())
            {
                const std::vector<MapRewardVO*>& rewards = maps.Rewards(*boxes->back());
                if (!rewards.empty() && rewards.front() && rewards.front()->type == kTankReward)
                {
                    NewTankUnlockedId = rewards.front()->type_id;
                    // Granted here, once, so the tank stays the player's whatever happens to the popup.
                    GameData::SaveTankUnlock(NewTankUnlockedId);
                }
            }
        }
    }

    TaskModel& tasks = TaskModel::GetInstance();
    // The level number is not raised at the end of a chapter, so the chapter's full level count is
    // reported; without a map row the current number stands in.
    tasks.UpdateTaskCount(TaskType::PassLevelOnce, _mapVO ? _mapVO->totalLevel : TankLevelModel::CurrLv());
    tasks.AddTaskCount(TaskType::PassLevel, 1);
}

void TankGameManager::LevelReward()
{
    // The number moves on first, so the skill choice and the door, which both test it, see the
    // level to come.
    int lv = TankLevelModel::CurrLv() + 1;
    TankLevelModel::SetCurrLv(lv);
    TaskModel& tasks = TaskModel::GetInstance();
    tasks.UpdateTaskCount(TaskType::PassLevelOnce, lv);
    tasks.AddTaskCount(TaskType::PassLevel, 1);

    LevelExpModel& exp = LevelExpModel::GetInstance();
    // The threshold is taken before the gain is added: at experience level 2 it is the amount for
    // level 3. Reaching it exactly counts as a level-up.
    int need = exp.GetExpByLevel(exp.GetLevelByExp(GameData::LevelExp()) + 1);
    // A level played as its special kind gives none; the first battle gives a fixed amount.
    if (TankLevelModel::GetInstance().IsNormalLv)
        GameData::SetLevelExp(GameData::LevelExp() +
                              (GameData::Guide_TankLevel_IsCompleted() ? Random::Range(8, 12) : kTutorialExp));
    BookRunCounters();

    AudioManager* audio = AudioManager::Instance();
    if (GameData::LevelExp() < need)
    {
        // After the first level a player who has not completed the merge guide gets a skill choice
        // even without a level-up.
        if (!GameData::Guide_TankMerge_IsCompleted() && lv == 2)
            ShowSelectSkillPop();
        if (audio)
            audio->PlaySoundEffect(kRewardsAudio, 1, 0, true);
        if (TankSceneUICtr* hud = TankSceneUICtr::Instance())
            hud->UpdateExpBar(true);
        return;
    }
    // One level-up per reward, however many levels the gain crosses.
    if (audio)
        audio->PlaySoundEffect(kLevelUpAudio, 1, 0, true);
    if (TankSceneUICtr* hud = TankSceneUICtr::Instance())
        if (MyProgressBar* bar = hud->expBar.get())
        {
            // The bar's animation can finish after the HUD is gone, so both are held by checked
            // references.
            Ref<TankSceneUICtr> hudRef(hud);
            Ref<MyProgressBar> barRef(bar);
            // The bar fills to its end, drops to empty, and then counts up to the new level's
            // share, so a level-up does not look like the bar running backwards.
            bar->TweeenProgress(1, [hudRef, barRef] {
                if (MyProgressBar* b = barRef.get())
                    b->InitProgress(0);
                if (TankSceneUICtr* h = hudRef.get())
                    h->UpdateExpBar(true);
            });
        }
    if (GameObject* prefab = Resources::Load<GameObject>(kLevelUpEffect))
    {
        GameObject* effect = Instantiate(prefab);
        if (Tank* hero = leader.get())
            effect->transform()->SetPosition(hero->transform()->position());
        effect->transform()->SetLocalScale(prefab->transform()->localScale() * 0.8f);
        Destroy(effect, 3);
    }
    else
        Debug::LogWarning(std::string("TankGameManager: no level-up effect at ") + kLevelUpEffect);
    // The choice opens at once, while the bar and the effect are still playing.
    ShowSelectSkillPop();
}

void TankGameManager::OpenDoor()
{
    // The first-battle run ends after its third level (the level number has moved on to 4).
    if (TankLevelModel::CurrLv() >= 4 && !GameData::Guide_TankLevel_IsCompleted())
    {
        IsLevelPassed = false;
        BattlePopups::ShowOverPop(true);
        return;
    }
    GameObject* door = _door.get();
    // Without a door there is nothing to open, and a second call must not move the door again.
    if (!door || _openDoor)
        return;
    _openDoor = true;

    std::string effectPath = TankLevelModel::CurrentChapterId() + "/DoorEffect";
    GameObject* effectPrefab = Resources::Load<GameObject>(effectPath);
    GameObject* effect = effectPrefab ? Instantiate(effectPrefab) : nullptr;
    if (!effectPrefab)
        Debug::LogWarning("TankGameManager: no door effect at " + effectPath);

    // Looked up from the whole door before _door is pointed at the gate below; OnDoorOpened hides
    // it when the move ends.
    _doorRenderer = Ref<Renderer>(door->GetComponentInChildren<Renderer>());

    Transform* t = door->transform();
    // The door sinks 3 units in one second.
    TweenMove(t, t->position() - Vector3(0, 3, 0), 1.0f).OnComplete([this] { OnDoorOpened(); });

    if (BoxCollider* box = door->GetComponentInChildren<BoxCollider>())
    {
        // Narrower than the gate so the hero has to drive through its middle.
        Vector3 size = box->size();
        box->SetSize(Vector3(size.x * 0.4f, size.y, size.z));
        // A trigger does not block movement, so the hero can drive into it. A gate 5 wide leaves a
        // contact zone 2 wide.
        box->SetIsTrigger(true);
    }

    if (t->childCount() > 0)
    {
        Transform* gate = t->GetChild(0);
        // From here _door is the first child, if there is one, and the effect below is placed at
        // the gate instead of at the door's root.
        _door = Ref<GameObject>(gate->gameObject());
        TweenMove(gate, gate->position() + Vector3(0, 2, 0), 1.5f);
    }
    if (effect)
    {
        effect->transform()->SetPosition(_door->transform()->position());
        effect->transform()->SetLocalScale(effectPrefab->transform()->localScale());
        effect->transform()->SetLocalRotation(effectPrefab->transform()->localRotation());
    }
    if (TankSceneUICtr* hud = TankSceneUICtr::Instance())
        hud->ShowGoDoorTip();
    else
        HandOver("ShowGoDoorTip");
}

void TankGameManager::OnDoorOpened()
{
    if (Renderer* r = _doorRenderer.get())
        r->SetEnabled(false);
    // The hero may have touched the door while it was still sinking and been held back; the change
    // of level is tried again. If it has already begun, NextLv stops at IsPlaying.
    if (_onCollidDoor)
        NextLv();
}

// Decides whether a wheel comes before the next level. After the player's first wheel it takes a
// normal level from 3 to 17, no wheel shown yet in this run, and a one in ten draw, which is made
// last. Before that, level 6 brings it and any other level does not.
bool TankGameManager::RollTurntable(int lv, bool normalLevel)
{
    if (GameData::Guide_Turntable_IsCompleted())
        return normalLevel && lv >= 3 && lv <= 17 && !GameData::IsShowLevel(LevelType::Turntable) &&
               Random::value() < 0.1f;
    // A player's first wheel comes at level 6 whatever the draw.
    if (lv == 6)
    {
        GameData::SetGuide_Turntable_IsCompleted(true);
        return true;
    }
    return false;
}

void TankGameManager::NextLv()
{
    if (!_openDoor)
        return;
    // The contact is recorded even when leaving is refused just below, which is how OnDoorOpened
    // knows to try again.
    if (_isCompleted)
        _onCollidDoor = true;
    // The skill choice's closing lets the door be entered again.
    if (!IsPlaying || TankSkillPopCtr::Instance())
        return;
    // The next scene's Init reads this value, so the hero enters the next level with the life left
    // here.
    if (Tank* hero = leader.get())
        GameData::SetLifeValue(hero->LifeVal);
    // Switched off before the jump, so another contact with the door cannot ask for a second one.
    IsPlaying = false;
    int lv = TankLevelModel::CurrLv();
    if (RollTurntable(lv, TankLevelModel::GetInstance().IsNormalLv))
    {
        // With a wheel the jump waits until it closes; without a HUD to show it, the jump is made
        // at once.
        auto next = [] { TankSceneUICtr::JumpScene("GameScene", 0); };
        if (TankSceneUICtr* hud = TankSceneUICtr::Instance())
            hud->ShowTurntablePop(next);
        else
        {
            HandOver("ShowTurntablePop");
            next();
        }
        return;
    }
    TankSceneUICtr::JumpScene("GameScene", 0);
}


void TankGameManager::JumpScene(const std::string& scene, float delay)
{
    TankSceneUICtr::JumpScene(scene, delay);
}

// Moves the run on by one level without loot or experience: at level 5 the number becomes 6, and 5
// is saved as the map's best if the earlier best was lower.
void TankGameManager::InstantPassLevel()
{
    int lv = TankLevelModel::CurrLv();
    TankLevelModel::SetCurrLv(lv + 1);
    TaskModel& tasks = TaskModel::GetInstance();
    tasks.UpdateTaskCount(TaskType::PassLevelOnce, lv + 1);
    tasks.AddTaskCount(TaskType::PassLevel, 1);
    std::string map = GameData::CurrMap();
    if (GameData::GetMapMaxLevel(map) < lv)
        GameData::SaveMapMaxLevel(map, lv);
}

void TankGameManager::ShowSelectSkillPop()
{
    // The tutorial run ends at this number; OpenDoor then shows the closing popup, so no skill
    // choice is opened in front of it.
    if (TankLevelModel::CurrLv() >= 4 && !GameData::Guide_TankLevel_IsCompleted())
        return;
    if (!SkillModel::GetInstance().HasEnabledSkill())
        return;
    TankSkillPopCtr* pop = BattlePopups::ShowSkillSelectPop();
    if (!pop)
        return;
    // The popup can outlive this manager, so the callback checks its reference before using it.
    pop->OnClosed = [self = Ref<TankGameManager>(this)]
    {
        if (self)
            self->OnSkillPopClosed();
    };
    if (Tank* hero = leader.get())
        if (hero->RB)
            hero->RB->SetVelocity(Vector3::zero());
    _isMouseDown = false;
    ShowStick(false);
}

void TankGameManager::OnSkillPopClosed()
{
    // With the contact forgotten Update reads the touch again, and the hero can drive into the
    // door anew.
    _onCollidDoor = false;
    if (Tank* hero = leader.get())
        if (hero->RB)
            hero->RB->SetVelocity(Vector3::zero());
}

// Puts the saved run back to its beginning. It uses no manager, so it can also be called from the
// start-up hook.
void TankGameManager::ClearTankLevelData()
{
    GameData::ClearLevelCount(LevelType::Supply);
    GameData::ClearLevelCount(LevelType::Turntable);
    GameData::ClearLevelCount(LevelType::AirDrop);
    GameData::SetHaveFightRecord(false);
    // 0 makes the next Init start with the hero's own life.
    GameData::SetLifeValue(0);
    GameData::SetLevelExp(0);
    GameData::SetLevelDimaond(0);
    GameData::SetLevelCoin(0);
    GameData::SetLevelTime(0);
    GameData::SetLevelDeadCount(0);
    GameData::SetLevelSkillGetAllCount(0);
    TankLevelModel::SetCurrLv(1);
    SkillModel::GetInstance().Clear();
    Tank::ClearSkills();
    // Applies to the current map; boxes saved for other maps are kept.
    GameData::ClearFallBox(GameData::CurrMap());
}

int TankGameManager::BoxKind() const
{
    // Map index 0 gives kind 1, and index 3 and above give kind 4. Without a map row it is 1.
    return std::clamp((_mapVO ? _mapVO->_mapIndex : 0) + 1, 1, 4);
}

// Takes a drop from the pool, scatters it around the fallen unit and throws it upwards with
// strength u. Returns null without a pool, a prefab or a free copy, and callers must test for
// that.
Transform* TankGameManager::SpawnDrop(GameObject* prefab, int batch, BaseActor* actor, float u)
{
    VexelPoolManager* pool = VexelPoolManager::Instance();
    Transform* t = pool && prefab ? pool->Get(prefab, batch) : nullptr;
    if (!t)
        return nullptr;
    // The pool lives across level loads and a copy taken from it is still in its scene; a drop is
    // never returned (it is taken or flies to the hero), so it belongs to this level and goes with
    // its scene: a lost or left level leaves nothing lying in the next one.
    t->SetParent(nullptr);
    SceneManager::MoveGameObjectToScene(t->gameObject(), SceneManager::GetActiveScene());
    Vector3 r = Random::insideUnitSphere();
    // Flattened so that the scatter is sideways: the drop starts at the unit's centre height, less
    // than or about one unit away.
    r.y = 0;
    t->SetPosition(actor->CenterPosition() + r);
    if (Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>())
    {
        rb->SetPosition(t->position());
        // The farther out a drop starts, the higher it is thrown: for r = (0.6, 0, 0.8), of length
        // 1, and u = 6.4 the impulse is (0.3, 7.04, 0.4).
        rb->AddForce(r * 0.5f + Vector3::up() * (r.magnitude() + 0.1f) * u, ForceMode::Impulse);
        Vector3 v = rb->velocity();
        // Keeps the direction and limits the speed to 2, so light drops do not fly off.
        if (v.magnitude() > 2)
            rb->SetVelocity(v.normalized() * 2);
    }
    return t;
}

namespace
{
// The common condition for loot: the unit exists, is dead and is of the enemy type.
bool Drops(const BaseActor* actor) { return actor && actor->IsDead && actor->actorType == ActorType::Emeny; }
} // namespace

void TankGameManager::ShowMapDiamond(BaseActor* actor)
{
    if (!Drops(actor))
        return;
    // Fractions round up, so 2.3 gives 3 diamonds, and a negative value gives none. Unlike coins,
    // a diamond that could not be spawned is not counted.
    int n = static_cast<int>(std::ceil(std::max(0.0f, actor->fallDiamond)));
    for (int i = 0; i < n; ++i)
        if (Transform* t = SpawnDrop(mapDiamodPrefab.get(), 5, actor, 8 * 0.8f))
            _mapDiamonds.emplace_back(t->gameObject()->GetComponent<MapPickup>());
}

void TankGameManager::ShowMapCoin(BaseActor* actor)
{
    if (!Drops(actor) || actor->fallCoin <= 0)
        return;
    int n = static_cast<int>(std::ceil(actor->fallCoin));
    for (int i = 0; i < n; ++i)
    {
        // Every coin counts; only the first 40 lie on the map.
        Transform* t = static_cast<int>(_mapCoins.size()) < kMaxCoinObjects
                           ? SpawnDrop(mapCoinPrefab.get(), 5, actor, 8 * 0.8f)
                           : nullptr;
        // A coin without an object is stored as an empty entry, which CalCoin still counts: 50
        // coins put 40 on the map and pay for 50.
        _mapCoins.emplace_back(t ? t->gameObject()->GetComponent<MapPickup>() : nullptr);
    }
}

void TankGameManager::ShowMapHp(BaseActor* actor)
{
    // One draw decides for the whole lot: at a rate of 0.25 a unit drops all its health pickups
    // about one time in four and otherwise none.
    if (!Drops(actor) || actor->fallHp <= 0 || !(Random::value() < actor->fallHpRate))
        return;
    int n = static_cast<int>(std::ceil(actor->fallHp));
    for (int i = 0; i < n; ++i)
        if (Transform* t = SpawnDrop(mapHpPrefab.get(), 2, actor, 5 * 0.8f))
            _mapHps.emplace_back(t);
}

void TankGameManager::ShowMapBox(BaseActor* actor)
{
    if (!Drops(actor) || actor->fallBoxRate <= 0 || !(Random::value() < actor->fallBoxRate))
        return;
    int k = BoxKind();
    // Kinds count from 1 and the prefab list from 0, so kind 3 needs at least three entries and
    // uses the one at index 2.
    if (static_cast<int>(mapBoxPrefabs.size()) < k)
        return;
    if (Transform* t = SpawnDrop(mapBoxPrefabs[k - 1].get(), 2, actor, 10))
    {
        // The name carries the box's kind until CollectDrops turns it back into a number for the
        // saved list.
        t->gameObject()->name = std::to_string(k);
        _mapboxes.emplace_back(t->gameObject()->GetComponent<MapBox>());
    }
}
