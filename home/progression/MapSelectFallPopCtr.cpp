/*
 * Fills a popup with clones of two templates, one grid cell per possible drop and one row per
 * enemy introduction, and animates it in and out. Start binds the close button and launches
 * OpenRoutine, which waits a frame so that the opener can set mapVO, builds both lists, then fades
 * the mask and pops the panel. Close sets _closing, which OpenRoutine tests after its first two
 * waits, and runs CloseAnim, which ends by destroying the object. Both routines hold a Ref and
 * test it after waiting, because the popup can be gone by then.
 */
#include "home/progression/MapSelectFallPopCtr.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/data/models/FragmentModel.h"
#include "core/data/models/MapModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/utils/TransformExtension.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/core/Debug.h"
#include "engine/core/RegisterComponent.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "home/shell/SmallPopAnim.h"

REGISTER_COMPONENT(MapSelectFallPopCtr);

using namespace engine;

namespace
{
template <class T> T* ChildAt(Transform* t, int i)
{
    return t && i < t->childCount() ? t->GetChild(i)->gameObject()->GetComponent<T>() : nullptr;
}

// A picture is shrunk into its template's rect, the room between the card's quality and name: at
// their native sizes a fragment met the quality label and the diamonds and coins the name.
void SetPicture(Image* image, const std::shared_ptr<SpriteAtlas>& atlas, const std::string& name)
{
    if (!image)
        return;
    // The template's size must be read before SetNativeSize, which overwrites it with the sprite's
    // own.
    auto* rt = dynamic_cast<RectTransform*>(image->transform());
    const Vector2 room = rt ? rt->sizeDelta() : Vector2::zero();
    if (auto sprite = atlas ? atlas->GetSprite(name) : nullptr)
        image->SetSprite(sprite);
    image->SetNativeSize();
    const Vector2 size = rt ? rt->sizeDelta() : Vector2::zero();
    // The 1.0 caps the scale, so small pictures are never enlarged. Room of 100 x 80 and a 200 x
    // 100 sprite give min(1, 0.5, 0.8) = 0.5, hence 100 x 50. A picture without a RectTransform
    // has zero room, so rt is not touched here.
    if (room.x > 0 && room.y > 0 && size.x > 0 && size.y > 0)
        rt->SetSizeDelta(size * std::min({1.0f, room.x / size.x, room.y / size.y}));
}

void MoveDown(Transform* t, float dy)
{
    if (auto* rt = dynamic_cast<RectTransform*>(t))
        rt->SetAnchoredPosition(rt->anchoredPosition() - Vector2(0, dy));
}
} // namespace

Vector2 MapSelectFallPopCtr::CellPosition(int p)
{
    // For p = 5 the column is 1 and the row is 1, giving (-10 + 140, -190) = (130, -190); y is
    // negative because rows run downwards.
    return Vector2(kCellX0 + kCellWidth * static_cast<float>(p % kColumns), -kCellHeight * static_cast<float>(p / kColumns));
}

int MapSelectFallPopCtr::CharacterCount(const std::string& utf8)
{
    int n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a three-byte Chinese
    // character counts once.
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

void MapSelectFallPopCtr::Start()
{
    if (Transform* close = TransformExtension::FindDescendant(transform(), kCloseButton))
        BindClick(close->gameObject()->GetComponent<ButtonEffect>(), this, &MapSelectFallPopCtr::Close);
    StartCoroutine(OpenRoutine(Ref<MapSelectFallPopCtr>(this)));
}

Routine MapSelectFallPopCtr::OpenRoutine(Ref<MapSelectFallPopCtr> self)
{
    SmallPopAnim anim;
    anim.mask = self->mask;
    anim.container = self->container;
    anim.banner = false;
    anim.maskFade = 0.2f;
    anim.Prepare();
    if (RectTransform* item = self->itemPrefab.get())
        item->gameObject()->SetActive(false);
    co_await NextFrame();
    // Close may have been pressed during the frame; nothing is built for a popup that is on its
    // way out.
    if (!self || self->_closing)
        co_return;
    self->InitList();
    self->InitEnemyList();
    if (Image* m = self->mask.get())
        co_await WaitTween(TweenAlpha(m, anim.maskAlpha, anim.maskFade));
    if (!self || self->_closing)
        co_return;
    co_await WaitTween(anim.PlayPanelPop());
    if (self)
        if (ScrollRect* list = self->enemyScrollView.get())
            list->movementType = ScrollRect::MovementType::Elastic;
}

void MapSelectFallPopCtr::InitList()
{
    RectTransform* prefab = itemPrefab.get();
    RectTransform* parent = listContainer.get();
    if (!mapVO || !prefab || !parent)
    {
        Debug::LogWarning("MapSelectFallPopCtr: no chapter, cell template or grid");
        return;
    }
    LocalizationModel& texts = LocalizationModel::GetInstance();
    // Two blank entries in front: the diamonds, then the coins.
    std::vector<FragmentVO*> list{nullptr, nullptr};
    for (FragmentVO* f : FragmentModel::GetInstance().GetFragmnetsByMap(mapVO->id))
        list.push_back(f);

    for (size_t p = 0; p < list.size(); ++p)
    {
        GameObject* go = Instantiate(prefab->gameObject(), parent, false);
        go->SetActive(true);
        auto* cell = static_cast<RectTransform*>(go->transform());
        cell->SetLocalScale(prefab->localScale());
        cell->SetLocalPosition(Vector3::zero());
        Text* quality = ChildAt<Text>(cell, 1);
        Text* count = ChildAt<Text>(cell, 2);
        Text* name = ChildAt<Text>(cell, 3);
        Image* picture = ChildAt<Image>(cell, 0);
        if (count)
            count->SetText("");
        if (quality)
            quality->gameObject()->SetActive(true);
        if (!texts.IsChinese())
            for (Text* t : {quality, name})
                if (t)
                    t->SetFontSize(kEnFontSize);
        if (FragmentVO* f = list[p])
        {
            if (quality)
                quality->SetText(f->_level);
            if (Image* bg = go->GetComponent<Image>())
                bg->SetColor(Color(f->_color));
            if (name)
                name->SetText(texts.GetValue("comm_frag_name", {f->name}));
            SetPicture(picture, fragIcons, "frag" + std::to_string(f->id));
        }
        else
        {
            // The two leading entries are the null ones, so position 0 is the diamonds and
            // position 1 the coins.
            const bool diamond = p == 0;
            if (quality)
                quality->SetText("");
            if (name)
                name->SetText(texts.GetValue(diamond ? "comm_diamond" : "comm_coin"));
            SetPicture(picture, fragIcons, diamond ? "diamondbig" : "coinbig");
        }
        cell->SetAnchoredPosition(CellPosition(static_cast<int>(p)));
    }
}

void MapSelectFallPopCtr::InitEnemyList()
{
    ScrollRect* scroll = enemyScrollView.get();
    RectTransform* content = scroll ? scroll->content() : nullptr;
    RectTransform* prefab = enemyPrefab.get();
    if (!mapVO || !content || !prefab)
    {
        Debug::LogWarning("MapSelectFallPopCtr: no chapter, enemy list or row template");
        return;
    }
    // _mapIndex counts from zero and the lookup is given a number one higher: index 0 asks for 1.
    std::vector<MapIntroVO*> intros = MapModel::GetInstance().GetMapIntros(mapVO->_mapIndex + 1);
    for (size_t k = 0; k < intros.size(); ++k)
    {
        const MapIntroVO& intro = *intros[k];
        GameObject* go = Instantiate(prefab->gameObject(), content, false);
        go->SetActive(true);
        auto* row = static_cast<RectTransform*>(go->transform());
        // Row 2, for example, lies at y = -150 * 2 - 10 = -310.
        row->SetAnchoredPosition(Vector2(10, -kEnemyRowHeight * static_cast<float>(k) - 10));
        SetPicture(ChildAt<Image>(row, 0), enemyIcons, intro.img);
        Text* name = ChildAt<Text>(row, 1);
        Text* text = ChildAt<Text>(row, 2);
        if (name)
            name->SetText(intro.name);
        if (text)
            text->SetText(intro.introduce);
        // The length is in code points, not bytes, so 14 Chinese characters still count as short.
        // The shift is relative and is applied once, to a fresh clone.
        if (CharacterCount(intro.introduce) <= kShortIntro)
        {
            MoveDown(name ? name->transform() : nullptr, kShortNameDrop);
            MoveDown(text ? text->transform() : nullptr, kShortIntroDrop);
        }
    }
    // The template has to outlive the loop that clones it, and after this call the enemy list
    // cannot be built a second time.
    DestroyImmediate(prefab->gameObject());
    content->SetSizeDelta(Vector2(content->sizeDelta().x,
                                  kEnemyRowHeight * static_cast<float>(intros.size()) + kEnemyListMargin));
}

void MapSelectFallPopCtr::Close()
{
    if (_closing)
        return;
    // Set before the animation starts, so a second tap starts no second one and an opening still
    // under way stops at its next test.
    _closing = true;
    StartCoroutine(CloseAnim(Ref<MapSelectFallPopCtr>(this)));
}

Routine MapSelectFallPopCtr::CloseAnim(Ref<MapSelectFallPopCtr> self)
{
    if (RectTransform* c = self->container.get())
    {
        // An opening pop may still be scaling the panel; it is dropped so that two tweens do not
        // drive the same scale.
        KillTweensOf(c);
        co_await WaitTween(TweenScale(c, 0.0f, 0.4f).Delay(0.1f).Ease(Ease::InBack));
    }
    if (!self)
        co_return;
    if (Image* m = self->mask.get())
    {
        KillTweensOf(m);
        co_await WaitTween(TweenAlpha(m, 0.0f, 0.15f));
    }
    if (self)
        Destroy(self->gameObject());
}
