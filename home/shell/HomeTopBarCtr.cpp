/*
 * Draws the saved balances, rank and task state into the top bar and plays the icons that fly into
 * it. Start finds the rank icon and the experience text first, because the redraws after it write
 * to them. A redraw reads GameData and the models at the moment of the call, so a caller saves the
 * new value before asking for one. The rank dot is kept in Prefs and survives a restart, while the
 * task dot is worked out from TaskModel. A flight only shows a gain: its callback redraws a
 * counter and changes no balance.
 */
#include "home/shell/HomeTopBarCtr.h"

#include <algorithm>
#include <vector>

#include "core/data/GameData.h"
#include "core/data/models/DailyRewardsModel.h"
#include "core/data/models/PlayerModel.h"
#include "core/data/models/TaskModel.h"
#include "core/services/GameUtil.h"
#include "core/services/audio/AudioManager.h"
#include "core/services/utils/BesizerUtil.h"
#include "core/widgets/common/ButtonEffect.h"
#include "core/widgets/visual/Particle2DQrix.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/store/Prefs.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/RectTransformUtility.h"
#include "home/shell/HomeUICtr.h"

REGISTER_COMPONENT(HomeTopBarCtr);

using namespace engine;

namespace
{
// A null parent, a path that leads nowhere and an object without the component all give null, so
// callers test only the result.
template <class T> T* ChildComponent(Transform* parent, const char* path)
{
    if (!parent)
        return nullptr;
    Transform* t = parent->Find(path);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}
} // namespace

void HomeTopBarCtr::Start()
{
    _uiCamera = Ref<Camera>(Camera::main());
    if (Image* dot = taskDot.get())
        dot->gameObject()->SetActive(false);
    if (MyProgressBar* bar = userLvBar.get())
    {
        // Starts empty, so the UpdateShowExp call further down fills the bar from 0.
        bar->InitProgress(0);
        _rankIcon = Ref<Image>(ChildComponent<Image>(bar->transform(), "Rank"));
        _txtExp = Ref<Text>(ChildComponent<Text>(bar->transform(), "TextExp"));
    }

    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const bool notch = GameUtil::HaveNotch();
    // A 1080 x 2340 screen has a ratio of about 2.17 and counts as tall; 1080 x 1920, at about
    // 1.78, does not.
    const bool tall = w > 0 && h / w > 1.95f;
    if (notch || tall)
        for (int i = 0; i < transform()->childCount(); ++i)
        {
            auto* child = dynamic_cast<RectTransform*>(transform()->GetChild(i));
            if (!child)
                continue;
            // The notch wins over the tall screen. With a notch BtnDailyRewards moves by -65,
            // BtnTask by -80, Buff by -95 and other children by -50; on a tall screen without one
            // they all move by -20.
            float dy = notch ? -50.0f : -20.0f;
            if (notch)
            {
                const std::string& name = child->gameObject()->name;
                if (name == "BtnDailyRewards")
                    dy -= 15;
                else if (name == "BtnTask")
                    dy -= 30;
                else if (name == "Buff")
                    dy -= 45;
            }
            // The shift is added to the current position, so running this loop twice would lower
            // the strip twice.
            child->SetAnchoredPosition(child->anchoredPosition() + Vector2(0, dy));
        }

    BindButtons();
    UpdateShow();
    UpdateShowExp();
    UpdateTaskDot();
    // The dot's saved mark outlives the scene; HideDotLevel deletes it, and the default of 0 then
    // leaves the dot alone.
    if (Prefs::GetInt(kLevelDotKey, 0) == 1)
        ShowLevelupDot();
}

void HomeTopBarCtr::BindButtons()
{
    struct Binding
    {
        const char* name;
        void (HomeTopBarCtr::*handler)();
    };
    // Names are looked up from the bar itself, so a button moved under another object needs its
    // full path here.
    static constexpr Binding kButtons[] = {
        {"BtnSetting", &HomeTopBarCtr::OnClickSetting},
        {"UserLevelBar", &HomeTopBarCtr::OnClickMilitaryRank},
        {"BtnDailyRewards", &HomeTopBarCtr::OnClickDailyRewards},
        {"BtnTask", &HomeTopBarCtr::OnClickTask},
    };
    for (const Binding& b : kButtons)
        BindClick(ChildComponent<ButtonEffect>(transform(), b.name), this, b.handler);
}

void HomeTopBarCtr::FixedUpdate()
{
    // The bar turns the dot on by itself; only the task list turns it off.
    Image* dot = taskDot.get();
    // The dot's own state is tested first, so the task list is asked only while the dot is off.
    if (dot && !dot->gameObject()->activeSelf() && TaskModel::GetInstance().HaveNoReceivedTask())
        UpdateTaskDot();
}

void HomeTopBarCtr::UpdateShow()
{
    UpdateShowCoin();
    if (Text* t = txtDiamond.get())
        t->SetText(GameUtil::ToShort(GameData::Diamond()));
}

void HomeTopBarCtr::UpdateShowCoin()
{
    if (Text* t = txtCoin.get())
        t->SetText(GameUtil::ToShort(GameData::Coin()));
}

void HomeTopBarCtr::UpdateShowExp()
{
    // Redraws the icon, title and bar from the total experience. Without a rank row for it the old
    // display stays.
    const int exp = GameData::PlayerExp();
    PlayerModel& ranks = PlayerModel::GetInstance();
    PlayerVO* row = ranks.GetPlayerByExp(exp);
    if (!row)
        return;
    if (Image* icon = _rankIcon.get(); icon && rankIcons)
        if (auto sprite = rankIcons->GetSprite("rank" + std::to_string(row->level)))
        {
            icon->SetSprite(sprite);
            icon->SetNativeSize();
        }
    if (Text* t = _txtExp.get())
        t->SetText(row->military_rank);
    // The last rank has no next row, and the bar then keeps the progress it had.
    PlayerVO* next = ranks.GetPlayVOByLevel(row->level + 1);
    if (MyProgressBar* bar = userLvBar.get(); bar && next)
    {
        // Progress counts from the total at which this rank began. With 150 experience, a
        // _totalExp of 100 and a next rank costing 200, the bar goes to (150 - 100) / 200 = 0.25.
        // A next rank that costs nothing shows a full bar and avoids dividing by zero.
        float pro = next->exp > 0 ? static_cast<float>(exp - row->_totalExp) / static_cast<float>(next->exp) : 1.0f;
        bar->TweeenProgress(pro, nullptr);
    }
}

void HomeTopBarCtr::UpdateTaskDot()
{
    Image* dot = taskDot.get();
    if (!dot)
        return;
    // A tween still running on the dot could overwrite the white set below.
    KillTweensOf(dot);
    if (TaskModel::GetInstance().HaveNoReceivedTask())
    {
        dot->gameObject()->SetActive(true);
        dot->SetColor(Color::white());
    }
    else
        dot->gameObject()->SetActive(false);
}

Image* HomeTopBarCtr::LevelDot() const
{
    MyProgressBar* bar = userLvBar.get();
    return bar ? ChildComponent<Image>(bar->transform(), "Dot") : nullptr;
}

void HomeTopBarCtr::ShowLevelupDot()
{
    if (Image* dot = LevelDot())
    {
        dot->gameObject()->SetActive(true);
        KillTweensOf(dot);
    }
    // Saved even when the dot object is not found, so the next start of the bar can still show it.
    Prefs::SetInt(kLevelDotKey, 1);
    Prefs::Save();
}

void HomeTopBarCtr::HideDotLevel()
{
    if (Image* dot = LevelDot())
    {
        dot->gameObject()->SetActive(false);
        KillTweensOf(dot);
    }
    Prefs::DeleteKey(kLevelDotKey);
    Prefs::Save();
}

// ---------------------------------------------------------------------------------------------
// Buttons

void HomeTopBarCtr::OnClickSetting()
{
    if (GameObject* prefab = Resources::Load<GameObject>("UI/Comm/SettingPop"))
        HomeUICtr::PlaceCopy(*prefab, transform(), HomeUICtr::Placement::Child, -1000);
    else
        Debug::LogError("HomeTopBarCtr: no popup template UI/Comm/SettingPop");
}

void HomeTopBarCtr::OnClickMilitaryRank()
{
    if (HomeUICtr* home = HomeUICtr::Instance())
        home->ShowMilitaryRankPop();
}

void HomeTopBarCtr::OnClickDailyRewards()
{
    // Opens even when today's reward is taken: the popup shows it as taken.
    DailyRewardsVO* rewards = DailyRewardsModel::GetInstance().GetRewards();
    GameObject* prefab = Resources::Load<GameObject>("UI/Home/DailyRewardsPop");
    if (!prefab)
    {
        Debug::LogError("HomeTopBarCtr: no popup template UI/Home/DailyRewardsPop");
        return;
    }
    // Local placement keeps the template's own position, so the 0 passed as z has no effect.
    GameObject* pop = HomeUICtr::PlaceCopy(*prefab, transform(), HomeUICtr::Placement::Local, 0);
    HomeUICtr::SetDailyRewards(*pop, rewards);
}

void HomeTopBarCtr::OnClickTask()
{
    HomeUICtr* home = HomeUICtr::Instance();
    if (!home)
    {
        Debug::LogWarning("HomeTopBarCtr: no home screen to open the tasks under");
        return;
    }
    home->OpenPopup("UI/Home/TaskPop", HomeUICtr::Placement::FullScreen, -700);
}

// ---------------------------------------------------------------------------------------------
// Flying icons

void HomeTopBarCtr::FlyToTopBar(FlyIconType iconType, const Vector3& worldPos, int count)
{
    AudioManager::Instance()->PlaySoundEffect(kFlySound, 1, 0, true);

    auto* bar = dynamic_cast<RectTransform*>(transform());
    Camera* cam = _uiCamera.get();
    // The start point goes from world to screen to the bar's local space, with one camera for both
    // steps; InstantiateIcon expects that local point.
    Vector2 screen = RectTransformUtility::WorldToScreenPoint(cam, worldPos);
    Vector2 local;
    if (bar)
        RectTransformUtility::ScreenPointToLocalPointInRectangle(bar, screen, cam, local);

    const bool diamond = iconType == FlyIconType::DIAMOND;
    Transform* targetT = transform()->Find(diamond ? "DiamondBar/Icon" : "UserLevelBar/Icon");
    auto* target = dynamic_cast<RectTransform*>(targetT);
    if (!target)
    {
        Debug::LogWarning("HomeTopBarCtr: no icon to fly to");
        return;
    }
    std::shared_ptr<Sprite> sprite = diamond ? diamondSprite : expSprite;

    // A count of 0 still sends one icon, and 12 sends five. A single icon is not scattered.
    count = std::clamp(count, 1, 5);
    for (int i = 0; i < count; ++i)
        InstantiateIcon(target, local, count != 1, sprite);

    Ref<HomeTopBarCtr> self(this);
    // This tween serves as a timer for the counter. With kCounterDelay at 1.2 it falls within the
    // icons' arrival times, which run from about 0.95 to 1.64. The Ref covers a bar destroyed
    // while the icons are in flight.
    TweenScale(target, 1.0f, kCounterDelay).OnComplete([self, diamond] {
        HomeTopBarCtr* me = self.get();
        if (!me)
            return;
        if (diamond)
        {
            if (Text* t = me->txtDiamond.get())
                t->SetText(GameUtil::ToShort(GameData::Diamond()));
        }
        else
            me->UpdateShowExp();
    });
}

GameObject* HomeTopBarCtr::InstantiateIcon(RectTransform* icon, const Vector2& localPos, bool randomPos,
                                           std::shared_ptr<Sprite> iconSprite)
{
    GameObject* holder = GameObject::CreateWith<RectTransform>("FlyIcon");
    auto* ht = static_cast<RectTransform*>(holder->transform());
    ht->SetParent(transform(), true);
    ht->SetLocalScale(Vector3::one());
    ht->SetLocalPosition(Vector3::zero());
    // Anchored at the bar's pivot, so the anchored position is the local point it was given.
    if (auto* bar = dynamic_cast<RectTransform*>(transform()))
    {
        ht->SetAnchorMin(bar->pivot());
        ht->SetAnchorMax(bar->pivot());
    }
    ht->SetAnchoredPosition(localPos + Vector2(0, 20));

    Particle2DQrix* trail = nullptr;
    if (GameObject* prefab = Resources::Load<GameObject>(kFlyParticle))
    {
        // The trail is a child of the holder, so it follows the path and goes when the holder is
        // destroyed. Without the prefab the icon flies with no trail.
        GameObject* fx = Instantiate(prefab, ht, false);
        fx->transform()->SetLocalPosition(Vector3::zero());
        trail = fx->GetComponent<Particle2DQrix>();
    }

    Transform* picture = nullptr;
    if (iconSprite)
    {
        GameObject* go = GameObject::CreateWith<RectTransform>("newIcon");
        auto* image = go->AddComponent<Image>();
        image->SetSprite(iconSprite);
        // The flying picture must not catch touches meant for the buttons beneath it.
        image->SetRaycastTarget(false);
        image->SetNativeSize();
        go->transform()->SetParent(ht, true);
        go->transform()->SetLocalScale(Vector3::one());
        picture = go->transform();
    }
    else if (icon)
    {
        picture = Instantiate(icon->gameObject(), ht, false)->transform();
    }
    if (picture)
    {
        // Grows from nothing to between 1 and 1.5 in 0.2, well before the shrinking at the end of
        // the flight begins.
        picture->SetLocalPosition(Vector3::zero());
        picture->SetLocalScale(Vector3::zero());
        TweenScale(picture, Random::Range(1.0f, 1.5f), 0.2f);
    }

    Vector3 start3 = ht->position();
    Vector2 S(start3.x, start3.y);
    // Scatters the start by up to 0.6 world units on both axes, so several icons do not fly as
    // one.
    if (randomPos)
        S += Vector2(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)) * 0.6f;
    ht->SetPosition(Vector3(S.x, S.y, 0));

    Vector3 end3 = icon ? icon->position() : ht->position();
    Vector2 E(end3.x, end3.y);
    Vector2 M(E.x, (S.y + E.y) / 2);
    // Flying left, the curve bends towards a point at the target's x and half the height: from (0,
    // 0) to (-2, 4) that is (-2, 2). Otherwise the point is scaled by a random factor from 0 to 2,
    // which spreads the icons' curves.
    Vector2 C = E.x < S.x ? M : M * (Random::value() * 2);

    std::vector<Vector3> path;
    for (int i = 0; i < 10; ++i)
    {
        // The curve is sampled at 0 to 0.9; the target itself is added after the loop, so the path
        // ends exactly on it.
        Vector2 p = BesizerUtil::GetBezierPoint(S, C, E, C, 0.1f * static_cast<float>(i));
        path.emplace_back(p.x, p.y, 0);
    }
    path.emplace_back(E.x, E.y, 0);

    Ref<GameObject> holderRef(holder);
    Ref<Particle2DQrix> trailRef(trail);
    Sequence seq = Sequence::Create();
    // The random wait, flight time and delay keep icons launched together from arriving together.
    seq.AppendInterval(0.25f + 0.1f * Random::value());
    seq.Append(TweenPath(ht, path, 0.7f + 0.435f * Random::value()).Delay(0.15f * Random::value()).Ease(Ease::InCubic));
    seq.AppendCallback([trailRef] {
        // The remaining sparks travel on with the icon.
        if (Particle2DQrix* t = trailRef.get())
            t->simulationSpace = ParticleSystemSimulationSpace::Local;
    });
    if (picture)
        seq.Append(TweenScale(picture, 0.0f, 0.3f).Delay(0.1f).Ease(Ease::InBack));
    seq.SetTarget(holder);
    seq.OnComplete([holderRef] {
        // The holder owns the trail and the picture, so destroying it clears the whole icon.
        if (GameObject* h = holderRef.get())
            Destroy(h);
    });
    return holder;
}
