#pragma once
// BaseActor: every battle unit (the hero tank, followers, enemies, turrets, neutral units waiting
// to be captured) and the battle's damage interface: projectiles, traps, mines and skills hurt a
// unit only through ReduceLife and slow or freeze it through Slow and Frozen.
//
// The battle manager keeps each unit in its hero-side or enemy list (by the object's tag, "Hero" or
// "Enemy") and calls OnUpdate once a frame while the battle plays; the engine runs the creation,
// first-frame, late and contact steps. A unit multiplies its template's scale by 0.8 and its move
// speed by 0.88 at its first frame (the battle's scale).
//
// Each frame the unit drives its current guns and decides whether to ask for a path: toward a
// target out of range or sight (chase), or to its next patrol point. Its life bar sits on a node of
// the HUD's life-bar layer that follows the unit; an attackable enemy also gets an arrow at the
// screen edge while it is off screen. The floating texts are recorded (TankGameManager::handOvers).
#include <cstdint>
#include <string>
#include <vector>

#include "battle/hud/EnemyPosTip.h"
#include "battle/hud/TankSceneUICtr.h"
#include "battle/units/ActorType.h"
#include "core/data/Types.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/path/Path.h"
#include "core/services/utils/PathCollect.h"
#include "engine/anim/Animator.h"
#include "engine/path/GraphUpdateArea.h"
#include "engine/path/Seeker.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

namespace engine
{
struct Collision;
} // namespace engine
class BaseGun;
class BaseBullet;
class LifeProgressBar;

class BaseActor : public engine::Behaviour
{
public:
    // The battle's scale of every unit, and of its move speed (the single-precision 0.8 x 1.1).
    static constexpr float kUnitScale = 0.8f;
    static constexpr float kMoveScale = 0.8f * 1.1f;

    // --- Set on the template ---
    engine::Ref<engine::GameObject> lifeBarPrefab;
    float lifeBarOffsetY = 60;
    float lifeBarScale = 1;
    float fallDiamond = 0;
    float fallCoin = 0;
    float fallHpRate = 0;
    float fallHp = 0;
    float fallBoxRate = 0;
    // Point of distances, sight lines, the UI node and burn effects; the unit itself when unset.
    engine::Ref<engine::Transform> center;
    bool beAttacked = true;
    engine::Ref<engine::GameObject> deadExplodePrefab;
    bool explodeInstantDisappear = true;
    std::shared_ptr<engine::AudioClip> dieAudio;
    float explodeDestroyTime = 5;
    float _defendVal = 0;
    float _lifeVal = 0;
    ActorType actorType = ActorType::Emeny;
    engine::Ref<engine::Animator> animCtr;
    bool canMove = false;
    float moveSpeed = 5;
    bool canRotate = false;
    float rotateSpeed = 7;
    engine::Ref<engine::MeshRenderer> seizeZone;
    float seizeRadius = 0;
    float seizeTime = 0;
    engine::Ref<engine::GameObject> occupationTipBar;
    engine::Ref<engine::GameObject> occupationingBar;
    engine::Ref<BaseActor> occupationActiveActor;
    std::vector<engine::Ref<BaseGun>> guns;
    bool fireOneByOne = false;
    bool hideOtherGun = false;
    std::vector<engine::Ref<engine::Renderer>> _mRendererList;
    float _shadowOffsetY = 0.01f;
    engine::Ref<PathCollect> pathCollect;
    bool isRandomPoint = false;
    bool fireInAttackVal = true;
    bool fireOnPointByTime = false;
    float searchRadius = 0;
    float searchRoadRate = 2;

    // --- Run-time state ---
    float InitDefendVal() const { return _defendVal; }
    void SetInitDefendVal(float v) { _defendVal = v; }
    float DefendVal = 0;
    float InitLife() const { return _lifeVal; }
    void SetInitLife(float v) { _lifeVal = v; }
    float LifeVal = 0;
    bool IsDead = false;
    bool IsStopped = true;
    bool CanBeSearch = true;
    bool IsActorActived = true;
    engine::Ref<engine::Rigidbody> RB;
    engine::Seeker* PathAgent() const { return _seeker.get(); }
    // The burn attached to the unit, or none; the burn clears it itself.
    engine::Ref<engine::Behaviour> ContinueFire;
    int FireGunIdex = 0;
    const std::vector<engine::Ref<BaseGun>>& CurrentGuns() const { return _currGuns; }
    bool IsFrozen() const { return static_cast<bool>(_forzonCor); }
    // Speed factor of the path-following steps: 0.5 while slowed.
    float SlowSpeedDamp() const { return _slowSpeedDamp; }
    // Seconds of capture so far (a neutral unit).
    float SeizeProgress() const { return _seizeTime; }
    // The node on the HUD's life-bar layer that follows the unit, its current bar and its arrow at
    // the screen edge; each none without the HUD (or the template).
    engine::RectTransform* UINode() const { return _uiNode.get(); }
    LifeProgressBar* LifeBar() const;
    EnemyPosTip* PosTip() const { return _posTip.get(); }

    // The point distances are measured to: center, or the unit's own position.
    engine::Vector3 CenterPosition() const;

    // --- Overridable steps, in this order ---
    void Awake() override;
    void Start() override;
    virtual void CreatePosTip();
    virtual void NextGun();
    virtual void CreateLifeBar();
    virtual void OnUpdate();
    virtual void UpdateGuns();
    virtual void RotateToTarget();
    // A hit of reduceLife points (already doubled for a critical hit); isCrit only colours the text.
    // bullet: the projectile, or none.
    virtual void ReduceLife(BaseBullet* bullet, float reduceLife, bool isCrit);
    virtual void PlayDead();
    virtual void Stand();
    void OnCollisionEnter(const engine::Collision& collision) override;
    virtual void FindPath(const engine::Vector3& toPos);
    // The patrol point when the unit patrols, else p; then a path request toward it.
    void MoveToPosition(const engine::Vector3& p);
    // Adds the walkable points of a ring around centerPos (twelve samples) to roads.
    void SearchCirclePoints(std::vector<engine::Vector3>& roads, const engine::Vector3& centerPos);
    void OnPathComplete(const engine::Path& path);
    // Follows the way-points on the physics steps.
    virtual engine::Routine MoveByPath(std::vector<engine::Vector3> path);
    engine::Routine MoveToPoint(engine::Vector3 point);
    // A straight move without path finding (freshly spawned soldiers).
    void SimpleMoveToPoint(const engine::Vector3& point);
    void StopMove();
    // Index of the current patrol point.
    int PatrolIndex() const { return _pathRoadsIndex; }
    // Whether a current gun has its live target in range and in sight.
    bool HasEnemyInAttackVal();
    // Whether any enabled current gun shows its warning.
    bool IsWarning() const;

    void LateUpdate() override;
    void OnDestroy() override;

    // Halves the path-following speed for during seconds; a second call restarts the time.
    void Slow(float during);
    // Stops moving, turning, firing and animating for during seconds; a second call restarts it.
    void Frozen(float during);
    // Out of play at once: no drops, no sound, no task count.
    void Hide();
    // The hero died: every gun ends a running laser.
    void LeaderDead();
    // Floating text over the unit (color RGBA).
    void ShowTankTextTip(const std::string& info, const engine::Color& color, float sc, float showDelay,
                         float randX, float hideDelay);
    void UpdateShader();
    void UpdateUINode();
    // The capture message, one frame later.
    void Occupied();

    template <class A> void Fields(A& a)
    {
        a("lifeBarPrefab", lifeBarPrefab);
        a("lifeBarOffsetY", lifeBarOffsetY);
        a("lifeBarScale", lifeBarScale);
        a("fallDiamond", fallDiamond);
        a("fallCoin", fallCoin);
        a("fallHpRate", fallHpRate);
        a("fallHp", fallHp);
        a("fallBoxRate", fallBoxRate);
        a("center", center);
        a("beAttacked", beAttacked);
        a("deadExplodePrefab", deadExplodePrefab);
        a("explodeInstantDisappear", explodeInstantDisappear);
        a("dieAudio", dieAudio);
        a("explodeDestroyTime", explodeDestroyTime);
        a("_defendVal", _defendVal);
        a("_lifeVal", _lifeVal);
        a("actorType", actorType);
        a("animCtr", animCtr);
        a("canMove", canMove);
        a("moveSpeed", moveSpeed);
        a("canRotate", canRotate);
        a("rotateSpeed", rotateSpeed);
        a("seizeZone", seizeZone);
        a("seizeRadius", seizeRadius);
        a("seizeTime", seizeTime);
        a("occupationTipBar", occupationTipBar);
        a("occupationingBar", occupationingBar);
        a("occupationActiveActor", occupationActiveActor);
        a("guns", guns);
        a("fireOneByOne", fireOneByOne);
        a("hideOtherGun", hideOtherGun);
        a("_mRendererList", _mRendererList);
        a("_shadowOffsetY", _shadowOffsetY);
        a("pathCollect", pathCollect);
        a("isRandomPoint", isRandomPoint);
        a("fireInAttackVal", fireInAttackVal);
        a("fireOnPointByTime", fireOnPointByTime);
        a("searchRadius", searchRadius);
        a("searchRoadRate", searchRoadRate);
    }

protected:
    // True for the battle's current hero tank (the manager's leader).
    bool IsLeader() const;
    // Kills the running material tweens of every listed renderer and tweens "_RimPower" to value.
    void TweenRim(float value, float duration, float delay = 0);
    void SetBar(float ratio, float value);
    // The looks that follow a unit every frame whatever it does: its node on the HUD (not the
    // leader's), its shader and its life bar.
    void UpdateLooks();
    // Where a path request may end: toPos for a patrolling unit, else the walkable points of the ring
    // around it. None for a unit in the air (at 0.2 or higher): it asks for no path.
    std::vector<engine::Vector3> PathGoals(const engine::Vector3& toPos);

    std::vector<engine::Ref<BaseGun>> _currGuns;
    // The storage UpdateGuns walks its copy of _currGuns in, kept between frames.
    std::vector<engine::Ref<BaseGun>> _gunsWalk;
    float _seizeTime = 0;
    float _searchRoadTick = 0;
    engine::Ref<engine::GameObject> _lifeBar;
    // SetBar's component of _lifeBar, and the bar object it was found on.
    engine::Ref<LifeProgressBar> _lifeProgress;
    const engine::GameObject* _lifeProgressOf = nullptr;
    engine::Ref<engine::RectTransform> _uiNode;
    // The node's last place asked of the HUD: a unit standing still asks again with the same point.
    TankSceneUICtr::UIPosMemo _uiPosMemo;
    engine::Ref<EnemyPosTip> _posTip;
    // What UpdateShader last wrote to each listed renderer's material, and the material's revision
    // right after: while it is the same, the material still holds those values and only a changed
    // one is written again.
    struct ShadowWrite
    {
        uint64_t revision = 0;
        engine::Vector4 worldPos, projDir, plane;
        float shadowY = 0;
    };
    std::vector<ShadowWrite> _shadowWrites;
    float _slowSpeedDamp = 1;
    engine::Coroutine _slowlyCor;
    engine::Coroutine _forzonCor;
    // The unit's path-finding agent and path-grid blocker, when its template has them.
    engine::Ref<engine::Seeker> _seeker;
    engine::Ref<engine::GraphUpdateArea> _graphUpdate;
    engine::Vector3 _endPos;
    std::vector<engine::Vector3> _pathRoads;
    int _pathRoadsIndex = 0;
    // The running path-following routine.
    engine::Coroutine _moveCor;
    engine::Routine _RotateToTarget();
    engine::Routine _SimpleMoveToPoint(engine::Vector3 point);
    // Where a way-point step ends short of the destination.
    float StopDistance() const;
    // One movement step of t seconds toward point.
    void MoveStep(const engine::Vector3& point, float t);
    // The first enabled current gun with a live target that is not warning: it decides the turn.
    BaseGun* FacingGun() const;
    // One turning step toward the point, through the body when there is one.
    void TurnTowards(const engine::Vector3& targetPos);

private:
    engine::Routine _slowlyEffect(float during);
    engine::Routine _FrozonEffect(float during);
    engine::Routine _occupiedEffect();
    void SeizeCheck();
    void Captured();
    void Explode();
    void Sink();
    void SwitchOffAfterDeath();
};
