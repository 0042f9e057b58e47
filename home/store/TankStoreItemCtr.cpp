/*
 * Shows one tank row with its picture, level and price, and either a buy or a locked button.
 * SetParentCtr has to come first, because SetData reads the atlas from the parent; SetData then
 * prepares the full picture and its silhouette, and UpdateBtn picks between them and between the
 * buttons. A click goes to the board, and a successful purchase refreshes the store.
 */
#include "home/store/TankStoreItemCtr.h"

#include <string>

#include "core/data/GameData.h"
#include "core/data/models/MergeModel.h"
#include "core/data/models/TankModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/GameUtil.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/core/RegisterComponent.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"
#include "home/merge/MergeViewCtr.h"
#include "home/store/TankStorePopCtr.h"

REGISTER_COMPONENT(TankStoreItemCtr);

using namespace engine;

namespace
{
const Color kPriceShort{1, 0.25f, 0.25f, 1};

void SetShown(GameObject* go, bool shown)
{
    if (go && go->activeSelf() != shown)
        go->SetActive(shown);
}
} // namespace

void TankStoreItemCtr::Awake()
{
    if (GameObject* buy = btnBuy.get())
        if (auto* button = buy->GetComponent<ButtonEffect>())
            button->onClick.Add([self = Ref<TankStoreItemCtr>(this)] {
                if (TankStoreItemCtr* item = self.get())
                    item->OnClickBuy();
            });
}

void TankStoreItemCtr::SetParentCtr(TankStorePopCtr* parent) { _parent = Ref<TankStorePopCtr>(parent); }

void TankStoreItemCtr::SetData(MergeVO* data)
{
    // A null row leaves the old paint in place but makes UpdateBtn and OnClickBuy do nothing.
    _data = data;
    if (!data)
        return;
    TankStorePopCtr* parent = _parent.get();
    if (Image* image = icon.get(); image && parent && parent->tankAtlas)
    {
        std::shared_ptr<Sprite> sprite =
            parent->tankAtlas->GetSprite("Tank" + std::to_string(data->tank_id) + "_" + std::to_string(data->level));
        // A cell scrolling with its row keeps its sprite: only a new row repaints icon and level.
        if (sprite != _picture)
        {
            _picture = sprite;
            _silhouette = Silhouette(sprite);
            ShowIcon(false);
            if (Text* lv = txtLv.get())
                lv->SetText("Lv" + std::to_string(data->level));
        }
    }
    if (Text* coin = txtCoin.get())
        coin->SetText(GameUtil::ToShort(MergeModel::RealCoin(*data)));
}

bool TankStoreItemCtr::IsLockedForStore(const MergeVO& row)
{
    // Only level 1 rows of tanks from id 2 up can be locked here. Tank 3 at level 1 with an unlock
    // type other than FREE is locked until the player has unlocked it; tank 3 at level 2 is not. A
    // tank missing from the table counts as not locked.
    if (row.tank_id < 2 || row.level != 1)
        return false;
    const TankBasicVO* tank = TankModel::GetInstance().GetTankBasicVOById(row.tank_id);
    return tank && tank->unlocktype != DroneUnlockType::FREE && !GameData::IsTankUnlocked(row.tank_id);
}

std::shared_ptr<Sprite> TankStoreItemCtr::Silhouette(const std::shared_ptr<Sprite>& tank)
{
    // A picture no taller than the band would leave nothing after the cut, so there is no
    // silhouette and ShowIcon falls back to the whole picture in black.
    if (!tank || tank->rect().height <= kCueBand)
        return nullptr;
    // Texture rows run from the bottom: the band is the rect's top.
    Rect rect = tank->rect();
    rect.height -= kCueBand;
    auto cut = Sprite::Create(tank->texture(), rect, {0.5f, 0.5f}, tank->pixelsPerUnit());
    cut->name = tank->name + " silhouette";
    return cut;
}

void TankStoreItemCtr::ShowIcon(bool silhouette)
{
    Image* image = icon.get();
    if (!image)
        return;
    const std::shared_ptr<Sprite>& sprite = silhouette && _silhouette ? _silhouette : _picture;
    // The colour is compared too, since that fallback uses the same sprite for both looks.
    if (image->sprite() == sprite && image->color() == (silhouette ? Color::black() : Color::white()))
        return;
    image->SetSprite(sprite);
    image->SetColor(silhouette ? Color::black() : Color::white());
    if (!sprite)
        return;
    // Native size comes first, so the scale for wide icons is applied once and not on top of an
    // earlier one. For a picture 100 high cut to 80, the pivot below is 0.5 * 100 / 80 = 0.625,
    // which is 50 above the bottom, the same as the middle of the whole picture.
    image->SetNativeSize();
    auto* rt = static_cast<RectTransform*>(image->transform());
    if (rt->sizeDelta().x > kWideIcon)
        rt->SetSizeDelta(rt->sizeDelta() * kWideIconScale);
    // The cut picture keeps the whole picture's bottom where it was, so the tank does not move.
    rt->SetPivot({0.5f, 0.5f * _picture->rect().height / sprite->rect().height});
}

void TankStoreItemCtr::UpdateBtn(int tankMaxLv)
{
    if (!_data)
        return;
    // Both locked exits below need the silhouette, so it is set up front and only the buyable case
    // puts the full picture back.
    ShowIcon(true);
    LocalizationModel& loc = LocalizationModel::GetInstance();
    if (IsLockedForStore(*_data))
    {
        SetShown(btnBuy.get(), false);
        SetShown(btnLocked.get(), true);
        if (Text* t = txtLocked.get())
            t->SetText(loc.GetValue(_data->tank_id == 2 ? "tankstore_crjs" : "droneview_locked"));
        return;
    }
    if (MergeModel::GetInstance().CheckMergeCanBuy(*_data, tankMaxLv))
    {
        SetShown(btnBuy.get(), true);
        SetShown(btnLocked.get(), false);
        // Too few coins only turn the price red and leave the buy button shown; a balance equal to
        // the price stays white.
        if (Text* coin = txtCoin.get())
            coin->SetColor(GameData::Coin() < MergeModel::RealCoin(*_data) ? kPriceShort : Color::white());
        ShowIcon(false);
        return;
    }
    SetShown(btnBuy.get(), false);
    SetShown(btnLocked.get(), true);
    // The text gets the level plus 2, so a row of level 5 names 7.
    if (Text* t = txtLocked.get())
        t->SetText(loc.GetValue("tankstore_hcjs", {std::to_string(_data->level + 2)}));
}

void TankStoreItemCtr::OnClickBuy()
{
    MergeViewCtr* board = MergeViewCtr::Instance();
    if (!board || !_data)
        return;
    // A refused purchase (coins, no free cell) leaves the store as it is; the board tells why.
    if (board->BuyTank(_data))
        if (TankStorePopCtr* parent = _parent.get())
            parent->Refresh();
}
