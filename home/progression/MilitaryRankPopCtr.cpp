/*
 * Runs the rank screen from opening to closing. Start measures the area to cover, fills the
 * progress bar, prepares the item pool and has InitList stack one group per rank; after that
 * onScroll passes the scroll offset on to the groups. The order matters: group widths and the
 * visible band both come from _canvasSize, and the pool has to exist before views are taken from
 * it. Opened ends the slide in, and OnClickBack starts the slide out, after which the borrowed
 * views go back and the object is destroyed.
 */
#include "home/progression/MilitaryRankPopCtr.h"

#include <cmath>

#include "core/data/GameData.h"
#include "core/data/models/PlayerModel.h"
#include "core/services/GameUtil.h"
#include "core/services/pool/VexelPoolManager.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "home/progression/MilitaryRankGroup.h"
#include "home/progression/MilitaryRankItem.h"
#include "home/shell/HomeTopBarCtr.h"
#include "home/shell/HomeUICtr.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(MilitaryRankPopCtr);

using namespace engine;

namespace
{
// The home canvas is what the popup covers; without it (a popup opened on its own) the parent's.
Vector2 CoverSize(Transform* self)
{
    if (HomeUICtr* home = HomeUICtr::Instance())
        if (auto* rt = dynamic_cast<RectTransform*>(home->transform()))
            return Vector2(rt->rect().width, rt->rect().height);
    if (auto* rt = self ? dynamic_cast<RectTransform*>(self->parent()) : nullptr)
        return Vector2(rt->rect().width, rt->rect().height);
    // With no RectTransform to measure, a fixed portrait size keeps viewHeight() usable: 1334 -
    // 100 = 1234.
    return Vector2(750, 1334);
}

// The distance the container travels in both slides. It is zero when the parent is no
// RectTransform, and the container then stays in place.
float ParentHeight(Transform* self)
{
    auto* rt = self ? dynamic_cast<RectTransform*>(self->parent()) : nullptr;
    return rt ? rt->rect().height : 0.0f;
}
} // namespace

GameObject* MilitaryRankPopCtr::itemTemplate() const
{
    return itemPrefab ? itemPrefab->gameObject() : nullptr;
}

void MilitaryRankPopCtr::Start()
{
    // The handler holds a Ref and checks it, so a click that arrives after the popup is gone does
    // nothing.
    if (topBar)
        if (Transform* back = topBar->Find(kBackButtonPath))
            if (auto* button = back->gameObject()->GetComponent<ButtonEffect>())
                button->onClick.Add([self = Ref<MilitaryRankPopCtr>(this)] {
                    if (MilitaryRankPopCtr* p = self.get())
                        p->OnClickBack();
                });
    // The rank-up popup left the tutorial's pointer on the top bar.
    if (!GameData::Guide_Military_IsCompleted())
        if (HomeUICtr* home = HomeUICtr::Instance())
            home->HideGuideLayer(0.1f);
    _canvasSize = CoverSize(transform());
    // block stays active for the whole slide; Opened switches it off and OnClickBack switches it
    // on again.
    if (GameObject* b = block.get())
        b->SetActive(true);
    if (GameUtil::HaveNotch())
    {
        // The bar moves down, while the list gives up the same amount at its top edge only, so its
        // bottom edge stays where it was.
        if (RectTransform* bar = topBar.get())
            bar->SetAnchoredPosition(bar->anchoredPosition() - Vector2(0, kNotchShift));
        if (auto* list = rankContainer ? dynamic_cast<RectTransform*>(rankContainer->transform()) : nullptr)
            list->SetOffsetMax(list->offsetMax() - Vector2(0, kNotchShift));
    }
    if (RectTransform* t = tip.get())
        t->SetLocalScale(Vector3::zero());

    ShowProgress();

    // The templates are hidden, not destroyed: InitList clones groupPrefab later and activates
    // each clone.
    if (Transform* g = groupPrefab.get())
        g->gameObject()->SetActive(false);
    if (Transform* i = itemPrefab.get())
        i->gameObject()->SetActive(false);
    // The pool normally lives in the home scene; a scene without one gets it here, and it stays.
    if (!VexelPoolManager::Instance())
        GameObject::Create("VexelPoolManager")->AddComponent<VexelPoolManager>();
    if (VexelPoolManager* pool = VexelPoolManager::Instance(); pool && itemTemplate())
        pool->Init(itemTemplate(), kPoolSize);

    InitList();
    Ref<MilitaryRankPopCtr> self(this);
    if (ScrollRect* scroll = rankContainer.get())
        scroll->onValueChanged.Add([self](Vector2 v) {
            if (MilitaryRankPopCtr* p = self.get())
                p->onScroll(v);
        });

    if (RectTransform* c = container.get())
    {
        // Starts one parent height below its resting place, for example at -1334, and rises to 0.
        // The x position is kept.
        c->SetAnchoredPosition({c->anchoredPosition().x, -ParentHeight(transform())});
        TweenAnchorPosY(c, 0, kSlideIn)
            .Delay(kSlideDelay)
            .Ease(Ease::OutQuint)
            .OnStart([self] {
                // No scroll event has come yet, so this call makes the first fill. The argument is
                // ignored: onScroll reads the offset from the content.
                if (MilitaryRankPopCtr* p = self.get())
                    p->onScroll(Vector2::zero());
            })
            .OnComplete([self] {
                if (MilitaryRankPopCtr* p = self.get())
                    p->Opened();
            });
    }
    else
    {
        // Without a container there is nothing to animate, yet the list must be filled and block
        // taken down, so both steps run at once.
        onScroll(Vector2::zero());
        Opened();
    }

    if (HomeTopBarCtr* bar = HomeTopBarCtr::Instance())
        bar->HideDotLevel();
    InternalSDK::LogEventWithName(kShowEvent);
}

void MilitaryRankPopCtr::ShowProgress()
{
    PlayerModel& ranks = PlayerModel::GetInstance();
    const int exp = GameData::PlayerExp();
    const PlayerVO* rank = ranks.GetPlayerByExp(exp);
    if (!rank)
        return;
    // The badge changes only if the atlas has a sprite for this level. SetNativeSize follows
    // SetSprite because it takes its size from the sprite now set.
    if (topBar)
        if (Transform* badge = topBar->Find(kBadgePath))
            if (Image* image = badge->gameObject()->GetComponent<Image>(); image && rankAtlas)
                if (auto sprite = rankAtlas->GetSprite("rank" + std::to_string(rank->level)))
                {
                    image->SetSprite(sprite);
                    image->SetNativeSize();
                }
    // The next rank's step; at the top rank GetPlayVOByLevel clamps to the rank itself.
    const PlayerVO* next = ranks.GetPlayVOByLevel(rank->level + 1);
    const int need = next ? next->exp : 0;
    // Experience is counted from the start of the current rank: with exp 250, _totalExp 200 and a
    // next step of 100, the bar stands at 0.5 and the label reads 50/100.
    const int have = exp - rank->_totalExp;
    if (MyProgressBar* bar = currRank.get())
    {
        // A zero step would divide by zero: the bar shows full.
        bar->InitProgress(need > 0 ? static_cast<float>(have) / static_cast<float>(need) : 1.0f);
        if (Text* t = bar->text.get())
            t->SetText(std::to_string(have) + "/" + std::to_string(need));
    }
}

// Reached when the slide in completes, or straight from Start when there is no container. The
// tutorial flag is written here, so a popup destroyed before this point does not count as seen.
void MilitaryRankPopCtr::Opened()
{
    _open = true;
    Showedid();
    if (GameObject* b = block.get())
        b->SetActive(false);
    // The tutorial's last step is seeing this list once.
    if (!GameData::Guide_Military_IsCompleted())
        GameData::SetGuide_Military_IsCompleted(true);
}

void MilitaryRankPopCtr::InitList()
{
    Transform* content = rankContainer ? rankContainer->content() : nullptr;
    if (!content || !groupPrefab)
    {
        Debug::LogWarning("MilitaryRankPopCtr: no list content or group template");
        return;
    }
    PlayerModel& ranks = PlayerModel::GetInstance();
    const PlayerVO* current = ranks.GetPlayerByExp(GameData::PlayerExp());
    // No matching rank counts as level 0, so a rank with any higher level shows its lock.
    const int level = current ? current->level : 0;
    float sum = 0;
    for (const PlayerVO& row : ranks.AllPlayers)
    {
        GameObject* go = Instantiate(groupPrefab->gameObject(), content, false);
        go->SetActive(true);
        go->transform()->SetLocalScale(Vector3::one());
        go->transform()->SetLocalPosition(Vector3::zero());
        const int n = static_cast<int>(ranks.RewardFrags(row).size());
        // COL is a float, so the division keeps its fraction and ceil rounds a part-filled row up:
        // 7 rewards give 3 rows and h = 3 * 200 + 60 + 3 = 663.
        const int rows = static_cast<int>(std::ceil(static_cast<float>(n) / COL));
        const float h = rows == 0 ? kEmptyGroupHeight : static_cast<float>(rows) * ITEM_HET + OFFSET + GAP;
        if (auto* rt = dynamic_cast<RectTransform*>(go->transform()))
        {
            // The gap belongs to the stacking step, not to the group's own size: with h = 663 the
            // group is 660 high and the next one starts 663 lower.
            rt->SetSizeDelta({_canvasSize.x, h - GAP});
            rt->SetAnchoredPosition({rt->anchoredPosition().x, -sum});
        }
        // Added before the component check, so a clone without a MilitaryRankGroup still takes up
        // its space.
        sum += h;
        auto* group = go->GetComponent<MilitaryRankGroup>();
        if (!group)
            continue;
        group->parentCtr = Ref<MilitaryRankPopCtr>(this);
        // The group points into AllPlayers, so that container must not be rebuilt while the popup
        // lives.
        group->Data = &row;
        if (CanvasGroup* lock = group->lockGroup.get())
            lock->gameObject()->SetActive(level < row.level);
        _groups.emplace_back(group);
    }
    if (auto* rt = dynamic_cast<RectTransform*>(content))
        rt->SetSizeDelta({rt->sizeDelta().x, sum + kContentTail});
}

void MilitaryRankPopCtr::onScroll(Vector2)
{
    RectTransform* content = rankContainer ? rankContainer->content() : nullptr;
    if (!content)
        return;
    const float scrollY = content->anchoredPosition().y;
    if (_showTip && std::fabs(scrollY - _scrollY) > 2)
        HideTip();
    _scrollY = scrollY;
    // Two passes: first the groups give back the views that left the band, then they take views
    // for what entered it. In a single pass a group could ask the pool before a later group had
    // returned its views.
    for (const Ref<MilitaryRankGroup>& g : _groups)
        if (MilitaryRankGroup* group = g.get())
            group->ReleaseOutside(scrollY, viewHeight());
    for (const Ref<MilitaryRankGroup>& g : _groups)
        if (MilitaryRankGroup* group = g.get())
            group->OnUpdate(scrollY, viewHeight());
}

void MilitaryRankPopCtr::HideTip()
{
    _showTip = false;
    if (RectTransform* t = tip.get())
    {
        KillTweensOf(t);
        TweenScale(t, 0.0f, 0.3f).Ease(Ease::InBack);
    }
}

void MilitaryRankPopCtr::ShowTip(MilitaryRankItem*) {}

void MilitaryRankPopCtr::OnClickBack()
{
    // A second tap during the slide out would start another tween and run finish twice.
    if (_closing)
        return;
    _closing = true;
    WillHide();
    if (GameObject* b = block.get())
        b->SetActive(true);
    Ref<MilitaryRankPopCtr> self(this);
    auto finish = [self] {
        if (MilitaryRankPopCtr* p = self.get())
        {
            // The views are returned first, while the group Refs still resolve; ReleaseAll skips a
            // group whose Ref has gone empty.
            p->ReleaseAll();
            Destroy(p->gameObject());
        }
    };
    if (RectTransform* c = container.get())
        TweenAnchorPosY(c, -ParentHeight(transform()), kSlideOut).Delay(kSlideDelay).Ease(Ease::OutCubic).OnComplete(finish);
    else
        finish();
}

void MilitaryRankPopCtr::ReleaseAll()
{
    for (const Ref<MilitaryRankGroup>& g : _groups)
        if (MilitaryRankGroup* group = g.get())
            group->ReleaseItems();
}
