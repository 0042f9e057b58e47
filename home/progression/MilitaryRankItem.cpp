/*
 * Shows one reward on a card that is reused for different rewards. Awake connects the tap once,
 * and SetData refills the card each time it is handed out, resetting what an earlier fragment may
 * have left before writing the new texts and passing the picture to SetIcon. A tap goes through
 * OnClickItem to the popup in ParentCtr, which has to be set for it to have an effect.
 */
#include "home/progression/MilitaryRankItem.h"

#include <algorithm>

#include "core/data/GameConst.h"
#include "core/data/models/FragmentModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/data/tables/MapRows.h"
#include "core/services/GameUtil.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/ui/RectTransform.h"
#include "home/progression/MilitaryRankPopCtr.h"

REGISTER_COMPONENT(MilitaryRankItem);

using namespace engine;

namespace
{
constexpr int kLatinFontSize = 18;
// The picture's room between a fragment's quality above and the card's dark plate below: at its
// native size a fragment's picture reached up into the quality label.
constexpr float kPictureRoom = 76;
} // namespace

void MilitaryRankItem::Awake()
{
    bg();
    // Added here and not in SetData, where each refill would add one more handler. The Ref lets a
    // late tap find that the card is gone.
    if (auto* button = gameObject()->GetComponent<ButtonEffect>())
        button->onClick.Add([self = Ref<MilitaryRankItem>(this)] {
            if (MilitaryRankItem* item = self.get())
                item->OnClickItem();
        });
}

Image* MilitaryRankItem::bg()
{
    // The flag tells "not looked up yet" from "looked up and absent", so a card without an Image
    // is searched only once. The lookup also works if SetData comes before Awake.
    if (!_bgLooked)
    {
        _bgLooked = true;
        _bg = gameObject()->GetComponent<Image>();
    }
    return _bg.get();
}

void MilitaryRankItem::SetIcon(const std::shared_ptr<Sprite>& sprite)
{
    // Pooled views are refilled often: only a changed picture is set (and resized). A reward
    // without a picture clears the previous one.
    Image* image = icon.get();
    if (!image || image->sprite() == sprite)
        return;
    image->SetSprite(sprite);
    if (!sprite)
        return;
    image->SetNativeSize();
    auto* rt = static_cast<RectTransform*>(image->transform());
    const Vector2 size = rt->sizeDelta();
    // Shrinks to fit a 76 by 76 square with the proportions kept, and the 1 in the list stops
    // small pictures from growing. A 100 by 152 picture gets the factor 0.5 and becomes 50 by 76.
    if (size.x > 0 && size.y > 0)
        rt->SetSizeDelta(size * std::min({1.0f, kPictureRoom / size.x, kPictureRoom / size.y}));
}

void MilitaryRankItem::SetData(const MapRewardVO* reward)
{
    // A null reward leaves the card as it was, with its former data.
    if (!reward)
        return;
    _data = reward;
    // Only fragments write a level and a tint, so both are reset first; otherwise a coin card
    // could show those of the fragment before it.
    if (Text* t = txtLevel.get())
        t->SetText("");
    if (Image* b = bg())
        b->SetColor(Color::white());

    LocalizationModel& texts = LocalizationModel::GetInstance();
    std::shared_ptr<Sprite> sprite;
    // Without an atlas this gives no sprite, and SetIcon then empties the picture.
    auto fromAtlas = [this](const std::string& name) {
        return fragAtlas ? fragAtlas->GetSprite(name) : nullptr;
    };
    if (reward->type == GameConst::REWARD_TYPE_COIN)
    {
        sprite = fromAtlas("coinbig");
        if (Text* t = txtTitle.get())
            t->SetText(texts.GetValue(GameConst::REWARD_TYPE_COIN));
    }
    else if (reward->type == GameConst::REWARD_TYPE_DIAMOND)
    {
        sprite = fromAtlas("diamondbig");
        if (Text* t = txtTitle.get())
            t->SetText(texts.GetValue(GameConst::REWARD_TYPE_DIAMOND));
    }
    else if (reward->type == GameConst::REWARD_TYPE_FRAG && reward->type_id > 0)
    {
        if (const FragmentVO* frag = FragmentModel::GetInstance().GetFragmentById(reward->type_id))
        {
            if (!texts.IsChinese())
            {
                if (Text* t = txtTitle.get())
                    t->SetFontSize(kLatinFontSize);
                if (Text* t = txtLevel.get())
                    t->SetFontSize(kLatinFontSize);
            }
            if (Text* t = txtLevel.get())
                t->SetText(frag->_level);
            if (Image* b = bg())
                b->SetColor(Color(frag->_color));
            if (Text* t = txtTitle.get())
                t->SetText(texts.GetValue("comm_frag_name", {frag->name}));
        }
        // Outside the lookup above, so the picture follows the reward's id even when no fragment
        // row was found.
        sprite = fromAtlas("frag" + std::to_string(reward->type_id));
    }
    if (Text* t = txtCount.get())
        t->SetText("x" + GameUtil::ToShort(reward->count));
    SetIcon(sprite);
}

void MilitaryRankItem::OnClickItem()
{
    // The card passes itself, so the popup knows which one was tapped. Without a popup the tap is
    // ignored.
    if (MilitaryRankPopCtr* pop = ParentCtr.get())
        pop->ShowTip(this);
}
