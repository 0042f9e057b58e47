/*
 * Settles a finished run and leads the player through the result. Start binds the buttons and
 * launches OpenRoutine, which calls InitList to pay and lay out the rewards, ShowRecord to log and
 * announce the level, ShowFrags to open the boxes, and then brings the buttons in. The order
 * matters: InitList and ShowRecord read the run's data, which is cleared near the end. The amounts
 * and the drawn fragments stay in fields, so DoubleRewards can pay them again once the run's own
 * counters are empty. _clickVideo and _leaving guard the video reward and the exit against
 * repeated taps.
 */
#include "battle/popups/TankOverPopCtr.h"

#include <cmath>
#include <string>

#include "battle/manager/TankGameManager.h"
#include "battle/popups/BattlePopups.h"
#include "core/data/GameConst.h"
#include "core/data/GameData.h"
#include "core/data/models/DroneModel.h"
#include "core/data/models/FragmentModel.h"
#include "core/data/models/TankLevelModel.h"
#include "core/data/models/TaskModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/GameUtil.h"
#include "core/services/RewardedVideo.h"
#include "core/services/audio/AudioManager.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/core/Debug.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "home/shell/EnergyBar.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(TankOverPopCtr);

using namespace engine;

namespace
{
// Null in gives null out, so lookups can be chained over optional parts of the template without a
// check at each step.
Transform* Child(Transform* t, const char* path) { return t ? t->Find(path) : nullptr; }

Text* TextAt(Transform* t, const char* path)
{
    Transform* c = Child(t, path);
    return c ? c->gameObject()->GetComponent<Text>() : nullptr;
}

Image* ImageAt(Transform* t, const char* path)
{
    Transform* c = Child(t, path);
    return c ? c->gameObject()->GetComponent<Image>() : nullptr;
}

// The dark labels under an entry's count and quality: a light card (a common fragment's is white)
// would swallow white text; a label without its text stays hidden.
void ShowTag(Transform* entry, const char* path, bool shown)
{
    if (Transform* c = Child(entry, path))
        c->gameObject()->SetActive(shown);
}

// The cast gives null for a group whose transform is not a RectTransform; RiseIn, MoveAnchored and
// SetAnchoredX accept that and do nothing.
RectTransform* RectOf(CanvasGroup* g) { return g ? dynamic_cast<RectTransform*>(g->transform()) : nullptr; }

void SetShown(CanvasGroup* g, bool shown)
{
    if (g)
        g->gameObject()->SetActive(shown);
}

bool Shown(CanvasGroup* g) { return g && g->gameObject()->activeSelf(); }

void MoveAnchored(RectTransform* rt, float dx, float dy)
{
    if (!rt)
        return;
    Vector2 p = rt->anchoredPosition();
    rt->SetAnchoredPosition({p.x + dx, p.y + dy});
}

void SetAnchoredX(RectTransform* rt, float x)
{
    if (rt)
        rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
}

// Drops a button 40 below where it stands and lets it rise back.
void RiseIn(CanvasGroup* g, float duration, float delay)
{
    RectTransform* rt = RectOf(g);
    if (!rt)
        return;
    // The present y is taken as the resting place, so layout shifts must be finished before the
    // call, and a second call during the rise would take a halfway y as the goal. With y = 200 the
    // button jumps to 160 at once, even when a delay is given, and then climbs back to 200.
    // OpenRoutine calls this while the group is still at alpha 0, so the jump is not seen.
    float y = rt->anchoredPosition().y;
    rt->SetAnchoredPosition({rt->anchoredPosition().x, y - 40});
    TweenAnchorPosY(rt, y, duration).Delay(delay).Ease(Ease::OutCubic).SetTarget(rt);
}

// Map "2" and level 7 give "2_7", the form used in the event names and parameters.
std::string MapLevel(const std::string& map, int lv) { return map + "_" + std::to_string(lv); }
} // namespace

TankOverPopCtr* TankOverPopCtr::Open(Transform* parent)
{
    return BattlePopups::PlacePop<TankOverPopCtr>("TankOverPopCtr", kTemplatePath, parent,
                                                  BattlePopups::Child, 0);
}

RectTransform* TankOverPopCtr::Content() const
{
    ScrollRect* list = itemContainer.get();
    return list ? list->content() : nullptr;
}

std::shared_ptr<Sprite> TankOverPopCtr::Sprite(const std::string& name) const
{
    // A null result is expected by the callers: AddEntry then keeps the template's icon, and
    // InitList falls back to another box picture.
    return fragAtlas ? fragAtlas->GetSprite(name) : nullptr;
}

void TankOverPopCtr::SetLive(CanvasGroup* group, bool live)
{
    if (!group)
        return;
    group->SetInteractable(live);
    group->SetBlocksRaycasts(live);
}

void TankOverPopCtr::Start()
{
    // The fields hold the buttons' CanvasGroups, so the click is bound to the ButtonEffect on the
    // same object. A button that is not set is skipped.
    if (btnVideo)
        BindClick(btnVideo->gameObject()->GetComponent<ButtonEffect>(), this, &TankOverPopCtr::OnClickVideo);
    if (btnBack)
        BindClick(btnBack->gameObject()->GetComponent<ButtonEffect>(), this, &TankOverPopCtr::OnClickBack);
    if (btnCountinue)
        BindClick(btnCountinue->gameObject()->GetComponent<ButtonEffect>(), this, &TankOverPopCtr::OnClickContioune);
    StartCoroutine(OpenRoutine(Ref<TankOverPopCtr>(this)));
}

Routine TankOverPopCtr::OpenRoutine(Ref<TankOverPopCtr> self)
{
    // The popup can be destroyed during a wait. The raw pointer is therefore fetched again from
    // self before it is used after one, and the routine ends if it is null.
    TankOverPopCtr* me = self.get();
    if (GameObject* b = me->block.get())
        b->SetActive(true);
    if (RectTransform* tpl = me->itemTemplate.get())
        tpl->gameObject()->SetActive(false);
    if (Image* m = me->mask.get())
    {
        Color c = m->color();
        c.a = 0;
        m->SetColor(c);
    }
    // What fades in later has to start at alpha 0, or it would stand in full view during the waits
    // before its turn.
    for (CanvasGroup* g : {me->rewardView.get(), me->newRecordBar.get(), me->titleBar.get(), me->btnCountinue.get(),
                           me->btnBack.get(), me->btnVideo.get()})
        if (g)
            g->SetAlpha(0);
    if (Text* info = TextAt(me->btnCountinue ? me->btnCountinue->transform() : nullptr, "Info"))
        info->SetText("-" + std::to_string(kRetryFuel));
    // The retry waits for the merge tutorial: until then the only way out is home.
    if (!GameData::Guide_TankMerge_IsCompleted())
    {
        SetShown(me->btnCountinue.get(), false);
        if (CanvasGroup* back = me->btnBack.get())
        {
            // With the retry gone the home button takes the middle: x becomes 0 while y and z
            // stay.
            Vector3 p = back->transform()->localPosition();
            back->transform()->SetLocalPosition({0, p.y, p.z});
        }
    }
    if (CanvasGroup* g = me->newRecordBar.get())
        g->transform()->SetLocalScale({3, 3, 3});
    if (CanvasGroup* g = me->titleBar.get())
        g->transform()->SetLocalScale(Vector3::zero());
    co_await NextFrame();

    me = self.get();
    if (!me)
        co_return;
    if (GameUtil::HaveNotch())
        for (const char* path : {"Container/TitleBar", "Container/NewRecordBar"})
            MoveAnchored(dynamic_cast<RectTransform*>(Child(me->transform(), path)), 0, 50);
    // The payment is made here, before the first animation, so the rewards do not depend on the
    // player watching the rest.
    me->InitList();
    co_await NextFrame();

    me = self.get();
    if (!me)
        co_return;
    TankGameManager* manager = TankGameManager::Instance();
    // A lost run, or a missing manager, holds for 1.2 s before the screen darkens; a passed level
    // goes straight to the fade.
    if (!(manager && manager->IsLevelPassed))
    {
        co_await Seconds(1.2f);
        me = self.get();
        if (!me)
            co_return;
    }
    if (Image* m = me->mask.get())
    {
        Tween fade = TweenAlpha(m, 0.85f, 0.2f).SetTarget(m);
        co_await fade;
    }

    me = self.get();
    if (!me)
        co_return;
    AudioManager::Instance()->PlaySoundEffect("Audio/reward_card_showup", 1.0f);
    if (CanvasGroup* title = me->titleBar.get())
    {
        TweenScale(title->transform(), 1.0f, 0.25f).Ease(Ease::OutBack).SetTarget(title);
        Tween fade = TweenAlpha(title, 1, 0.25f).Ease(Ease::OutCubic).SetTarget(title);
        co_await fade;
    }

    me = self.get();
    if (!me)
        co_return;
    if (me->ShowRecord())
    {
        // The tween handle is copied into the routine, so the wait does not reach into a popup
        // that may be destroyed meanwhile.
        Tween scale = me->_recordScale;
        co_await scale;
    }

    me = self.get();
    if (!me)
        co_return;
    RectTransform* content = me->Content();
    // InitList adds no entries when there was nothing to pay, and then the reward view, the box
    // opening and their waits are all left out.
    if (content && content->childCount() > 0)
    {
        if (CanvasGroup* view = me->rewardView.get())
        {
            Tween fade = TweenAlpha(view, 1, 0.5f).Ease(Ease::OutCubic).SetTarget(view);
            co_await fade;
        }
        co_await Seconds(0.2f);
        me = self.get();
        if (!me)
            co_return;
        me->ShowFrags();
        // Gives the icons time to turn. With 3 boxes the wait is 0.18 + 0.25 = 0.43 s, while the
        // last icon starts at 0.16 s and is done at 0.36 s. The stagger of 0.08 s per box grows
        // faster than this wait of 0.06 s, so from 7 boxes on the buttons start coming in just
        // before the last icon has finished.
        co_await Seconds(0.06f * static_cast<float>(me->_boxList.size()));
        co_await Seconds(0.25f);
        me = self.get();
        if (!me)
            co_return;
    }

    if (!GameData::Guide_TankLevel_IsCompleted())
    {
        // In the first battle no video is offered, and the home button moves up by 170. This has
        // to happen before RiseIn, which reads the button's y as its resting place.
        SetShown(me->btnVideo.get(), false);
        if (CanvasGroup* back = me->btnBack.get())
        {
            Vector3 p = back->transform()->localPosition();
            back->transform()->SetLocalPosition({p.x, p.y + 170, p.z});
        }
    }
    if (Shown(me->btnVideo.get()))
    {
        CanvasGroup* video = me->btnVideo.get();
        RiseIn(video, 0.3f, 0);
        TweenAlpha(video, 1, 0.3f).Ease(Ease::OutCubic).SetTarget(video);
        // The block goes now so that the video button can be tapped, while the other two stay dead
        // for another 1.5 s. When the video button is hidden this whole step is skipped and the
        // exits come in at once.
        if (GameObject* b = me->block.get())
            b->SetActive(false);
        me->SetLive(me->btnBack.get(), false);
        me->SetLive(me->btnCountinue.get(), false);
        co_await Seconds(1.5f);
        me = self.get();
        if (!me)
            co_return;
    }

    if (GameObject* b = me->block.get())
        b->SetActive(false);
    me->SetLive(me->btnBack.get(), true);
    me->SetLive(me->btnCountinue.get(), true);
    if (CanvasGroup* back = me->btnBack.get())
    {
        // Both buttons take touches from here on, while they are still fading in: home is fully
        // visible after 0.5 s and the retry after 0.7 s.
        RiseIn(back, 0.3f, 0);
        TweenAlpha(back, 1, 0.3f).Delay(0.2f).Ease(Ease::OutCubic).SetTarget(back);
    }
    if (CanvasGroup* retry = me->btnCountinue.get())
    {
        RiseIn(retry, 0.4f, 0.2f);
        TweenAlpha(retry, 1, 0.4f).Delay(0.3f).Ease(Ease::OutCubic).SetTarget(retry);
    }
    // Must come after ShowRecord, which reads the level, map and time of the run. There is no wait
    // between the buttons coming alive and this call, so neither exit can be tapped before the run
    // is cleared.
    TankGameManager::ClearTankLevelData();
    manager = TankGameManager::Instance();
    if (manager && manager->NewTankUnlockedId > 0)
        BattlePopups::ShowUnlockNewTankPop(manager->NewTankUnlockedId);
    // Set this late because ShowRecord picks its banner text by the flag, and the video step above
    // hides the offer by it; both must still see the first battle as unfinished.
    GameData::SetGuide_TankLevel_IsCompleted(true);
    me->_opened = true;
}

RectTransform* TankOverPopCtr::AddEntry(const std::string& name, float x, float y, const std::string& text,
                                        const std::string& iconName)
{
    // Without a template or content no entry is made. InitList goes on and pays all the same,
    // because its sums do not depend on the entry, and it hands the null only to code that checks
    // for it.
    RectTransform* tpl = itemTemplate.get();
    RectTransform* content = Content();
    if (!tpl || !content)
        return nullptr;
    GameObject* go = Instantiate(tpl->gameObject(), content, false);
    go->name = name;
    go->SetActive(true);
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    rt->SetLocalScale(Vector3::one());
    // Zeroing the local position also resets z. It has to come before the anchored position, or it
    // would wipe out the place in the grid.
    rt->SetLocalPosition(Vector3::zero());
    rt->SetAnchoredPosition({x, y});
    if (Text* t = TextAt(rt, "Text"))
        t->SetText(text);
    ShowTag(rt, "TagCount", !text.empty());
    ShowTag(rt, "TagLv", false);
    if (Image* icon = ImageAt(rt, "Icon"))
    {
        if (auto sprite = Sprite(iconName))
        {
            icon->SetSprite(sprite);
            icon->SetNativeSize();
        }
    }
    return rt;
}

void TankOverPopCtr::InitList()
{
    const int d = GameData::LevelDimaond();
    const int n = GameData::LevelCoin();
    _rewardDiamond = d;
    _rewardCoin = n;
    const std::string map = GameData::CurrMap();
    const std::vector<int> boxes = GameData::GetFallBoxes(map);

    // With nothing to pay there is no list and nothing for a video to double. Home takes over the
    // video button's picture, both exits are centred, and they move up by 300 and 100 so that they
    // stand one above the other. PayRun is not called on this path.
    if (d == 0 && n == 0 && boxes.empty())
    {
        SetShown(btnVideo.get(), false);
        SetShown(rewardView.get(), false);
        Image* videoImage = btnVideo ? btnVideo->gameObject()->GetComponent<Image>() : nullptr;
        Image* backImage = btnBack ? btnBack->gameObject()->GetComponent<Image>() : nullptr;
        if (videoImage && backImage)
            backImage->SetSprite(videoImage->sprite());
        SetAnchoredX(RectOf(btnBack.get()), 0);
        SetAnchoredX(RectOf(btnCountinue.get()), 0);
        MoveAnchored(RectOf(btnBack.get()), 0, 300);
        MoveAnchored(RectOf(btnCountinue.get()), 0, 100);
        return;
    }

    // The whole payment is one save: the bank, the fragments of the boxes and the emptied counters.
    int diamond = 0;
    int64_t coin = 0;
    std::vector<int> fragIds;
    TaskModel& tasks = TaskModel::GetInstance();
    LocalizationModel& loc = LocalizationModel::GetInstance();
    int col = 0;
    if (d >= 1)
    {
        AddEntry("diamond", 0, 0, "x" + std::to_string(d), "diamond");
        diamond += d;
        tasks.UpdateTaskCount(TaskType::LevelGetDiamond, d);
        col = 1;
        int drone = GameData::CurrDrone();
        const DroneLevelVO* level =
            drone >= 1 ? DroneModel::GetInstance().GetDroneLevelVO(drone, GameData::GetDroneUsedLevel(drone)) : nullptr;
        if (level && level->settlementIncrease > 0)
        {
            // The bonus is a share of the run's diamonds, rounded down: a rate of 0.25 on 10
            // diamonds gives 2. A small run can round to 0, and the entry then shows "x0". A drone
            // id below 1 finds no level, so there is no bonus entry at all.
            _droneRewardDiamond = static_cast<int>(std::floor(level->settlementIncrease * static_cast<float>(d)));
            RectTransform* entry =
                AddEntry("drone_diamond", kColumnStep, 0, "x" + std::to_string(_droneRewardDiamond), "diamond");
            if (Text* lv = TextAt(entry, "TextLv"))
            {
                lv->SetFontSize(17);
                lv->SetAlignment(TextAnchor::UpperCenter);
                lv->SetText(loc.GetValue("overpop_wrjjc"));
                if (auto* rt = dynamic_cast<RectTransform*>(lv->transform()))
                {
                    rt->SetAnchoredPosition({0, rt->anchoredPosition().y});
                    rt->SetSizeDelta({110, rt->sizeDelta().y});
                }
            }
            diamond += _droneRewardDiamond;
            tasks.UpdateTaskCount(TaskType::LevelGetDiamond, _droneRewardDiamond);
            col = 2;
        }
    }
    if (n >= 1)
    {
        // The column depends on what came before: 0 without diamonds, 1 after diamonds alone, and
        // 2 (x = 294) after diamonds and the drone bonus.
        RectTransform* entry = AddEntry("coin", static_cast<float>(col) * kColumnStep, 0, "x" + GameUtil::ToShort(n),
                                        "coinbig");
        if (Transform* icon = Child(entry, "Icon"))
            icon->SetLocalScale({0.55f, 0.55f, 0.55f});
        coin += n;
        col += 1;
    }

    FragmentModel& frags = FragmentModel::GetInstance();
    int row = 0;
    for (int b : boxes)
    {
        // Box numbers count from 1, so box 3 is AllBox[2]. A number out of range is left out of
        // _boxList, _boxEntries and _rewardsFrags alike, which keeps their indexes in step.
        if (b < 1 || b > static_cast<int>(frags.AllBox.size()))
        {
            Debug::LogWarning("TankOverPopCtr: fallen box " + std::to_string(b) + " is not a box; skipped");
            continue;
        }
        const FragBoxVO& box = frags.AllBox[static_cast<size_t>(b - 1)];
        _boxList.push_back(box);
        std::string sprite = "rewardbox" + std::to_string(b);
        if (!Sprite(sprite))
            sprite = "rewardbox3";
        RectTransform* entry = AddEntry("box", static_cast<float>(col) * kColumnStep, -static_cast<float>(row) * kRowStep,
                                        "", sprite);
        _boxEntries.emplace_back(entry);
        // The box's fragment is drawn now so it is paid in the same save as the rest.
        const FragmentVO* frag = nullptr;
        if (!box.fragment_id.empty())
            frag = frags.GetFragmentById(box.fragment_id[static_cast<size_t>(
                Random::Range(0, static_cast<int>(box.fragment_id.size())))]);
        // An id of 0 marks a box that has no fragments or whose drawn id is unknown. It still
        // takes its slot, so that _rewardsFrags[i] belongs to _boxEntries[i]; ShowFrags leaves
        // such a box closed and DoubleRewards pays nothing for it.
        FragmentVO drawn = frag ? *frag : FragmentVO{};
        if (!frag)
            drawn.id = 0;
        _rewardsFrags.push_back(drawn);
        if (frag)
            fragIds.push_back(frag->id);
        // Boxes carry on in the row of the currency entries. After diamonds, bonus and coins the
        // first box takes column 3 (x = 441, y = 0), then col wraps to 0 and the second box goes
        // to x = 0, y = -128. The content height is then 2 * 124 = 248.
        if (col == kColumns - 1)
        {
            col = 0;
            row += 1;
        }
        else
            col += 1;
    }
    if (RectTransform* c = Content())
        c->SetSizeDelta({c->sizeDelta().x, static_cast<float>(row + 1) * kContentRow});

    // Called once, after the loop, so that it carries every fragment drawn above together with the
    // diamond and coin sums.
    GameData::PayRun(map, diamond, coin, fragIds);
}

void TankOverPopCtr::ShowFrags()
{
    const bool chinese = LocalizationModel::GetInstance().IsChinese();
    // Both vectors are filled side by side in InitList, so one index serves for a box's entry and
    // its fragment.
    for (size_t i = 0; i < _boxEntries.size() && i < _rewardsFrags.size(); ++i)
    {
        RectTransform* entry = _boxEntries[i].get();
        const FragmentVO& frag = _rewardsFrags[i];
        if (!entry || frag.id == 0)
            continue;
        if (Image* bg = entry->gameObject()->GetComponent<Image>())
            bg->SetColor(frag._color);
        if (Text* t = TextAt(entry, "Text"))
            t->SetText("x1");
        ShowTag(entry, "TagCount", true);
        if (Text* lv = TextAt(entry, "TextLv"))
        {
            lv->SetText(frag._level);
            ShowTag(entry, "TagLv", !frag._level.empty());
            if (!chinese)
                lv->SetFontSize(17);
        }
        ShowFragEffect(static_cast<int>(i), ImageAt(entry, "Icon"), Sprite("frag" + std::to_string(frag.id)), frag.id);
    }
}

void TankOverPopCtr::ShowFragEffect(int index, Image* icon, std::shared_ptr<engine::Sprite> newSprite, int fragId)
{
    if (!icon)
        return;
    Ref<Image> iconRef(icon);
    Ref<TankOverPopCtr> self(this);
    // The box icon shrinks to nothing, and the picture is swapped at that moment, when the change
    // cannot be seen; it then grows to half scale. Box 0 starts at once, box 1 after 0.08 s, box 2
    // after 0.16 s. The callback holds Refs instead of raw pointers, since the icon or the popup
    // may be gone when it runs.
    TweenScale(icon->transform(), 0.0f, 0.1f)
        .Delay(static_cast<float>(index) * 0.08f)
        .SetTarget(icon)
        .OnComplete(
            [iconRef, self, newSprite, fragId]
            {
                Image* img = iconRef.get();
                if (!img)
                    return;
                if (FragmentVO* frag = FragmentModel::GetInstance().GetFragmentById(fragId))
                {
                    Transform* entry = img->transform()->parent();
                    Image* bg = entry ? entry->gameObject()->GetComponent<Image>() : nullptr;
                    TankOverPopCtr* me = self.get();
                    if (bg && me)
                    {
                        if (auto white = me->Sprite("white"))
                            bg->SetSprite(white);
                        bg->SetColor(frag->_color);
                    }
                }
                // Without a fragment picture the icon keeps the box sprite, but it still has to
                // grow back from zero.
                if (newSprite)
                {
                    img->SetSprite(newSprite);
                    img->SetNativeSize();
                }
                TweenScale(img->transform(), 0.5f, 0.1f).SetTarget(img);
            });
}

bool TankOverPopCtr::ShowRecord()
{
    const int L = TankLevelModel::CurrLv();
    const std::string map = GameData::CurrMap();
    const std::string lvText = std::to_string(L);
    // The events carry the level the run reached (L), not the level credited below (r).
    InternalSDK::LogEventWithName("level_over", {{"map_id_lv", MapLevel(map, L)}, {"mapId", map}});
    InternalSDK::LogEventWithName("levelover_" + MapLevel(map, L));
    InternalSDK::LogEventWithName("levelover_" + map,
                                  {{"time", std::to_string(GameData::LevelTime())}, {"mapLv", lvText}});

    TankGameManager* manager = TankGameManager::Instance();
    const bool passed = manager && manager->IsLevelPassed;
    // The level in progress counts only if it was passed: failing at level 7 credits 6, passing it
    // credits 7. Failing at level 1 gives 0, which the check on r further down rejects as a
    // record.
    const int r = L >= 1 && !passed ? L - 1 : L;
    LocalizationModel& loc = LocalizationModel::GetInstance();
    CanvasGroup* bar = newRecordBar.get();
    if (Text* lv = TextAt(bar ? bar->transform() : nullptr, "TextLv"))
        lv->SetText(loc.GetValue("overpop_lv", {std::to_string(r)}));
    // Must be read before SaveMapMaxLevel below, or the comparison would be made with the value
    // just stored.
    const int best = GameData::GetMapMaxLevel(map);
    const TankLevelVO* row = TankLevelModel::GetInstance().GetCurrentLevelVO();
    const int last = row ? row->lv : 0;
    // With a best of 5, a credited 6 is announced and a credited 5 is not. Reaching the row's own
    // level is announced even when it does not beat the best, so a repeated pass shows the banner
    // again. Without a row, last is 0 and only a new best counts.
    if (!(r >= 1 && (r == last || r > best)))
        return false;

    std::string key;
    if (r == last)
    {
        key = "overpop_tgcg";
        const int tank = GameData::CurrTank();
        InternalSDK::LogEventWithName("chapter_passed_" + map,
                                      {{"tank_id_lv", std::to_string(tank) + "_" +
                                                          std::to_string(GameData::GetTankUsedLevel(tank))}});
    }
    else
        key = GameData::Guide_TankLevel_IsCompleted() ? "overpop_newrecord" : "overpop_ggcg";
    if (Text* t = TextAt(bar ? bar->transform() : nullptr, "Text"))
        t->SetText(loc.GetValue(key));
    // The title's text fades away as the banner comes in.
    if (CanvasGroup* title = titleBar.get())
        if (Text* t = title->gameObject()->GetComponentInChildren<Text>())
            TweenAlpha(t, 0, 0.35f).SetTarget(t);
    GameData::SaveMapMaxLevel(map, r);
    // The level is already saved here. False now means only that there is no banner tween for
    // OpenRoutine to wait on.
    if (!bar)
        return false;
    TweenAlpha(bar, 1, 0.25f).Ease(Ease::OutCubic).SetTarget(bar);
    AudioManager::Instance()->PlaySoundEffect("Audio/aud_levelup", 1.0f);
    bar->transform()->SetLocalScale({3, 3, 3});
    _recordScale = TweenScale(bar->transform(), 1.0f, 0.35f).Ease(Ease::OutBack).SetTarget(bar);
    return true;
}

void TankOverPopCtr::DoubleRewards()
{
    int diamond = 0;
    int64_t coin = 0;
    std::vector<int> fragIds;
    // Counts the box entries only, since _rewardsFrags has no slots for diamonds or coins. It
    // relies on the boxes standing in the content in the order InitList added them.
    size_t box = 0;
    if (RectTransform* content = Content())
        for (int i = 0; i < content->childCount(); ++i)
        {
            Transform* entry = content->GetChild(i);
            const std::string& name = entry->gameObject()->name;
            Text* text = TextAt(entry, "Text");
            if (name == "diamond")
            {
                // The label shows the doubled total, but only the single amount is added to the
                // payment, because PayRun has already paid the first half: 10 diamonds turn to
                // "x20" and another 10 are paid.
                if (text)
                    text->SetText("x" + std::to_string(2 * _rewardDiamond));
                diamond += _rewardDiamond;
            }
            else if (name == "coin")
            {
                if (text)
                    text->SetText("x" + GameUtil::ToShort(static_cast<int64_t>(2) * _rewardCoin));
                coin += _rewardCoin;
            }
            else if (name == "drone_diamond")
            {
                if (text)
                    text->SetText("x" + std::to_string(2 * _droneRewardDiamond));
                diamond += _droneRewardDiamond;
            }
            else if (name == "box")
            {
                if (box < _rewardsFrags.size() && _rewardsFrags[box].id > 0)
                {
                    if (text)
                        text->SetText("x2");
                    fragIds.push_back(_rewardsFrags[box].id);
                }
                // Advances for a box without a fragment too, or the boxes after it would be
                // matched with the wrong fragments.
                ++box;
            }
        }
    GameData::PayRewards(diamond, coin, fragIds);
    if (CanvasGroup* video = btnVideo.get())
        if (auto* effect = video->gameObject()->GetComponent<ButtonEffect>())
            effect->SetInteractive(false);
}

void TankOverPopCtr::OnClickVideo()
{
    if (_clickVideo || _leaving)
        return;
    Ref<TankOverPopCtr> self(this);
    // stillWanted turns false once the popup is gone, the reward was taken or the player is
    // leaving. _clickVideo is set only when the reward is granted, so until then the button can be
    // tapped again.
    RewardedVideo::Show({.owner = this,
                         .stillWanted = [self] { return self && !self->_clickVideo && !self->_leaving; },
                         .onGranted =
                             [self]
                         {
                             self->DoubleRewards();
                             self->_clickVideo = true;
                         },
                         .successEvent = "video_gameoverreward_success"});
}

void TankOverPopCtr::LockButtons()
{
    // The flag stops the click handlers themselves, in addition to the groups no longer taking
    // touches, so one tap cannot be followed by a second scene jump or a second fuel charge.
    _leaving = true;
    SetLive(btnBack.get(), false);
    SetLive(btnCountinue.get(), false);
    SetLive(btnVideo.get(), false);
}

void TankOverPopCtr::OnClickContioune()
{
    if (_leaving)
        return;
    // With 4 fuel the refill is offered and the popup stays as it is. The buttons are not locked
    // on this path, so the player can tap retry again after refilling; with 5 fuel the retry goes
    // ahead and leaves 0.
    if (GameData::Energy() < kRetryFuel)
    {
        // Without a fuel bar in this scene the paid refill goes straight into the save.
        EnergyBar::OfferRefill();
        return;
    }
    LockButtons();
    GameData::SetEnergy(GameData::Energy() - kRetryFuel);
    TankGameManager::JumpScene("GameScene", 0);
    const std::string map = GameData::CurrMap();
    InternalSDK::LogEventWithName("click_refight",
                                  {{"map_id_lv", MapLevel(map, TankLevelModel::CurrLv())}, {"mapId", map}});
}

void TankOverPopCtr::OnClickBack()
{
    if (_leaving)
        return;
    LockButtons();
    // Counts the returns home made without taking the video reward. Taking it, or not having
    // finished the merge tutorial, sets the count back to 0.
    if (_clickVideo || !GameData::Guide_TankMerge_IsCompleted())
        TankGameManager::BACK_HOME_COUNT = 0;
    else
        TankGameManager::BACK_HOME_COUNT += 1;
    TankGameManager::JumpScene(TankGameManager::kHomeScene, 0);
}
