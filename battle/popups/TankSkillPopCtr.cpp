/*
 * Offers three skills on spinning reels and adds what the player takes to the run. InitList draws
 * the three, CreateContainer builds a column for each, and Scroll moves the columns until the last
 * one to stop opens them to input in OnColumnStopped. Clicking an item takes that skill; a
 * rewarded video either draws again through RandSkills or takes the whole offer through TakeAll.
 * resultSkills, _columns and the label lists share one index. Taking a skill leads through Close
 * and its fade to CloseNow, which calls OnClosed once.
 */
#include "battle/popups/TankSkillPopCtr.h"

#include "battle/manager/TankGameManager.h"
#include "battle/popups/BattlePopups.h"
#include "battle/units/Tank.h"
#include "core/data/GameData.h"
#include "core/data/models/LevelExpModel.h"
#include "core/data/models/TankLevelModel.h"
#include "core/data/skills/SkillModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/RewardedVideo.h"
#include "core/services/audio/AudioManager.h"
#include "core/services/utils/MathUtil.h"
#include "core/widgets/common/GameTipCtr.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UITweens.h"
#include "platform/ads/PluginManager.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(TankSkillPopCtr);

using namespace engine;

namespace
{
constexpr float kMaskAlpha = 0.85f;
constexpr float kMaskFade = 0.15f;
constexpr float kPanelScaleTime = 0.35f;
constexpr float kLabelFade = 0.3f;
constexpr float kCloseFade = 0.3f;
constexpr float kTipFade = 1;
const Color kTaken{1, 180.0f / 255.0f, 0, 1};

Image* ImageOf(Transform* t) { return t ? t->gameObject()->GetComponent<Image>() : nullptr; }
Text* TextOf(Transform* t) { return t ? t->gameObject()->GetComponent<Text>() : nullptr; }

bool Chinese() { return LocalizationModel::GetInstance().IsChinese(); }

// Returns pointers to the elements of AllSkills, not copies. The item click handlers keep such
// pointers, so those elements must stay in place while the popup is open.
std::vector<SkillBaseVO*> AllRowsShuffled()
{
    std::vector<SkillBaseVO*> rows;
    for (SkillBaseVO& s : SkillModel::GetInstance().AllSkills())
        rows.push_back(&s);
    return MathUtil::RandomSort(std::move(rows));
}

void ShowTakenTip(const SkillBaseVO& vo, float y)
{
    GameTipCtr::Show(LocalizationModel::GetInstance().GetValue("skillpop_getskill_tip", {vo.name}), kTipFade, y);
}
} // namespace

TankSkillPopCtr* TankSkillPopCtr::Open(Transform* parent)
{
    return BattlePopups::PlacePop<TankSkillPopCtr>("TankSkillPopCtr", kTemplatePath, parent,
                                                   BattlePopups::Child, 0);
}

void TankSkillPopCtr::Start()
{
    // The video buttons are the template's own bindings, dead until a spin ends.
    BindClick(btnVideo.get(), this, &TankSkillPopCtr::OnClickVideo);
    BindClick(btnVideoGetAll.get(), this, &TankSkillPopCtr::OnClickVideoGetAll);
    StartCoroutine(OpenRoutine(Ref<TankSkillPopCtr>(this)));
}

// Everything up to the first wait sets the hidden starting state: labels and mask transparent,
// panel at scale 0, video buttons dead. The popup may be destroyed during any later wait, so self
// is tested after each one.
Routine TankSkillPopCtr::OpenRoutine(Ref<TankSkillPopCtr> self)
{
    {
        TankSkillPopCtr* me = self.get();
        TankGameManager* manager = TankGameManager::Instance();
        if (Tank* hero = manager ? manager->leader.get() : nullptr)
            hero->UpdateLifeBar(me->lifeBar ? me->lifeBar->gameObject() : nullptr);
        if (ButtonEffect* t = me->itemTemplate.get())
            t->gameObject()->SetActive(false);
        bool chinese = Chinese();
        for (auto& ref : me->txtNames)
            if (Text* name = ref.get())
            {
                if (!chinese)
                {
                    name->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
                    name->SetFontSize(20);
                    name->SetResizeTextMaxSize(20);
                }
                name->SetColor(Color{1, 1, 1, 0});
            }
        for (int i = 0; i < static_cast<int>(me->txtDes.size()); ++i)
            if (CanvasGroup* g = me->DesGroup(i))
                g->SetAlpha(0);
        if (RectTransform* c = me->container.get())
            c->SetLocalScale({0, 0, 0});
        if (Image* m = me->mask.get())
            m->SetColor(Color{0, 0, 0, 0});
        me->SetVideoButtonsLive(false);
        // TakeAll raises this count, so after one use the take-all offer is withdrawn for as long
        // as the count stays above 0, and the remaining video button moves to x 0.
        if (GameData::LevelSkillGetAllCount() != 0)
        {
            if (ButtonEffect* v = me->btnVideo.get())
                if (auto* rt = dynamic_cast<RectTransform*>(v->transform()))
                    rt->SetAnchoredPosition({0, rt->anchoredPosition().y});
            if (ButtonEffect* all = me->btnVideoGetAll.get())
                all->gameObject()->SetActive(false);
        }
        else if (ButtonEffect* all = me->btnVideoGetAll.get())
            all->gameObject()->SetActive(true);
        if (Text* title = me->txtTitle.get())
        {
            LocalizationModel& loc = LocalizationModel::GetInstance();
            // The guide title needs both conditions, merge guide unfinished and level 2; levels 1
            // and 3 get the numbered title even during the guide.
            if (GameData::Guide_TankMerge_IsCompleted() || TankLevelModel::CurrLv() != 2)
            {
                int lv = LevelExpModel::GetInstance().GetLevelByExp(GameData::LevelExp());
                title->SetText(loc.GetValue("skillpop_title", {std::to_string(lv)}));
            }
            else
                title->SetText(loc.GetValue("skillpop_title_guide"));
        }
    }
    co_await NextFrame();
    if (!self)
        co_return;
    self->InitList();
    // InitList closes the popup when too few skills are drawn; going on would fade in a panel and
    // show a banner for a popup that has already ended.
    if (!self || self->_closing)
        co_return;
    // InitList has already started the reels, so this second overlaps their start delay. With mask
    // and container set, the panel reaches full size about 1 + 0.15 + 0.35 = 1.5 s after InitList.
    co_await Seconds(1);
    if (!self)
        co_return;
    if (Image* m = self->mask.get())
    {
        Tween fade = TweenAlpha(m, kMaskAlpha, kMaskFade);
        co_await WaitTween(fade);
    }
    if (!self)
        co_return;
    // CloseNow removes the banner, whether or not it was shown here.
    if (GameData::Guide_TankMerge_IsCompleted())
        PluginManager::Instance()->ShowBanner();
    if (RectTransform* c = self->container.get())
    {
        Tween grow = TweenScale(c, 1.0f, kPanelScaleTime).Ease(Ease::OutBack);
        co_await WaitTween(grow);
    }
    if (!self)
        co_return;
    InternalSDK::LogEventWithName("view_showpop_skillselect");
}

void TankSkillPopCtr::SetVideoButtonsLive(bool live)
{
    if (ButtonEffect* v = btnVideo.get())
        v->SetInteractive(live);
    if (ButtonEffect* all = btnVideoGetAll.get())
        all->SetInteractive(live);
}

void TankSkillPopCtr::InitList()
{
    int lv = TankLevelModel::CurrLv();
    SkillModel& skills = SkillModel::GetInstance();
    // GuideSkill supplies the offer up to level 3 while the merge guide is unfinished. Both video
    // offers are then hidden, including the take-all button that OpenRoutine may just have
    // switched on.
    if (GameData::Guide_TankMerge_IsCompleted() || lv > 3)
        resultSkills = skills.RandomSkill(3, GameData::CurrTank());
    else
    {
        resultSkills = skills.GuideSkill(lv);
        if (ButtonEffect* v = btnVideo.get())
            v->gameObject()->SetActive(false);
        if (ButtonEffect* all = btnVideoGetAll.get())
            all->gameObject()->SetActive(false);
        if (RectTransform* bar = lifeBar.get())
            bar->SetAnchoredPosition({bar->anchoredPosition().x, kGuideLifeBarY});
    }
    if (resultSkills.size() < 3)
    {
        // No reels can be built, so nothing could ever close the popup: the battle goes on instead.
        Debug::LogError(kTooFewError);
        CloseNow();
        return;
    }
    for (int i = 0; i < 3; ++i)
        CreateContainer(*resultSkills[static_cast<size_t>(i)], i);
    Scroll(kFirstSpinDelay);
}

// Builds one reel holding an item for each skill in a fresh random order, item i at i *
// _itemHeight, then puts the drawn skill on top. With 10 items and the drawn one at place 3, it
// swaps with the last: the drawn item goes to 9 * _itemHeight and the other to 3 * _itemHeight.
RectTransform* TankSkillPopCtr::CreateContainer(SkillBaseVO& vo, int index)
{
    RectTransform* window = maskedContainer.get();
    if (!window)
        return nullptr;
    std::vector<SkillBaseVO*> order = AllRowsShuffled();
    GameObject* go = GameObject::CreateWith<RectTransform>("Column" + std::to_string(index), window);
    auto* column = static_cast<RectTransform*>(go->transform());
    column->SetAsLastSibling();
    column->SetLocalScale({1, 1, 1});
    column->SetLocalPosition({0, 0, 0});
    float x = kColumnX[index];
    column->SetAnchoredPosition({x, 0});
    ResetLabels(index, vo);
    // The labels are not children of the new column, so they are given its x by hand and stay
    // still while the reel moves.
    if (Text* name = NameLabel(index))
        if (auto* rt = dynamic_cast<RectTransform*>(name->transform()))
            rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
    if (index < static_cast<int>(txtDes.size()))
        if (Text* des = txtDes[static_cast<size_t>(index)].get())
            if (auto* rt = dynamic_cast<RectTransform*>(des->transform()))
                rt->SetAnchoredPosition({x, rt->anchoredPosition().y});

    Transform* drawn = nullptr;
    Transform* last = nullptr;
    for (size_t i = 0; i < order.size(); ++i)
    {
        ButtonEffect* item = InstantiateItem(*order[i]);
        if (!item)
            continue;
        Transform* t = item->transform();
        t->SetParent(column, false);
        t->SetLocalScale({1, 1, 1});
        t->SetLocalPosition({0, _itemHeight * static_cast<float>(i), 0});
        if (order[i]->id == vo.id)
            drawn = t;
        last = t;
    }
    // The drawn skill sits on top, where the reel stops.
    if (drawn && last && drawn != last)
    {
        Vector3 top = last->localPosition();
        last->SetLocalPosition(drawn->localPosition());
        drawn->SetLocalPosition(top);
        // RandSkills takes the last child as the item on show, so the sibling order has to follow
        // the swap.
        drawn->SetAsLastSibling();
    }
    _columns.emplace_back(column);
    return column;
}

ButtonEffect* TankSkillPopCtr::InstantiateItem(SkillBaseVO& skillVO)
{
    ButtonEffect* prefab = itemTemplate.get();
    if (!prefab)
        return nullptr;
    // Created without a parent; CreateContainer attaches it to the column and sets its scale and
    // place.
    GameObject* copy = Instantiate(prefab->gameObject());
    copy->SetActive(true);
    auto* btn = copy->GetComponent<ButtonEffect>();
    SetItemClick(btn, skillVO);
    ShowIcon(copy->transform(), skillVO);
    return btn;
}

void TankSkillPopCtr::ShowIcon(Transform* item, const SkillBaseVO& vo)
{
    if (!item || item->childCount() == 0 || !icons)
        return;
    if (Image* icon = ImageOf(item->GetChild(0)))
        if (auto sprite = icons->GetSprite(std::to_string(vo.id)))
        {
            icon->SetSprite(sprite);
            icon->SetNativeSize();
        }
}

void TankSkillPopCtr::SetItemClick(ButtonEffect* btn, SkillBaseVO& vo)
{
    if (!btn)
        return;
    // Named by its skill, so a reel's item of a skill can be found (a column holds each once).
    btn->gameObject()->name = "Item" + std::to_string(vo.id);
    // RandSkills reuses the items for other skills; without clearing, a click would also take the
    // skill the item stood for before.
    btn->onClick.Clear();
    SkillBaseVO* skill = &vo;
    btn->onClick.Add(
        [self = Ref<TankSkillPopCtr>(this), b = Ref<ButtonEffect>(btn), skill]
        {
            if (self && b)
                self->OnClickItem(b.get(), *skill);
        });
    if (Image* img = ImageOf(btn->transform()))
        img->SetColor(Color(vo._color));
    if (btn->transform()->childCount() > 1)
        if (Text* level = TextOf(btn->transform()->GetChild(1)))
        {
            level->SetText(vo._level);
            if (!Chinese())
                level->SetFontSize(18);
        }
}

// Gives null for an index outside the list as well as for an unset entry, so callers need a single
// test and there may be fewer labels than columns.
Text* TankSkillPopCtr::NameLabel(int index) const
{
    return index >= 0 && index < static_cast<int>(txtNames.size()) ? txtNames[static_cast<size_t>(index)].get()
                                                                    : nullptr;
}

CanvasGroup* TankSkillPopCtr::DesGroup(int index) const
{
    if (index < 0 || index >= static_cast<int>(txtDes.size()))
        return nullptr;
    Text* des = txtDes[static_cast<size_t>(index)].get();
    return des ? des->gameObject()->GetComponent<CanvasGroup>() : nullptr;
}

// Sets the texts of a column's skill and hides them until OnColumnStopped. Running fades are
// killed first, since one left over from the last stop would bring the label back into view.
void TankSkillPopCtr::ResetLabels(int index, const SkillBaseVO& vo)
{
    if (Text* name = NameLabel(index))
    {
        KillTweensOf(name);
        name->SetText(vo.name);
        name->SetColor(Color{1, 1, 1, 0});
    }
    if (index < static_cast<int>(txtDes.size()))
        if (Text* des = txtDes[static_cast<size_t>(index)].get())
            des->SetText(vo.des);
    if (CanvasGroup* g = DesGroup(index))
    {
        KillTweensOf(g);
        g->SetAlpha(0);
    }
}

void TankSkillPopCtr::Scroll(float delay)
{
    // Timed from the same delay as the first column and shifted by kSoundLead; OnColumnStopped
    // ends the sound with the last column.
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlaySoundEffect(kSpinSound, 1, delay + kSoundLead);
    for (size_t c = 0; c < _columns.size(); ++c)
    {
        RectTransform* column = _columns[c].get();
        if (!column)
            continue;
        KillTweensOf(column);
        Vector3 p = column->localPosition();
        // The last child has to end at the column's starting line. With 10 children it sits at 9 *
        // _itemHeight, and the target _itemHeight * (1 - 10) = -9 * _itemHeight cancels that
        // exactly.
        float target = _itemHeight * (1 - static_cast<float>(column->childCount()));
        int index = static_cast<int>(c);
        // The columns move for equally long but start kColumnStagger apart, so they stop in index
        // order. OnColumnStopped relies on this, so the stagger must not be negative.
        TweenLocalMove(column, {p.x, target, p.z}, kSpinTime)
            .Delay(static_cast<float>(c) * kColumnStagger + delay)
            .Ease(Ease::InOutQuint)
            .OnComplete(
                [self = Ref<TankSkillPopCtr>(this), index]
                {
                    if (self)
                        self->OnColumnStopped(index);
                });
    }
}

void TankSkillPopCtr::OnColumnStopped(int index)
{
    if (Text* name = NameLabel(index))
    {
        KillTweensOf(name);
        TweenAlpha(name, 1, kLabelFade);
    }
    if (CanvasGroup* g = DesGroup(index))
    {
        KillTweensOf(g);
        TweenAlpha(g, 1, kLabelFade);
    }
    // The last column to stop marks the end of the whole spin; until then the block stays up and
    // the video buttons stay dead.
    if (index != static_cast<int>(_columns.size()) - 1)
        return;
    if (RectTransform* b = block.get())
        b->gameObject()->SetActive(false);
    SetVideoButtonsLive(true);
    if (AudioManager* audio = AudioManager::Instance())
        audio->StopSoundEffect(kSpinSound);
}

// Replaces the offer after a granted refresh video, reusing the columns and items already built.
// The new draw is checked before anything is changed, so a short one leaves labels, reels and
// resultSkills matching each other.
void TankSkillPopCtr::RandSkills()
{
    std::vector<SkillBaseVO*> drawn = SkillModel::GetInstance().RandomSkill(3, GameData::CurrTank());
    if (drawn.size() < 3)
    {
        // The skills on show stay on offer (and take-all keeps its three).
        Debug::LogError(kTooFewError);
        return;
    }
    resultSkills = std::move(drawn);
    SetVideoButtonsLive(false);
    // One random order serves all the columns here, while CreateContainer shuffles anew for each.
    std::vector<SkillBaseVO*> order = AllRowsShuffled();
    if (RectTransform* b = block.get())
        b->gameObject()->SetActive(true);
    for (size_t c = 0; c < _columns.size() && c < resultSkills.size(); ++c)
    {
        RectTransform* column = _columns[c].get();
        if (!column || column->childCount() == 0)
            continue;
        KillTweensOf(column);
        Vector3 p = column->localPosition();
        // The last spin left the column at Scroll's target; from 0 the next move covers the full
        // distance again.
        column->SetLocalPosition({p.x, 0, p.z});
        int n = column->childCount();
        // The swap in CreateContainer left child order and height out of step, so the heights are
        // dealt out again by child index.
        for (int j = 0; j < n; ++j)
        {
            Transform* item = column->GetChild(j);
            item->SetLocalPosition({0, _itemHeight * static_cast<float>(j), 0});
        }
        // The reel starts from the skill it showed.
        Transform* first = column->GetChild(0);
        Transform* shown = column->GetChild(n - 1);
        // This has to come before the loop below, which gives the last child the picture of the
        // newly drawn skill.
        if (Image* from = ImageOf(shown->childCount() > 0 ? shown->GetChild(0) : nullptr))
            if (Image* to = ImageOf(first->childCount() > 0 ? first->GetChild(0) : nullptr))
            {
                to->SetSprite(from->sprite());
                to->SetNativeSize();
            }
        for (int j = 1; j < n; ++j)
        {
            // The last place gets the new result and the others are filler. With 10 children, j =
            // 1 to 8 come from order and j = 9 is resultSkills[c]; the remainder keeps the index
            // inside order if a column has more children than there are skills.
            SkillBaseVO* skill = j == n - 1 ? resultSkills[c] : order[static_cast<size_t>(j) % order.size()];
            Transform* item = column->GetChild(j);
            ShowIcon(item, *skill);
            SetItemClick(item->gameObject()->GetComponent<ButtonEffect>(), *skill);
        }
        ResetLabels(static_cast<int>(c), *resultSkills[c]);
    }
    Scroll(kRespinDelay);
}

void TankSkillPopCtr::OnClickItem(ButtonEffect* btn, SkillBaseVO& skillVO)
{
    if (_closing)
        return;
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlaySoundEffect(kClickSound);
    // Dead from here on, so no video can be started from a popup that is about to close.
    SetVideoButtonsLive(false);
    if (Image* img = btn ? ImageOf(btn->transform()) : nullptr)
        img->SetColor(kTaken);
    SkillModel::GetInstance().AddTimeAndValue(skillVO);
    ShowTakenTip(skillVO, kTipY);
    Close();
}

void TankSkillPopCtr::OnClickVideo()
{
    AskVideo(&TankSkillPopCtr::RandSkills, "video_refreshskill_success");
}

void TankSkillPopCtr::OnClickVideoGetAll()
{
    AskVideo(&TankSkillPopCtr::TakeAll, "video_getallskill_success");
}

// Shared by both video buttons, which differ in the member function run on the grant and in the
// event name. stillWanted answers no once the popup is gone or closing, because a redraw or a
// take-all makes no sense after a skill has been taken.
void TankSkillPopCtr::AskVideo(void (TankSkillPopCtr::*onGranted)(), const char* successEvent)
{
    if (_closing)
        return;
    Ref<TankSkillPopCtr> self(this);
    RewardedVideo::Show({.owner = this,
                         .stillWanted = [self] { return self && !self->_closing; },
                         .onGranted =
                             [self, onGranted]
                         {
                             if (TankSkillPopCtr* me = self.get())
                                 (me->*onGranted)();
                         },
                         .successEvent = successEvent});
}

void TankSkillPopCtr::TakeAll()
{
    SetVideoButtonsLive(false);
    SkillModel& skills = SkillModel::GetInstance();
    // Each tip sits 100 higher than the one before, at y 0, 100 and 200 for three skills, so they
    // do not cover each other.
    for (size_t k = 0; k < resultSkills.size(); ++k)
    {
        skills.AddTimeAndValue(*resultSkills[k]);
        ShowTakenTip(*resultSkills[k], 100.0f * static_cast<float>(k));
    }
    GameData::SetLevelSkillGetAllCount(GameData::LevelSkillGetAllCount() + 1);
    Close();
}

// Raises the block at once so nothing more can be picked, then fades out. CloseNow follows at the
// end of the fade, or right away if the object has no CanvasGroup to fade.
void TankSkillPopCtr::Close()
{
    if (_closing)
        return;
    _closing = true;
    if (RectTransform* b = block.get())
        b->gameObject()->SetActive(true);
    CanvasGroup* group = gameObject()->GetComponent<CanvasGroup>();
    if (!group)
    {
        CloseNow();
        return;
    }
    KillTweensOf(group);
    TweenAlpha(group, 0, kCloseFade)
        .OnComplete(
            [self = Ref<TankSkillPopCtr>(this)]
            {
                if (self)
                    self->CloseNow();
            });
}

// Reached after the fade, from Close without a fade, and straight from InitList, which is why it
// sets _closing itself. _closedCalled lets the rest run just once.
void TankSkillPopCtr::CloseNow()
{
    _closing = true;
    if (_closedCalled)
        return;
    _closedCalled = true;
    PluginManager::Instance()->RemoveBanner();
    // Moved into a local so that it can be called after Destroy without reading a member of this
    // object.
    std::function<void()> closed = std::move(OnClosed);
    OnClosed = nullptr;
    Destroy(gameObject());
    if (closed)
        closed();
}
