/*
 * Runs the chapter selection: a pager with one page per map row, and around it a Play area, a
 * strip of reward boxes and page arrows that follow the current page. OpenRoutine builds
 * everything behind an opaque block, then offers to resume a saved run or plays the unlock effect
 * of a new chapter. onPageChange is the one refresh path; paging, box collection, early unlocks
 * and the unlock effect all end there, and it reads the state afresh from the model and the save.
 * Play spends energy and jumps to the battle, while Back reverses the opening and destroys the
 * popup. _closing and the Ref held by each callback stop late work.
 */
#include "home/progression/MapSelectPopCtr.h"

#include <algorithm>

#include "battle/manager/TankGameManager.h"
#include "core/data/GameConst.h"
#include "core/data/GameData.h"
#include "core/data/models/MapModel.h"
#include "core/data/models/TankLevelModel.h"
#include "core/data/skills/SkillModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/GameUtil.h"
#include "core/services/Messenger.h"
#include "core/services/audio/AudioManager.h"
#include "core/services/pool/VexelPoolManager.h"
#include "core/widgets/common/AlertPopCtr.h"
#include "core/widgets/common/GameTipCtr.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/RegisterComponent.h"
#include "engine/render/Screen.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "home/progression/JumpLevelPopCtr.h"
#include "home/progression/MapSelectItem.h"
#include "home/shell/EnergyBar.h"
#include "home/shell/HomeUICtr.h"
#include "platform/ads/PluginManager.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(MapSelectPopCtr);

using namespace engine;

namespace
{
constexpr float kScrollSpan = 1200;
constexpr float kScrollSeconds = 60;
// Tint for the pictures of boxes that cannot be opened: still ahead, or already received.
const Color kHalf{1, 1, 1, 0.5f};
const Color kGreen{0.35f, 0.85f, 0.35f, 1};

std::string L(const char* key) { return LocalizationModel::GetInstance().GetValue(key); }

template <class T> T* ComponentOf(Transform* t) { return t ? t->gameObject()->GetComponent<T>() : nullptr; }

engine::Text* TextOf(Transform* t) { return ComponentOf<engine::Text>(t); }

void SetText(Transform* t, const std::string& s)
{
    if (engine::Text* text = TextOf(t))
        text->SetText(s);
}

void SetSprite(Image* image, const std::shared_ptr<SpriteAtlas>& atlas, const std::string& name)
{
    if (!image || !atlas)
        return;
    // A name the atlas does not have leaves the former picture and size in place.
    if (auto sprite = atlas->GetSprite(name))
    {
        image->SetSprite(sprite);
        image->SetNativeSize();
    }
}

// A box's picture is shrunk to the box's 80 x 80 picture room: at their native sizes a tank (220 x
// 180, its level badge and chevrons in the corners) hung out of the box, and a crate (112 x 112)
// over the 104 x 104 frame's rim.
constexpr float kPictureRoom = 80;
void FitPicture(Transform* picture)
{
    auto* rt = dynamic_cast<RectTransform*>(picture);
    if (!rt || rt->sizeDelta().x <= 0 || rt->sizeDelta().y <= 0)
        return;
    const Vector2 size = rt->sizeDelta();
    // A 220 x 180 tank gives min(1, 0.364, 0.444) = 0.364 and ends at about 80 x 65; a 112 x 112
    // crate ends at 80 x 80. The 1.0 keeps smaller pictures at their size.
    rt->SetSizeDelta(size * std::min({1.0f, kPictureRoom / size.x, kPictureRoom / size.y}));
}

void MoveAnchored(RectTransform* t, const Vector2& delta)
{
    if (t)
        t->SetAnchoredPosition(t->anchoredPosition() + delta);
}

const MapRewardVO* FirstReward(const MapBoxVO& box)
{
    const auto& rewards = MapModel::GetInstance().Rewards(box);
    // Only the first reward decides how a box is treated, so a tank further down the list does not
    // make it a tank box.
    return rewards.empty() ? nullptr : rewards.front();
}

bool IsTankBox(const MapBoxVO& box)
{
    const MapRewardVO* first = FirstReward(box);
    return first && first->type == GameConst::REWARD_TYPE_TANK;
}

// Whether Play is enabled on a page: the chapter is playable, or a debug build lets a locked one be tried.
bool PlayEnabledFor(const MapVO& row, const std::string& newUnlockedMap)
{
    // This enables the button alone. OnClickPlay still asks IsStartable, so a debug build does not
    // start every locked chapter.
    if (row.locked)
        return PluginManager::Instance()->NativeDebug();
    return MapSelectPopCtr::IsPlayable(row, newUnlockedMap);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Rules

bool MapSelectPopCtr::IsPlayable(const MapVO& row, const std::string& newUnlockedMap)
{
    if (row.locked)
        return false;
    // A chapter whose unlock effect is still due counts as not playable on progress alone.
    // ShowNewMapUnlockEffect clears the id and refreshes, and from then on this test lets it
    // through. An early unlock is accepted either way.
    if (MapModel::GetInstance().IsPrevMapsPassed(row.id) && row.id != newUnlockedMap)
        return true;
    return GameData::IsMapEarlyUnlocked(row.id);
}

bool MapSelectPopCtr::IsStartable(const MapVO& row)
{
    // The last gate before energy is spent. It looks at the preceding chapter and the early
    // unlock, and unlike IsPlayable it ignores both the table's lock and a pending unlock effect.
    return GameData::IsMapPassed(row.prev_id) || GameData::IsMapEarlyUnlocked(row.id);
}

MapSelectPopCtr::BoxState MapSelectPopCtr::StateOf(const MapBoxVO& box, int requireLv, int currLv)
{
    // Tank boxes are judged by level alone and never reach the received test, so they are never
    // openable from the strip.
    if (IsTankBox(box))
        return currLv >= requireLv ? BoxState::TankReached : BoxState::TankAhead;
    // Tested before the level: a received box has usually met its level too and would otherwise be
    // offered again.
    if (GameData::IsReceiveMapBox(box.id, ""))
        return BoxState::Received;
    // The required level itself is enough: a box for level 10 opens at 10.
    if (currLv >= requireLv)
        return BoxState::Openable;
    return BoxState::NotYet;
}

float MapSelectPopCtr::BoxX(int k, int n, float width)
{
    // The spacing formula needs two boxes; one box sits in the middle.
    if (n <= 1)
        return width / 2;
    // Returns the centre of box k, with the gaps sharing what the boxes leave over. For a box size
    // of 100, a width of 500 and three boxes, the gap is (500 - 300) / 2 = 100, the step 200, and
    // the centres 50, 250 and 450.
    return ((width - kBoxSize * static_cast<float>(n)) / static_cast<float>(n - 1) + kBoxSize) * static_cast<float>(k) +
           kBoxSize / 2;
}

int MapSelectPopCtr::StripLevel(const MapVO& row, bool playEnabled)
{
    // With Play off the level counts as 0, so boxes that need level 1 or more show as not reached
    // whatever the saved best level is.
    return playEnabled ? GameData::GetMapMaxLevel(row.id) : 0;
}

MapVO* MapSelectPopCtr::CurrentRow() const
{
    auto& maps = MapModel::GetInstance().AllMaps;
    PageView* pager = pageView.get();
    // The empty test also protects the clamp below, whose upper bound would be -1. The pointer
    // returned goes into AllMaps itself, so it holds only while that container is not resized.
    if (!pager || maps.empty())
        return nullptr;
    return &maps[std::clamp(pager->currentPage(), 0, static_cast<int>(maps.size()) - 1)];
}

// ---------------------------------------------------------------------------------------------
// Opening

void MapSelectPopCtr::Start()
{
    // Kept as a copy for the popup's lifetime, where an empty string means that no chapter is
    // waiting for its unlock effect.
    _newUnlockedMap = GameData::HasNewChapterUnlocked().value_or("");
    for (Image* scroll : {mask.get(), block.get()})
        if (auto* rt = scroll ? dynamic_cast<RectTransform*>(scroll->transform()) : nullptr)
        {
            // Mask and block start at -1200 and drift to 1200 and back without end, 60 seconds
            // each way, which is 40 units a second.
            rt->SetAnchoredPosition(Vector2(-kScrollSpan, rt->anchoredPosition().y));
            TweenAnchorPosX(rt, kScrollSpan, kScrollSeconds).Ease(Ease::Linear).Loops(-1, LoopType::Yoyo);
        }
    _btnPlay = Ref<CanvasGroup>(ComponentOf<CanvasGroup>(btnPlayTank.get()));
    _btnLocked = Ref<CanvasGroup>(ComponentOf<CanvasGroup>(btnLocked.get()));
    for (CanvasGroup* g : {_btnPlay.get(), _btnLocked.get()})
        if (g)
            g->SetAlpha(0);
    // Play stays off until the first onPageChange has judged the page shown.
    SetPlayEnabled(false);
    FitScreen();
    if (RectTransform* strip = openBoxContainer.get())
    {
        _openBoxGroup = Ref<CanvasGroup>(strip->gameObject()->GetComponent<CanvasGroup>());
        if (CanvasGroup* g = _openBoxGroup.get())
            g->SetAlpha(0);
        // Read after FitScreen, which may have moved the strip. The stored point is 20 above the
        // resting place: with the strip at y = 0 it is 20, onPageChange slides out to 40, and
        // RebuildStrip slides back in to 20 - 20 = 0.
        _openBoxGroupPos = strip->anchoredPosition() + Vector2(0, 20);
    }
    if (RectTransform* item = openBoxItemPrefab.get())
    {
        item->gameObject()->SetActive(false);
        // The pool normally lives in the home scene; a scene without one gets it here, and it stays.
        if (!VexelPoolManager::Instance())
            GameObject::Create("VexelPoolManager")->AddComponent<VexelPoolManager>();
        VexelPoolManager::Instance()->Init(item->gameObject(), kBoxPool);
    }
    // The contents stay hidden until OpenRoutine has faded the block to opaque.
    if (GameObject* c = container.get())
        c->SetActive(false);
    BindButtons();
    StartCoroutine(OpenRoutine(Ref<MapSelectPopCtr>(this)));

    // Until the first battle is fought, Play calls for attention.
    if (!GameData::Guide_TankFight_IsCompleted())
        if (RectTransform* play = btnPlayTank.get())
            TweenScale(play, 1.2f, 0.5f).Ease(Ease::InOutSine).Loops(-1, LoopType::Yoyo);
    InternalSDK::LogEventWithName(kShowEvent);
}

void MapSelectPopCtr::BindButtons()
{
    BindClick(ComponentOf<ButtonEffect>(btnBack.get()), this, &MapSelectPopCtr::OnClickBack);
    BindClick(ComponentOf<ButtonEffect>(btnPlayTank.get()), this, &MapSelectPopCtr::OnClickPlay);
    // The arrows share one handler that takes a direction, so they need lambdas; these hold a Ref
    // and do nothing once the popup is gone.
    Ref<MapSelectPopCtr> self(this);
    if (ButtonEffect* left = btnPageLeft.get())
        left->onClick.Add([self] {
            if (MapSelectPopCtr* p = self.get())
                p->OnClickPage(true);
        });
    if (ButtonEffect* right = btnPageRight.get())
        right->onClick.Add([self] {
            if (MapSelectPopCtr* p = self.get())
                p->OnClickPage(false);
        });
}

void MapSelectPopCtr::FitScreen()
{
    auto* pager = pageView ? dynamic_cast<RectTransform*>(pageView->transform()) : nullptr;
    const float w = static_cast<float>(Screen::width());
    // The shifts are relative, so this may run only once per popup. Without a notch only tall
    // screens are adjusted: 1080 x 2340 has a ratio of 2.17 and moves the back button down by 30,
    // while 1080 x 1920 with 1.78 stays as it is.
    if (GameUtil::HaveNotch())
    {
        MoveAnchored(btnBack.get(), Vector2(0, -50));
        MoveAnchored(pager, Vector2(0, 50));
        // The page arrows stay at the picture's height.
        for (ButtonEffect* arrow : {btnPageLeft.get(), btnPageRight.get()})
            if (arrow)
                MoveAnchored(dynamic_cast<RectTransform*>(arrow->transform()), Vector2(0, 50));
        MoveAnchored(openBoxContainer.get(), Vector2(0, 20));
    }
    else if (w > 0 && static_cast<float>(Screen::height()) / w > 1.9f)
        MoveAnchored(btnBack.get(), Vector2(0, -30));
}

Routine MapSelectPopCtr::OpenRoutine(Ref<MapSelectPopCtr> self)
{
    if (Image* b = self->block.get())
    {
        // The block takes the mask's colour at zero alpha, so the fade in starts from nothing.
        Color c = self->mask ? self->mask->color() : Color::black();
        b->SetColor(Color{c.r, c.g, c.b, 0});
        b->gameObject()->SetActive(true);
        co_await WaitTween(TweenAlpha(b, 1, kFade));
    }
    // The popup may have been closed or destroyed during the fade; building pages now would work
    // on an object on its way out.
    if (!self || self->_closing)
        co_return;
    self->Showedid();
    if (GameObject* c = self->container.get())
        c->SetActive(true);
    // Runs while the block is opaque, so the pages are not seen being made.
    self->InitList();
    if (Image* b = self->block.get())
        co_await WaitTween(TweenAlpha(b, 0, kFade).Delay(0.02f));
    if (!self || self->_closing)
        co_return;
    if (Image* b = self->block.get())
        b->gameObject()->SetActive(false);
    // Comes last, so the resume alert or the unlock effect meets finished pages and a block that
    // is already off.
    self->CheckFightRecord();
}

void MapSelectPopCtr::InitList()
{
    PageView* pager = pageView.get();
    RectTransform* content = pager ? pager->content() : nullptr;
    MapSelectItem* prefab = mapItemPrefab.get();
    if (!content || !prefab)
    {
        Debug::LogWarning("MapSelectPopCtr: no pager content or page template");
        return;
    }
    // Fallback for when neither the home screen nor the popup itself offers a RectTransform to
    // take the width from.
    float W = 750;
    if (HomeUICtr* home = HomeUICtr::Instance())
    {
        if (auto* rt = dynamic_cast<RectTransform*>(home->transform()))
            W = rt->rect().width;
    }
    else if (auto* rt = dynamic_cast<RectTransform*>(transform()))
        W = rt->rect().width;
    if (auto* rt = dynamic_cast<RectTransform*>(pager->transform()))
        rt->SetSizeDelta(Vector2(W, rt->sizeDelta().y));

    // Pages are never closer than one page width, so neighbours do not overlap. With W = 750, a
    // spacing of 800 and three pages, they sit at 0, 800 and 1600, and the content below becomes
    // 800 * 2 + 750 = 2350 wide.
    const float spacing = std::max(W, kPageSpacing);
    auto& maps = MapModel::GetInstance().AllMaps;
    for (size_t i = 0; i < maps.size(); ++i)
    {
        GameObject* go = Instantiate(prefab->gameObject(), content, false);
        // Named by chapter, so a page can be told apart (and found by path).
        go->name = "Page_" + maps[i].id;
        go->SetActive(true);
        go->transform()->SetLocalScale(Vector3::one());
        go->transform()->SetLocalPosition(Vector3::zero());
        if (auto* rt = dynamic_cast<RectTransform*>(go->transform()))
            rt->SetAnchoredPosition(Vector2(spacing * static_cast<float>(i), 0));
        auto* page = go->GetComponent<MapSelectItem>();
        // Both links are set straight after cloning, because the page's Start gives up without
        // mapVO. The page keeps a pointer into AllMaps, which must not be resized while pages
        // exist.
        page->Parent = Ref<MapSelectPopCtr>(this);
        page->mapVO = &maps[i];
        _pages.emplace_back(page);
    }
    // The scroll view reaches only as far as its content.
    content->SetSizeDelta(Vector2(spacing * static_cast<float>(std::max<size_t>(maps.size(), 1) - 1) + W,
                                  content->sizeDelta().y));

    Ref<MapSelectPopCtr> self(this);
    pager->onPageChange.Add([self] {
        if (MapSelectPopCtr* p = self.get())
            p->onPageChange();
    });
    pager->Init(0);

    // An unknown saved chapter leaves this at 0, the first page.
    int current = 0;
    const std::string saved = GameData::CurrMap();
    if (MapVO* row = MapModel::GetInstance().GetMapById(saved))
        current = row->_mapIndex;
    else
        Debug::LogWarning("MapSelectPopCtr: the saved chapter " + saved + " is not in the map table; showing the first");
    pager->GotoPage(current, false);
    // Called directly, so the Play area and the strip are filled even if the jump above raises no
    // page change, as when the saved chapter is already the current page.
    onPageChange();
    // The template is used up here, so the list can be built only once.
    Destroy(prefab->gameObject());
}

// ---------------------------------------------------------------------------------------------
// Resume offer and unlock effect

void MapSelectPopCtr::CheckFightRecord()
{
    // The resume offer comes first: while a saved run exists, the unlock effect is not played in
    // this opening. Yes jumps to the battle without going through OnClickPlay, so no energy is
    // taken; no wipes the saved run.
    if (GameData::HaveFightRecord())
    {
        AlertPopCtr* alert = AlertPopCtr::Show(L("alert_title_tip"), L("alert_jxtz"), [](bool yes) {
            if (yes)
            {
                // The saved run carries on in its own chapter: nothing is spent or written.
                if (HomeUICtr* home = HomeUICtr::Instance())
                    home->JumpScene(kBattleScene, kJumpDelay);
            }
            else
                ClearTankLevelData();
        });
        if (alert)
        {
            if (engine::Text* no = alert->txtNo.get())
                no->SetText(L("alert_jxtz_btn1"));
            if (engine::Text* yes = alert->txtYes.get())
                yes->SetText(L("alert_jxtz_btn2"));
        }
        return;
    }
    if (_newUnlockedMap.empty())
        return;
    MapVO* row = MapModel::GetInstance().GetMapById(_newUnlockedMap);
    if (!row)
        return;
    // The pager is sent to the new chapter first, so the effect plays on the page the player is
    // looking at.
    if (PageView* pager = pageView.get())
        pager->GotoPage(row->_mapIndex, true);
    ShowNewMapUnlockEffect(row);
}

void MapSelectPopCtr::ShowNewMapUnlockEffect(MapVO* newMapVO)
{
    RectTransform* content = pageView ? pageView->content() : nullptr;
    if (!newMapVO || !content || newMapVO->_mapIndex >= content->childCount())
        return;
    // The block is switched on fully transparent for the length of the effect, and the callback
    // below switches it off again. A fade left over on it is dropped first, as it would change the
    // alpha.
    if (Image* b = block.get())
    {
        KillTweensOf(b);
        b->SetColor(Color{b->color().r, b->color().g, b->color().b, 0});
        b->gameObject()->SetActive(true);
    }
    // Pages are cloned in table order, so the chapter's index serves as the child index; this
    // holds as long as nothing else sits before them in the content.
    Transform* page = content->GetChild(newMapVO->_mapIndex);
    // The page starts as it looked while closed: picture dim, lock on.
    if (Image* picture = ComponentOf<Image>(page->Find("Icon")))
    {
        Color c = picture->color();
        picture->SetColor(Color{c.r, c.g, c.b, 0.3f});
        TweenAlpha(picture, 1, 0.5f).Delay(0.5f);
    }
    if (Transform* lock = page->Find("Lock"))
    {
        lock->gameObject()->SetActive(true);
        lock->SetLocalScale(Vector3::one());
        TweenScale(lock, 0.0f, 0.5f).Delay(0.5f).Ease(Ease::InBack);
    }
    Ref<MapSelectPopCtr> self(this);
    // Copied, so the callback does not depend on the row pointer a second later.
    std::string name = newMapVO->name;
    // The one-second wait matches the picture and lock tweens above, which take 0.5 of delay and
    // 0.5 of running time, so the state changes as they finish.
    Sequence::Create()
        .AppendInterval(1.0f)
        .AppendCallback([self, name] {
            MapSelectPopCtr* me = self.get();
            if (!me)
                return;
            GameTipCtr::Show(L("chapterview_unlock_chapter") + name, 0, 300);
            // Must come before onPageChange: IsPlayable refuses the chapter for as long as its id
            // is held here. The saved marker is cleared as well, so that the effect is not due
            // again at the next opening.
            me->_newUnlockedMap.clear();
            GameData::SetHasNewChapterUnlocked(std::nullopt);
            if (Image* b = me->block.get())
                b->gameObject()->SetActive(false);
            me->onPageChange();
        })
        .SetTarget(this);
}

// ---------------------------------------------------------------------------------------------
// Play area, strip and arrows

void MapSelectPopCtr::SetPlayEnabled(bool on)
{
    // Changes only whether the button reacts; how visible it is belongs to the fades in
    // UpdatePlayArea.
    _playEnabled = on;
    if (CanvasGroup* g = _btnPlay.get())
    {
        g->SetInteractable(on);
        g->SetBlocksRaycasts(on);
    }
}

void MapSelectPopCtr::onPageChange()
{
    MapVO* row = CurrentRow();
    if (!row)
        return;
    // Off first, so the button cannot be used between the page change and the verdict on the new
    // page.
    SetPlayEnabled(false);
    UpdatePlayArea(*row);

    if (RectTransform* strip = openBoxContainer.get())
    {
        // When pages change quickly, the fade of the page before is dropped together with the
        // rebuild tied to its end, so one rebuild is left to run.
        KillTweensOf(strip);
        CanvasGroup* group = _openBoxGroup.get();
        if (group)
            KillTweensOf(group);
        TweenAnchorPos(strip, _openBoxGroupPos + Vector2(0, 20), 0.3f);
        Ref<MapSelectPopCtr> self(this);
        // The boxes are exchanged once the strip has faded out, so the swap is not seen. The
        // rebuild asks for the current row when it runs rather than keeping the row of this call.
        // Without a CanvasGroup there is no fade to wait for and it runs at once.
        auto rebuild = [self] {
            if (MapSelectPopCtr* p = self.get())
                p->RebuildStrip();
        };
        if (group)
            TweenAlpha(group, 0, 0.35f).OnComplete(rebuild);
        else
            rebuild();
    }

    PageView* pager = pageView.get();
    const int page = pager ? pager->currentPage() : 0;
    MapModel& maps = MapModel::GetInstance();
    if (ButtonEffect* left = btnPageLeft.get())
    {
        // An arrow disappears at the end of the list. Its first child is a marker, lit when a
        // chapter on that side has a box to open.
        left->gameObject()->SetActive(pager && pager->HasPrevPage());
        if (left->transform()->childCount() > 0)
            left->transform()->GetChild(0)->gameObject()->SetActive(maps.IsHasPrevOpenBox(page));
    }
    if (ButtonEffect* right = btnPageRight.get())
    {
        right->gameObject()->SetActive(pager && pager->HasNextPage());
        if (right->transform()->childCount() > 0)
            right->transform()->GetChild(0)->gameObject()->SetActive(maps.IsHasNextOpenBox(page));
    }
}

void MapSelectPopCtr::UpdatePlayArea(const MapVO& row)
{
    CanvasGroup* play = _btnPlay.get();
    CanvasGroup* locked = _btnLocked.get();
    // A fade still running from the page before must not enable Play here.
    if (play)
        KillTweensOf(play);
    if (locked)
        KillTweensOf(locked);
    RectTransform* playT = btnPlayTank.get();
    RectTransform* lockedT = btnLocked.get();
    Transform* lockedText = lockedT && lockedT->childCount() > 0 ? lockedT->GetChild(0) : nullptr;
    Ref<MapSelectPopCtr> self(this);

    // The debug case must precede the general locked case, which would hide Play. It also ends any
    // scale pulse that Start put on the button.
    if (row.locked && PluginManager::Instance()->NativeDebug())
    {
        if (playT)
            KillTweensOf(playT);
        if (play)
            TweenAlpha(play, 1, 0.25f);
        SetPlayEnabled(true);
        if (locked)
            TweenAlpha(locked, 0, 0.2f);
        return;
    }
    if (row.locked)
    {
        if (play)
            TweenAlpha(play, 0, 0.2f);
        // Placed from the Play button's position and not from its own, so repeated calls do not
        // push the label further up.
        if (lockedT && playT)
            lockedT->SetLocalPosition(playT->localPosition() + Vector3(0, kLockedLabelLift, 0));
        if (locked)
            TweenAlpha(locked, 1, 0.3f).Delay(0.1f);
        SetText(lockedText, L("chapterview_jjkf"));
        return;
    }
    // Undoes the lift a locked page may have given the label.
    if (lockedT && playT)
        lockedT->SetLocalPosition(playT->localPosition());
    if (IsPlayable(row, _newUnlockedMap))
    {
        // Play reacts only after its fade has ended, 0.1 + 0.25 = 0.35 seconds from now. If the
        // page changes sooner, the kill at the top of this method stops the pending callback from
        // enabling the wrong page.
        if (play)
            TweenAlpha(play, 1, 0.25f).Delay(0.1f).OnComplete([self] {
                if (MapSelectPopCtr* p = self.get())
                    p->SetPlayEnabled(true);
            });
        else
            SetPlayEnabled(true);
        if (locked)
            TweenAlpha(locked, 0, 0.2f);
        return;
    }
    if (play)
        TweenAlpha(play, 0, 0.2f);
    if (locked)
        TweenAlpha(locked, 1, 0.2f).Delay(0.1f);
    // The zero-based index equals the preceding chapter's displayed number: the fourth chapter has
    // index 3, and the text is given 3.
    SetText(lockedText, LocalizationModel::GetInstance().GetValue("chapterview_fcqjs", {std::to_string(row._mapIndex)}));
}

void MapSelectPopCtr::ReleaseStrip()
{
    RectTransform* strip = openBoxContainer.get();
    VexelPoolManager* pool = VexelPoolManager::Instance();
    if (!strip || !pool)
        return;
    // The first two children are the strip's own and stay; with five children, three go back. The
    // loop ends only because BackToPool takes the child out of the strip. CloseRoutine calls this
    // too, so that borrowed boxes are not destroyed with the popup.
    while (strip->childCount() > 2)
        pool->BackToPool(strip->GetChild(strip->childCount() - 1));
}

void MapSelectPopCtr::RebuildStrip()
{
    RectTransform* strip = openBoxContainer.get();
    MapVO* row = CurrentRow();
    if (!strip || !row)
        return;
    ReleaseStrip();

    // Null entries are dropped first, so that k and n, which set positions and picture names,
    // count real boxes only.
    std::vector<MapBoxVO*> boxes;
    for (MapBoxVO* box : MapModel::GetInstance().Boxes(*row))
        if (box)
            boxes.push_back(box);
    for (int i = 0; i < std::min(2, strip->childCount()); ++i)
        strip->GetChild(i)->gameObject()->SetActive(!boxes.empty());

    const bool playEnabled = PlayEnabledFor(*row, _newUnlockedMap);
    const int currLv = StripLevel(*row, playEnabled);
    const int n = static_cast<int>(boxes.size());
    const float width = strip->rect().width;
    VexelPoolManager* pool = VexelPoolManager::Instance();
    RectTransform* prefab = openBoxItemPrefab.get();
    for (int k = 0; k < n && pool && prefab; ++k)
    {
        MapBoxVO* box = boxes[k];
        // The position is written into the shared table row; OnClickBox reads it back to choose
        // the kind of box.
        box->_index = k;
        Transform* t = pool->Get(prefab->gameObject(), kBoxPoolRefill);
        auto* item = dynamic_cast<RectTransform*>(t);
        if (!item)
            continue;
        item->gameObject()->SetActive(true);
        item->SetParent(strip, false);
        item->SetLocalScale(Vector3::one());
        item->SetLocalPosition(Vector3::zero());
        item->SetAnchoredPosition(Vector2(BoxX(k, n, width), -kBoxSize / 2));
        Transform* label = item->childCount() > 1 ? item->GetChild(1) : nullptr;
        SetText(label, box->des);
        Transform* picture = item->childCount() > 0 ? item->GetChild(0) : nullptr;
        // Pictures are named by position from one, so the first box uses rewardbox1.
        // AddBoxListener replaces the picture afterwards for a tank box.
        SetSprite(ComponentOf<Image>(picture), icons, "rewardbox" + std::to_string(k + 1));
        FitPicture(picture);
        // True means the box is settled, either a tank reached or a reward received, and the
        // description gives way to that word. An openable box writes its own label inside the call
        // and returns false, so that label survives when Play is enabled.
        if (AddBoxListener(row, box, item, box->map_level, currLv, k))
            SetText(label, L(IsTankBox(*box) ? "chapterview_unloced" : "comm_received"));
        else if (!playEnabled)
            SetText(label, L("chapterview_passbox"));
    }

    if (CanvasGroup* group = _openBoxGroup.get())
        TweenAlpha(group, 1, 0.4f).Delay(0.1f).Ease(Ease::OutCubic);
    // Ends 20 below the stored point, which is the strip's original place.
    TweenAnchorPos(strip, _openBoxGroupPos - Vector2(0, 20), 0.3f).Delay(0.1f).Ease(Ease::OutCubic);
}

bool MapSelectPopCtr::AddBoxListener(MapVO* mapVO, MapBoxVO* boxVO, RectTransform* item, int requireLv, int currLv,
                                     int index)
{
    if (!item || !boxVO)
        return false;
    Transform* top = item->Find("Top");
    Image* topImage = ComponentOf<Image>(top);
    Image* frame = item->gameObject()->GetComponent<Image>();
    Transform* pictureT = item->childCount() > 0 ? item->GetChild(0) : nullptr;
    Image* picture = ComponentOf<Image>(pictureT);
    Transform* highlight = item->childCount() > 0 ? item->GetChild(item->childCount() - 1) : nullptr;
    Image* line = nullptr;
    // Connecting lines exist for the first two boxes only: index 0 looks for Line1 and index 1 for
    // Line2.
    if (index <= 1 && openBoxContainer)
        line = ComponentOf<Image>(openBoxContainer->Find("Line" + std::to_string(index + 1)));
    auto* button = item->gameObject()->GetComponent<ButtonEffect>();

    if (top)
        top->gameObject()->SetActive(false);
    if (frame)
    {
        // Boxes come from a pool with whatever their last use left on them, so everything a state
        // can change is put back first. The frame's endless alpha tween has to be killed as well,
        // or it would go on over the new colour.
        KillTweensOf(frame);
        frame->SetColor(Color::white());
        SetSprite(frame, icons, "grayframe");
    }
    if (line)
        line->SetColor(Color::white());
    // Without this a reused box would keep its earlier listener and also open the box it stood for
    // before.
    if (button)
        button->onClick.Clear();
    if (picture)
    {
        // Colour tweens hang on the image and scale tweens on its transform, so both are cleared.
        KillTweensOf(picture);
        KillTweensOf(pictureT);
        picture->SetColor(Color::white());
    }
    if (pictureT)
        pictureT->SetLocalScale(Vector3::one());
    // The highlight is the last child. In an item with a single child that is the picture itself,
    // which must not be hidden.
    if (highlight && highlight != pictureT)
        highlight->gameObject()->SetActive(false);

    auto showTop = [&](const char* sprite) {
        if (top)
            top->gameObject()->SetActive(true);
        SetSprite(topImage, icons, sprite);
    };
    const MapRewardVO* first = FirstReward(*boxVO);
    // A first reward with type_id 3 gives Tank3_1. A box without rewards leaves the name empty,
    // but then it is no tank box and the name is not used.
    const std::string tankSprite = first ? "Tank" + std::to_string(first->type_id) + "_1" : "";

    switch (StateOf(*boxVO, requireLv, currLv))
    {
    case BoxState::TankReached:
        // A reached tank stands without a frame, and no listener is added.
        if (frame)
            frame->SetColor(Color::clear());
        SetSprite(picture, merges, tankSprite);
        if (picture)
            FitPicture(pictureT);
        return true;
    case BoxState::TankAhead:
        SetSprite(picture, merges, tankSprite);
        if (picture)
            FitPicture(pictureT);
        if (picture)
            picture->SetColor(kHalf);
        showTop("lock");
        return false;
    case BoxState::Received:
        SetSprite(frame, icons, "greenframe");
        if (picture)
            picture->SetColor(kHalf);
        showTop("get");
        if (line)
            line->SetColor(kGreen);
        return true;
    // The one state that can be clicked. The pulses run until the next AddBoxListener on this item
    // kills them.
    case BoxState::Openable:
    {
        SetSprite(frame, icons, "geting frame");
        if (frame)
            TweenAlpha(frame, 0.4f, 0.5f).Ease(Ease::Linear).Loops(-1, LoopType::Yoyo);
        if (pictureT)
            TweenScale(pictureT, 1.2f, 0.5f).Ease(Ease::InOutSine).Loops(-1, LoopType::Yoyo);
        if (highlight && highlight != pictureT)
            highlight->gameObject()->SetActive(true);
        if (line)
            line->SetColor(kGreen);
        SetText(item->childCount() > 1 ? item->GetChild(1) : nullptr, L("chapterview_canopenbox"));
        Ref<MapSelectPopCtr> self(this);
        if (button)
            button->onClick.Add([self, mapVO, boxVO] {
                if (MapSelectPopCtr* p = self.get())
                    p->OnClickBox(mapVO, boxVO);
            });
        return false;
    }
    case BoxState::NotYet:
        if (picture)
            picture->SetColor(kHalf);
        showTop("lock");
        return false;
    }
    return false;
}

void MapSelectPopCtr::OnClickBox(MapVO* mapVO, MapBoxVO* boxVO)
{
    if (!boxVO)
        return;
    // The third box gets the second kind; _index was set when the strip was built.
    const std::string kind = boxVO->_index == 2 ? "jinbox" : "baibox";
    // Box opening is not in the game yet: this is where the strip hands a box over to it.
    HomeUICtr::handOvers.push_back("ShowOpenBox " + std::to_string(boxVO->id) + " " + kind);
    AudioManager::Instance()->PlaySoundEffect(kBoxSound, 1, 0, true);
    HomeUICtr* home = HomeUICtr::Instance();
    if (!home)
        return;
    Ref<MapSelectPopCtr> self(this);
    // The callback holds a Ref because the popup may be closed before the box has been collected.
    home->ShowOpenBox(mapVO, boxVO, kind, kBoxEventType, [self] {
        if (MapSelectPopCtr* p = self.get())
            p->OnBoxCollected();
    });
}

void MapSelectPopCtr::OnBoxCollected()
{
    // Redraws the strip, where the box now reads as received once the save says so, and the arrow
    // markers; the event then lets the red dot follow.
    onPageChange();
    Messenger::DispatchEvent(GameConst::RED_DOT_MAP_OPENBOX);
}

void MapSelectPopCtr::OnClickPage(bool isLeft)
{
    PageView* pager = pageView.get();
    if (!pager)
        return;
    // Only the pager moves here; the rest of the screen follows through its onPageChange event.
    if (isLeft)
        pager->PrevPage();
    else
        pager->NextPage();
}

// ---------------------------------------------------------------------------------------------
// Play

void MapSelectPopCtr::OnClickPlay()
{
    // Exactly the required amount is enough and leaves 0. With less, the refill is offered and no
    // battle starts.
    if (GameData::Energy() < GameConst::PLAY_REQUIRE_ENERGY)
    {
        // The alert plays the video itself and counts it; the fuel is the bar's part.
        EnergyBar::OfferRefill();
    }
    else
    {
        MapVO* row = CurrentRow();
        // Tested before anything is saved or spent, so a refused start costs no energy.
        if (!row || !IsStartable(*row))
            return;
        // LoadLevelConfig takes no chapter, so the choice is saved ahead of it.
        GameData::SetCurrMap(row->id);
        TankLevelModel& levels = TankLevelModel::GetInstance();
        levels.LoadLevelConfig();
        GameData::SetEnergy(GameData::Energy() - GameConst::PLAY_REQUIRE_ENERGY);
        if (EnergyBar* bar = EnergyBar::Instance())
            bar->UpdateProBarShow(true);
        auto jump = [] {
            if (HomeUICtr* home = HomeUICtr::Instance())
                home->JumpScene(kBattleScene, kJumpDelay);
        };
        // The energy is already spent when the debug prompt opens, and closing the prompt without
        // a level still runs the jump.
        if (PluginManager::Instance()->NativeDebug())
            ShowJumpLevelPop(jump);
        else
            jump();
        ShowFuelTip();
        // The level is the one saved before the prompt answers.
        InternalSDK::LogEventWithName(
            kFightEvent, {{"map_id_lv", row->id + "_" + std::to_string(TankLevelModel::CurrLv())}, {"mapId", row->id}});
    }
    if (!GameData::Guide_TankFight_IsCompleted())
        GameData::SetGuide_TankFight_IsCompleted(true);
}

void MapSelectPopCtr::ShowFuelTip()
{
    GameObject* prefab = Resources::Load<GameObject>(kIconTipPath);
    RectTransform* play = btnPlayTank.get();
    if (!prefab || !play)
    {
        Debug::LogWarning(std::string("MapSelectPopCtr: no fuel tip ") + kIconTipPath);
        return;
    }
    // Beside the button, so it draws in the button's layer.
    GameObject* tip = Instantiate(prefab, play->parent() ? play->parent() : transform(), false);
    Transform* t = tip->transform();
    // Starts 50 below the button and rises 150, so it ends 100 above it after one second.
    t->SetLocalPosition(play->localPosition() + Vector3(0, -50, 0));
    t->SetLocalScale(Vector3::zero());
    if (engine::Text* label = tip->GetComponentInChildren<engine::Text>())
        label->SetText("-" + std::to_string(GameConst::PLAY_REQUIRE_ENERGY));
    auto* group = tip->GetComponent<CanvasGroup>();
    if (group)
    {
        group->SetAlpha(0);
        // The two fades follow each other: in until 0.2, held, then out from 0.6 to 1.0, just as
        // the rise ends.
        TweenAlpha(group, 1, 0.2f).Ease(Ease::InCubic);
        TweenAlpha(group, 0, 0.4f).Delay(0.6f);
    }
    TweenScale(t, 1.0f, 0.2f).Ease(Ease::InCubic);
    TweenLocalMove(t, t->localPosition() + Vector3(0, 150, 0), 1.0f).Ease(Ease::OutCubic);
}

void MapSelectPopCtr::ShowJumpLevelPop(std::function<void()> callback)
{
    GameObject* prefab = Resources::Load<GameObject>(kJumpLevelPopPath);
    Transform* parent = transform()->parent() ? transform()->parent() : transform();
    if (!prefab)
    {
        // Without the prompt the battle starts at the saved level.
        Debug::LogError(std::string("MapSelectPopCtr: no level prompt ") + kJumpLevelPopPath);
        // The callback must run on every way out, since it is what starts the battle; a missing
        // prompt therefore calls it directly.
        if (callback)
            callback();
        return;
    }
    GameObject* pop = HomeUICtr::PlaceCopy(*prefab, parent, HomeUICtr::Placement::FullScreen, kSubPopZ);
    auto* prompt = pop->GetComponent<JumpLevelPopCtr>();
    if (!prompt)
    {
        Debug::LogError(std::string("MapSelectPopCtr: ") + kJumpLevelPopPath + " has no JumpLevelPopCtr");
        if (callback)
            callback();
        return;
    }
    prompt->OnCall = [callback](int lv) {
        // Only a positive level replaces the saved one; -1 from a cancelled or unreadable entry,
        // and 0, leave it as it was.
        if (lv > 0)
            TankLevelModel::SetCurrLv(lv);
        if (callback)
            callback();
    };
}

// ---------------------------------------------------------------------------------------------
// Closing

void MapSelectPopCtr::OnClickBack()
{
    if (_closing)
        return;
    // Makes a second tap harmless and ends an opening still in progress at its next test.
    _closing = true;
    StartCoroutine(CloseRoutine(Ref<MapSelectPopCtr>(this)));
}

Routine MapSelectPopCtr::CloseRoutine(Ref<MapSelectPopCtr> self)
{
    if (Image* b = self->block.get())
    {
        b->gameObject()->SetActive(true);
        // The colour tweens only: the block's slow scroll goes on.
        KillTweensOf(b);
        // Begins again at zero alpha, even if the opening fade was cut off halfway.
        Color c = b->color();
        b->SetColor(Color{c.r, c.g, c.b, 0});
        co_await WaitTween(TweenAlpha(b, 1, kFade));
    }
    if (!self)
        co_return;
    self->WillHide();
    // The contents go while the block is opaque. The pooled boxes must leave before the popup is
    // destroyed, because they are its children and would be destroyed along with it.
    self->ReleaseStrip();
    if (GameObject* c = self->container.get())
        c->SetActive(false);
    if (Image* b = self->block.get())
        co_await WaitTween(TweenAlpha(b, 0, kFade));
    if (self)
        Destroy(self->gameObject());
}

void MapSelectPopCtr::ClearTankLevelData()
{
    // The run reset is the battle's; the record lets the home tests see that it was asked for.
    HomeUICtr::handOvers.push_back("ClearTankLevelData");
    TankGameManager::ClearTankLevelData();
}
