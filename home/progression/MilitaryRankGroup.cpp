/*
 * Lays out the reward slots of one rank and lends them pooled views as the list scrolls. SetUp
 * runs from Start, fills in the badge and name, and turns the rewards into _items, each with a
 * fixed position and no view. OnUpdate then compares the slots with the visible band, giving back
 * views first and taking new ones after. Data must be set before Start: without it the group is
 * never set up and scrolling does nothing.
 */
#include "home/progression/MilitaryRankGroup.h"

#include <cmath>

#include "core/data/models/PlayerModel.h"
#include "core/services/pool/VexelPoolManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/render/Screen.h"
#include "home/progression/MilitaryRankItem.h"
#include "home/progression/MilitaryRankPopCtr.h"

REGISTER_COMPONENT(MilitaryRankGroup);

using namespace engine;

void MilitaryRankGroup::Start() { SetUp(); }

void MilitaryRankGroup::SetUp()
{
    // The guard also keeps the wide-screen icon shift below, which is relative, from being applied
    // twice.
    if (_setUp || !Data)
        return;
    _setUp = true;
    if (Image* image = rankIcon.get(); image && rankIcons)
        if (auto sprite = rankIcons->GetSprite("rank" + std::to_string(Data->level)))
        {
            image->SetSprite(sprite);
            image->SetNativeSize();
        }
    if (Text* t = txtRank.get())
        t->SetText(Data->military_rank);

    _items.clear();
    if (RectTransform* c = itemContainer.get())
        c->SetAnchoredPosition({c->anchoredPosition().x, kItemContainerY});

    const std::vector<MapRewardVO*>& rewards = PlayerModel::GetInstance().RewardFrags(*Data);
    const int n = static_cast<int>(rewards.size());
    float a = kColumnStep;
    // The casts matter: integer division would give 0 on a portrait screen. 1536 by 2048 is 0.75
    // and counts as wide, 1080 by 1920 is 0.56 and does not.
    const bool wide = Screen::height() > 0 &&
                      static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()) > 0.72f;
    if (wide)
    {
        if (RectTransform* frame = icon.get())
            frame->SetAnchoredPosition(frame->anchoredPosition() - Vector2(kWideIconShift, 0));
        a = kWideColumnStep;
    }
    // Columns and rows count the rewards actually there, so a missing one leaves no hole.
    int index = 0;
    const int cols = static_cast<int>(MilitaryRankPopCtr::COL);
    for (const MapRewardVO* reward : rewards)
    {
        if (!reward)
            continue;
        const int c = index % cols;
        const int r = index / cols;
        ++index;
        ItemVO item;
        item.rewardVO = reward;
        // The first row lies at -87 and the second at -287, as y falls going down.
        item.pos = Vector2(a * static_cast<float>(c), -kRowStep * static_cast<float>(r) + kFirstRowY);
        // With the 150 step, two rewards stand at 75 and 225, and a single one at 150.
        if (n == 2)
            item.pos.x = a / 2 + a * static_cast<float>(c);
        else if (n == 1)
            item.pos.x = a;
        _items.push_back(item);
    }
}

bool MilitaryRankGroup::InBand(const ItemVO& item, float base, float scrollY, float viewH)
{
    // The slot's top edge in the view. With a view height of 1000 the slot counts as visible from
    // y = 190, where its lower edge touches -10, down to y = -1030.
    const float y = base + item.pos.y + scrollY;
    return y >= -kBandBottomMargin - viewH && y - kItemHeight <= kBandTop;
}

float MilitaryRankGroup::Base() const
{
    auto* self = dynamic_cast<const RectTransform*>(transform());
    const RectTransform* parent = itemContainer.get();
    return (parent ? parent->anchoredPosition().y : 0.0f) + (self ? self->anchoredPosition().y : 0.0f);
}

void MilitaryRankGroup::ReleaseOutside(float scrollY, float viewH)
{
    if (!_setUp)
        return;
    const float base = Base();
    for (ItemVO& item : _items)
        if (item.itemCtr && !InBand(item, base, scrollY, viewH))
            Release(item);
}

void MilitaryRankGroup::OnUpdate(float scrollY, float viewH)
{
    if (!_setUp)
        return;
    // Comes before the check for the popup and container, so views that left the band are returned
    // even when no new ones can be taken.
    ReleaseOutside(scrollY, viewH);
    MilitaryRankPopCtr* pop = parentCtr.get();
    RectTransform* parent = itemContainer.get();
    if (!pop || !parent)
        return;
    const float base = Base();
    for (ItemVO& item : _items)
    {
        // A slot that already has a view keeps it untouched; it is filled only when the view is
        // taken.
        if (item.itemCtr || !InBand(item, base, scrollY, viewH))
            continue;
        VexelPoolManager* pool = VexelPoolManager::Instance();
        Transform* view = pool ? pool->Get(pop->itemTemplate(), MilitaryRankPopCtr::kPoolRefill) : nullptr;
        MilitaryRankItem* ctr = view ? view->gameObject()->GetComponent<MilitaryRankItem>() : nullptr;
        if (!ctr)
        {
            // A template without the item component cannot show rewards; keep it out of the list.
            if (view && pool)
                pool->BackToPool(view);
            continue;
        }
        // A pooled view still carries the state of its last use, so parent, position and scale are
        // all set again. The anchored position comes after the parent because it is relative to
        // it.
        view->gameObject()->SetActive(true);
        view->SetParent(parent, false);
        view->SetLocalPosition(Vector3::zero());
        view->SetLocalScale(Vector3::one());
        if (auto* rt = dynamic_cast<RectTransform*>(view))
            rt->SetAnchoredPosition(item.pos);
        ctr->SetData(item.rewardVO);
        ctr->ParentCtr = Ref<MilitaryRankPopCtr>(pop);
        item.itemCtr = Ref<MilitaryRankItem>(ctr);
    }
}

void MilitaryRankGroup::Release(ItemVO& item)
{
    if (MilitaryRankItem* ctr = item.itemCtr.get())
        if (VexelPoolManager* pool = VexelPoolManager::Instance())
            pool->BackToPool(ctr->transform());
    // Cleared even when there was no pool to take the view, so the slot counts as empty and can be
    // filled again.
    item.itemCtr = Ref<MilitaryRankItem>();
}

// The slots and _setUp stay, so a later OnUpdate can take views again.
void MilitaryRankGroup::ReleaseItems()
{
    for (ItemVO& item : _items)
        if (item.itemCtr)
            Release(item);
}
