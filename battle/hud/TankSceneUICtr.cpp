/*
 * Runs the battle HUD: counters, mapping of world points onto the canvas, tips, flying icons,
 * popups and the way out of the scene. Start finds the counter texts, wires the pause button and
 * draws the counters at once; UpdateExpBar(true) later counts up from earlier values.
 * WorldPosToUIPos works through a mapping that is rebuilt only when a camera, the parent's chain
 * or the screen changes. Completion callbacks hold Ref handles and test them, since their objects
 * may be destroyed before the animation ends.
 */
#include "battle/hud/TankSceneUICtr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <utility>

#include "battle/camera/CameraFollower.h"
#include "battle/manager/TankGameManager.h"
#include "battle/popups/BattlePopups.h"
#include "battle/popups/TankGameGuidePopCtr.h"
#include "battle/popups/TankPausePopCtr.h"
#include "battle/popups/TankSkillPopCtr.h"
#include "core/data/GameData.h"
#include "core/data/models/LevelExpModel.h"
#include "core/data/models/TankLevelModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/GameUtil.h"
#include "core/services/SceneJump.h"
#include "core/services/audio/AudioManager.h"
#include "core/services/pool/VexelPoolManager.h"
#include "core/services/utils/BesizerUtil.h"
#include "core/widgets/common/ButtonEffect.h"
#include "core/widgets/common/GameTipCtr.h"
#include "core/widgets/visual/Particle2DQrix.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenValue.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UITweens.h"
#include "platform/ads/PluginManager.h"

REGISTER_COMPONENT(TankSceneUICtr);

using namespace engine;

namespace
{
constexpr float kNotchShift = 50;
constexpr float kNotchShiftExpBar = 80;

// The shift is relative to the current place, so running it twice on one element moves it twice.
// Null is ignored, which lets callers pass HUD parts that are not set.
void MoveDown(RectTransform* rt, float by)
{
    if (rt)
        rt->SetAnchoredPosition(rt->anchoredPosition() - Vector2(0, by));
}

// Gives null both for a null component and for one whose transform is not a RectTransform.
RectTransform* RectOf(Component* c) { return c ? dynamic_cast<RectTransform*>(c->transform()) : nullptr; }

Text* FirstText(RectTransform* bar)
{
    if (!bar)
        return nullptr;
    std::vector<Text*> texts = bar->gameObject()->GetComponentsInChildren<Text>(true);
    return texts.empty() ? nullptr : texts.front();
}

// Handed to SceneJump::Jump as a callback, so the random draw happens when the callback runs.
void InterstitialRule()
{
    if (TankSceneUICtr::InterstitialDue())
        if (PluginManager* ads = PluginManager::Instance())
            ads->ShowInterstitial();
}
} // namespace

// ---------------------------------------------------------------------------------------------
// HUD start and counters

void TankSceneUICtr::Start()
{
    if (GameUtil::HaveNotch())
    {
        MoveDown(RectOf(btnPause.get()), kNotchShift);
        MoveDown(coinBar.get(), kNotchShift);
        MoveDown(diamondBar.get(), kNotchShift);
        MoveDown(RectOf(goImg.get()), kNotchShift);
        if (MyProgressBar* bar = expBar.get())
            bar->transform()->SetLocalPosition(bar->transform()->localPosition() - Vector3(0, kNotchShiftExpBar, 0));
    }
    // The image stays hidden until ShowGoDoorTip switches it on.
    if (Image* go = goImg.get())
        go->gameObject()->SetActive(false);
    // UpdateExpBar writes through these two refs, so they must be set before the call at the end
    // of Start. A bar without a text simply has no counter.
    _diamondText = Ref<Text>(FirstText(diamondBar.get()));
    _coinText = Ref<Text>(FirstText(coinBar.get()));
    if (VexelPoolManager* pool = VexelPoolManager::Instance(); pool && tankTextTipPrefab)
        pool->Init(tankTextTipPrefab.get(), 5);
    if (Text* lv = txtLv.get())
        lv->SetText(LocalizationModel::GetInstance().GetValue("gameview_lv", {std::to_string(TankLevelModel::CurrLv())}));
    AudioManager::SetVolume(GameUtil::SoundEnable() ? 1.0f : 0.0f);
    if (Image* pause = btnPause.get())
        if (auto* button = pause->gameObject()->GetComponent<ButtonEffect>())
            button->onClick.Add([this] { OnClickPause(); });
    UpdateExpBar(false);
}

void TankSceneUICtr::UpdateExpBar(bool tween)
{
    LevelExpModel& levels = LevelExpModel::GetInstance();
    int e = GameData::LevelExp();
    int lv = levels.GetLevelByExp(e);
    int a = levels.GetExpByLevel(lv);
    int b = levels.GetExpByLevel(lv + 1);
    // Progress within the current level: with thresholds 100 and 250, 160 experience gives 60 /
    // 150 = 0.4. If the next threshold is not higher than this one, the bar shows 0 instead of
    // dividing by zero.
    float p = b > a ? static_cast<float>(e - a) / static_cast<float>(b - a) : 0.0f;
    if (MyProgressBar* bar = expBar.get())
    {
        if (tween)
            bar->TweeenProgress(p, nullptr);
        else
            bar->InitProgress(p);
        if (Text* t = bar->text.get())
            t->SetText("Lv." + std::to_string(lv));
    }
    Text* diamonds = _diamondText.get();
    Text* coins = _coinText.get();
    int diamondTo = GameData::LevelDimaond();
    int coinTo = GameData::LevelCoin();
    if (!tween)
    {
        if (diamonds)
            diamonds->SetText(std::to_string(diamondTo));
        if (coins)
            coins->SetText(GameUtil::ToShort(coinTo));
        _prevCoin = coinTo;
        return;
    }
    if (diamonds)
    {
        KillTweensOf(diamonds);
        Ref<Text> t(diamonds);
        // The diamond label is a plain integer, so the count resumes from the number on screen,
        // even when the tween just killed was halfway. A label that is not a number starts from 0.
        auto shown = std::make_shared<int>(std::atoi(diamonds->text().c_str()));
        TweenTo<int>(t, [shown] { return *shown; },
                     [t, shown](int v) {
                         *shown = v;
                         t->SetText(std::to_string(v));
                     },
                     diamondTo, kCountDuration);
    }
    if (coins)
    {
        KillTweensOf(coins);
        Ref<Text> t(coins);
        // The tween belongs to the text, not to the HUD, so the HUD is held by a Ref and tested at
        // each step.
        Ref<TankSceneUICtr> self(this);
        // Coins are displayed through ToShort, whose text need not read back as the full number,
        // so the starting value is kept in _prevCoin.
        auto shown = std::make_shared<int>(_prevCoin);
        TweenTo<int>(t, [shown] { return *shown; },
                     [t, shown, self](int v) {
                         *shown = v;
                         t->SetText(GameUtil::ToShort(v));
                         if (TankSceneUICtr* hud = self.get())
                             hud->_prevCoin = GameData::LevelCoin();
                     },
                     coinTo, kCountDuration);
    }
}

// Only one mapping is kept per HUD, so calls that alternate between parents rebuild it each time.
// world and parent must not be null, while ui may be. The returned reference is overwritten by the
// next rebuild, so it should not be held across calls.
const TankSceneUICtr::UIPosMapping& TankSceneUICtr::MappingFor(const Camera* world, const Camera* ui,
                                                               const RectTransform* parent) const
{
    if (_uiPosPose.Same({world, ui}, {parent}))
        return _uiPos;
    _uiPosPose.Read({world, ui}, {parent});
    // The counter is shared by all HUD instances and starts at 1, so a reading number identifies
    // one mapping even if a memo is used with another HUD.
    static uint64_t readings = 0;
    _uiPos.reading = ++readings;
    _uiPos.toScreen = world->WorldToScreenMapping();
    _uiPos.hasUICamera = ui != nullptr;
    if (ui)
        _uiPos.toRay = ui->ScreenPointToRayMapping();
    _uiPos.normal = parent->rotation() * Vector3::back();
    _uiPos.origin = parent->position();
    _uiPos.toLocal.clear();
    for (const Transform* t = parent; t; t = t->parent())
        _uiPos.toLocal.push_back({t->localPosition(), t->localScale(), Quaternion::Inverse(t->localRotation())});
    // The links were gathered from the parent up to the root, but a world point has to be taken
    // into local space from the root down.
    std::reverse(_uiPos.toLocal.begin(), _uiPos.toLocal.end());
    return _uiPos;
}

// Zero is returned when the rig, its camera or the parent is missing, and is also a valid result
// at the parent's origin, so callers cannot tell the two apart.
Vector2 TankSceneUICtr::WorldPosToUIPos(RectTransform* parent, const Vector3& worldPos) const
{
    CameraFollower* rig = CameraFollower::Instance();
    Camera* world = rig ? rig->WorldCamera() : nullptr;
    if (!parent || !world)
        return Vector2::zero();
    return MapToUIPos(MappingFor(world, UICamera.get(), parent), worldPos);
}

Vector2 TankSceneUICtr::WorldPosToUIPos(RectTransform* parent, const Vector3& worldPos, UIPosMemo& memo) const
{
    CameraFollower* rig = CameraFollower::Instance();
    Camera* world = rig ? rig->WorldCamera() : nullptr;
    if (!parent || !world)
        return Vector2::zero();
    // The mapping has to be fetched before the memo is tested, because this call is what notices a
    // moved camera and changes the reading number.
    const UIPosMapping& map = MappingFor(world, UICamera.get(), parent);
    // The answer is a function of the mapping and the point alone: equal bits, equal answer.
    if (memo.reading == map.reading && std::memcmp(&memo.worldPos, &worldPos, sizeof(Vector3)) == 0)
        return memo.uiPos;
    memo = UIPosMemo{map.reading, worldPos, MapToUIPos(map, worldPos)};
    return memo.uiPos;
}

Vector2 TankSceneUICtr::MapToUIPos(const UIPosMapping& map, const Vector3& worldPos) const
{
    // As WorldToScreenPoint, then RectTransformUtility::ScreenPointToLocalPointInRectangle.
    Vector3 s = map.toScreen(worldPos);
    Ray ray = map.hasUICamera ? map.toRay(Vector3(s.x, s.y, 0)) : Ray(Vector3(s.x, s.y, -100), Vector3::forward());
    // Finds where the ray meets the parent's plane. For a plane at z = 0 facing back and a ray
    // from z = -100 going forward, denom is -1 and enter is 100. A parallel ray, or a plane at or
    // behind the ray's start, gives zero.
    float denom = Vector3::Dot(ray.direction, map.normal);
    if (std::fabs(denom) < 1e-6f)
        return Vector2::zero();
    float enter = Vector3::Dot(map.origin - ray.origin, map.normal) / denom;
    if (enter <= 0)
        return Vector2::zero();
    // As parent->InverseTransformPoint, through the kept chain (the pose check covers each link).
    Vector3 p = ray.GetPoint(enter);
    // An axis scaled to 0 yields 0 rather than infinity or NaN.
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    for (const UIPosMapping::ToLocal& l : map.toLocal)
    {
        // Undoes one transform: position first, then rotation, then scale. Without rotation, a
        // point at x = 16 under a parent at 10 with scale 2 becomes 3.
        Vector3 v = l.inverseRotation * (p - l.position);
        p = {safeDiv(v.x, l.scale.x), safeDiv(v.y, l.scale.y), safeDiv(v.z, l.scale.z)};
    }
    return Vector2(p);
}

void TankSceneUICtr::OnClickPause()
{
    TankGameManager* m = TankGameManager::Instance();
    if (!m || !m->IsPlaying)
        return;
    ShowPausePop();
}

// ---------------------------------------------------------------------------------------------
// Scene change

bool TankSceneUICtr::InterstitialDue()
{
    // Each call draws anew, so two calls in a row may disagree; ask once per decision.
    return TankGameManager::BACK_HOME_COUNT > 0 && Random::value() >= 0.5f;
}

// Collects active, parentless objects that the active scene does not list as its roots, which is
// how objects kept across scene loads appear. Inactive ones are left out, so JumpScene does not
// destroy them.
std::vector<GameObject*> TankSceneUICtr::PersistentObjects()
{
    std::unordered_set<GameObject*> inScenes;
    for (GameObject* root : SceneManager::GetActiveScene().GetRootGameObjects())
        inScenes.insert(root);
    std::vector<GameObject*> out;
    for (GameObject* root : detail::AllRoots())
        if (root->activeSelf() && !inScenes.count(root) && !root->transform()->parent())
            out.push_back(root);
    return out;
}

void TankSceneUICtr::JumpScene(const std::string& sceneName, float delay)
{
    // The time scale is global, so a slowed or frozen value would otherwise carry over into the
    // jump and the next scene.
    Time::SetTimeScale(1);
    char delayText[32];
    std::snprintf(delayText, sizeof delayText, "%g", delay);
    jumps.push_back(sceneName + " " + delayText);
    Debug::Log("TankSceneUICtr: JumpScene " + jumps.back());
    // The cover is created before the clean-up below and remembered, so that the clean-up can
    // spare it.
    GameObject* cover = SceneJump::Jump(sceneName, delay + 0.02f, InterstitialRule);
    // Going from battle to battle keeps the pool and the persistent objects. For other scenes the
    // clean-up runs only if a pool exists.
    if (sceneName == SceneJump::kBattleScene)
        return;
    // Leaving the battle: its pool and what it kept across its levels go with it.
    if (VexelPoolManager* pool = VexelPoolManager::Instance())
    {
        // Destroyed at once rather than at the end of the frame, so the pool is already gone when
        // the persistent objects are listed.
        DestroyImmediate(pool->gameObject());
        std::vector<GameObject*> kept = PersistentObjects();
        // Destroying one object may take others on the list with it. Refs turn null in that case,
        // where raw pointers would dangle.
        std::vector<Ref<GameObject>> refs(kept.begin(), kept.end());
        for (auto it = refs.rbegin(); it != refs.rend(); ++it)
        {
            GameObject* go = it->get();
            // Any object with a '[' in its name survives, so naming a persistent object that way
            // makes it outlive the battle.
            if (go && go != cover && go->name.find('[') == std::string::npos)
                DestroyImmediate(go);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Tips

void TankSceneUICtr::ShowBossLevelTip()
{
    // The tip plays once: its group is destroyed after fading out, and later calls then stop here.
    CanvasGroup* group = bossTipGroup.get();
    if (!group)
        return;
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlaySoundEffect(kWarningAudio, 1, 0.12f, true);
    group->gameObject()->SetActive(true);
    group->SetAlpha(0);
    TweenAlpha(group, 1, 0.3f);
    if (Image* img = group->gameObject()->GetComponent<Image>())
        TweenAlpha(img, 0.2f, 0.25f).Ease(Ease::InOutSine).Loops(-1, LoopType::Yoyo);
    Transform* t = group->transform();
    const float pulses[2] = {1.1f, 1.2f};
    for (int i = 0; i < 2 && i < t->childCount(); ++i)
    {
        Transform* child = t->GetChild(i);
        child->SetLocalScale(Vector3::zero());
        Ref<Transform> c(child);
        float pulse = pulses[i];
        // The second child starts 0.1 s after the first. The endless pulse waits for the pop to
        // finish because both tweens write the same scale.
        TweenScale(child, 1, 0.3f).Ease(Ease::OutBack).Delay(0.1f * static_cast<float>(i)).OnComplete([c, pulse] {
            if (Transform* ct = c.get())
                TweenScale(ct, pulse, 0.2f).Ease(Ease::InOutSine).Loops(-1, LoopType::Yoyo);
        });
        if (GameUtil::HaveNotch())
            MoveDown(dynamic_cast<RectTransform*>(child), kNotchShift);
    }
    Ref<GameObject> go(group->gameObject());
    // The delay counts from this call, so the fade starts at 2 s and the group is destroyed at
    // about 2.3 s, which also ends the looping tweens' use.
    TweenAlpha(group, 0, 0.3f).Delay(2).OnComplete([go] {
        if (GameObject* g = go.get())
            Destroy(g);
    });
}

void TankSceneUICtr::ShowGoDoorTip()
{
    Image* go = goImg.get();
    if (!go)
        return;
    go->gameObject()->SetActive(true);
    RectTransform* rt = RectOf(go);
    // The bob never ends by itself. A second one would take a height in the middle of the movement
    // as its base, and the image would creep upward with repeated calls.
    if (!rt || IsTweening(rt))
        return;
    TweenAnchorPosY(rt, rt->anchoredPosition().y + 50, 0.5f).Ease(Ease::InOutSine).Loops(-1, LoopType::Yoyo);
}

// ---------------------------------------------------------------------------------------------
// Flying diamonds

void TankSceneUICtr::FlyDiamond(const Vector3& worldPos, int count)
{
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlaySoundEffect(kDiamondFlyAudio, 1, 0);
    RectTransform* hud = RectOf(this);
    RectTransform* bar = diamondBar.get();
    Transform* iconT = bar ? bar->Find("Icon") : nullptr;
    auto* icon = iconT ? dynamic_cast<RectTransform*>(iconT) : nullptr;
    if (!hud || !icon)
        return;
    Vector2 point;
    Camera* cam = UICamera.get();
    if (cam)
    {
        // The point goes through the UI camera, not the battle camera as in WorldPosToUIPos, so
        // worldPos must be a position as the UI camera sees it.
        Vector3 s = cam->WorldToScreenPoint(worldPos);
        RectTransformUtility::ScreenPointToLocalPointInRectangle(hud, Vector2(s.x, s.y), cam, point);
    }
    std::shared_ptr<Sprite> sprite;
    if (Image* img = icon->gameObject()->GetComponent<Image>())
        sprite = img->sprite();
    // A count of 0 or less still flies one icon, and large counts stop at kMaxFlyIcons. A single
    // icon starts exactly at the point, while several are scattered around it. The diamond counter
    // is not touched here.
    int n = std::clamp(count, 1, kMaxFlyIcons);
    for (int i = 0; i < n; ++i)
        InstantiateIcon(icon, point, n != 1, sprite);
}

// An empty holder carries the movement, with the particle effect and the visible icon as its
// children, so moving, shrinking or destroying the holder handles all of them together. Without a
// sprite, the bar's own icon object is copied instead.
void TankSceneUICtr::InstantiateIcon(RectTransform* icon, const Vector2& localPos, bool randomPos,
                                     std::shared_ptr<Sprite> iconSprite)
{
    GameObject* holder = GameObject::CreateWith<RectTransform>("FlyIcon", transform());
    auto* r = static_cast<RectTransform*>(holder->transform());
    holder->SetLayer(gameObject()->layer());
    r->SetLocalScale(Vector3::one());
    r->SetLocalPosition(Vector3::zero());
    r->SetAnchoredPosition(localPos + Vector2(0, 20));

    Particle2DQrix* emitter = nullptr;
    if (GameObject* fx = Resources::Load<GameObject>(kFlyParticle))
    {
        GameObject* copy = Instantiate(fx, r, false);
        copy->transform()->SetLocalPosition(Vector3::zero());
        emitter = copy->GetComponentInChildren<Particle2DQrix>();
    }

    GameObject* visible = nullptr;
    if (iconSprite)
    {
        visible = GameObject::CreateWith<RectTransform>("newIcon", r);
        visible->SetLayer(holder->layer());
        auto* img = visible->AddComponent<Image>();
        img->SetSprite(iconSprite);
        // The icon flies across the HUD and must not catch touches meant for the buttons below it.
        img->SetRaycastTarget(false);
        img->SetNativeSize();
    }
    else
        visible = Instantiate(icon->gameObject(), r, false);
    visible->transform()->SetLocalPosition(Vector3::zero());
    visible->transform()->SetLocalScale(Vector3::zero());
    TweenScale(visible->transform(), Random::Range(1.0f, 1.5f), 0.2f);

    // World positions are read only after the anchored position is set, since the flight path is
    // built in world space.
    Vector3 rp = r->position();
    Vector2 s(rp.x, rp.y);
    if (randomPos)
        s += Vector2(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)) * 0.6f;
    Vector3 ip = icon->position();
    Vector2 t(ip.x, ip.y);
    r->SetPosition(Vector3(s.x, s.y, rp.z));
    // The control point sits at the target's x, halfway up: from (4, 0) to (0, 6) it is (0, 3). It
    // is used as is when the target lies to the left; otherwise it is scaled by a random 0 to 2,
    // so the curves differ.
    Vector2 c(t.x, (s.y + t.y) / 2);
    Vector2 c2 = c * (Random::value() * 2);
    Vector2 control = t.x < rp.x ? c : c2;
    std::vector<Vector3> path;
    for (int i = 0; i < 10; ++i)
    {
        Vector2 p = BesizerUtil::GetBezierPoint(s, control, t, control, static_cast<float>(i) * 0.1f);
        path.emplace_back(p.x, p.y, 0);
    }
    // The loop samples the curve from 0 to 0.9, and the exact target is added as the eleventh
    // point, so the icon ends right on the bar's icon.
    path.emplace_back(t.x, t.y, 0);

    Ref<RectTransform> holderRef(r);
    Ref<Particle2DQrix> emitterRef(emitter);
    Sequence seq = Sequence::Create();
    seq.SetTarget(r);
    seq.AppendInterval(0.15f + Random::value() * 0.1f);
    // The random waits and flight time make icons launched together arrive one after another.
    // Adding up waits and durations, one icon takes about 1.05 to 1.54 s.
    Tween follow = TweenPath(r, path, 0.5f + Random::value() * 0.235f);
    follow.Delay(Random::value() * 0.15f).Ease(Ease::InCubic);
    seq.Append(follow);
    // On arrival the particles switch to local space, so they follow the holder as it shrinks.
    seq.AppendCallback([emitterRef] {
        if (Particle2DQrix* e = emitterRef.get())
            e->simulationSpace = ParticleSystemSimulationSpace::Local;
    });
    Tween shrink = TweenScale(r, 0, 0.3f);
    shrink.Delay(0.1f).Ease(Ease::InBack);
    seq.Append(shrink);
    seq.OnComplete([holderRef] {
        if (RectTransform* h = holderRef.get())
            Destroy(h->gameObject());
    });
}

// ---------------------------------------------------------------------------------------------
// Popups

TankSkillPopCtr* TankSceneUICtr::ShowSkillSelectPop() { return BattlePopups::ShowSkillSelectPop(); }

TankPausePopCtr* TankSceneUICtr::ShowPausePop() { return BattlePopups::ShowPausePop(); }

TankRevivePopCtr* TankSceneUICtr::ShowRevivePop(std::function<void(bool)> onCallback)
{
    return BattlePopups::ShowRevivePop(std::move(onCallback));
}

TankGameGuidePopCtr* TankSceneUICtr::ShowTankGuidePop() { return BattlePopups::ShowTankGuidePop(); }

TankOverPopCtr* TankSceneUICtr::ShowOverPop(bool isPass) { return BattlePopups::ShowOverPop(isPass); }

UnlockNewTankPopCtr* TankSceneUICtr::ShowUnlockNewTankPop(int tankId)
{
    return BattlePopups::ShowUnlockNewTankPop(tankId);
}

TurntablePopCtr* TankSceneUICtr::ShowTurntablePop(std::function<void()> onClosed)
{
    // The turntable is recorded as shown before it opens, so it counts as shown even if no popup
    // can be made.
    GameData::SaveShowedLevel(LevelType::Turntable);
    // onClosed is copied rather than moved, because the fallback below may still need it.
    TurntablePopCtr* pop = BattlePopups::ShowTurntablePop(onClosed);
    // A wheel that cannot be made would otherwise hold the run at the door.
    if (!pop && onClosed)
        onClosed();
    return pop;
}

void TankSceneUICtr::ShowSupplyStationPop()
{
    // Of the popup openers here, only this one and ShowDropAirBox call CancelControl first.
    // Without a manager that step is skipped and the popup still opens.
    if (TankGameManager* m = TankGameManager::Instance())
        m->CancelControl();
    BattlePopups::ShowSupplyStationPop();
}

void TankSceneUICtr::ShowDropAirBox()
{
    if (TankGameManager* m = TankGameManager::Instance())
        m->CancelControl();
    BattlePopups::ShowDropAirBox();
}
