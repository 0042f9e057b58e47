/*
 * Runs the garage's drone screen, where the player looks through drone cards and unlocks, upgrades
 * or equips the drone on view. _currDroneId is the drone on view, which may differ from the one in
 * use, GameData::CurrDrone(). Start fades in a cover and Opened builds the content behind it;
 * choosing a card goes through InitShow, which reloads the model, picks the buttons to show and
 * ends in UpdateDroneProperty. Purchases and upgrades are saved to GameData first and the screen
 * is then redrawn from it. OnClickBack sets _closing, which the click handlers here check, before
 * the screen is taken down.
 */
#include "home/garage/DroneStorePopCtr.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/data/GameConst.h"
#include "core/data/GameData.h"
#include "core/data/models/DroneModel.h"
#include "core/data/models/TaskModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/GameUtil.h"
#include "core/services/RewardedVideo.h"
#include "core/services/audio/AudioManager.h"
#include "core/widgets/common/GameTipCtr.h"
#include "core/widgets/input/QrixRotateByTouch.h"
#include "core/widgets/page/PageView.h"
#include "core/widgets/visual/Particle2DQrix.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/RegisterComponent.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Screen.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITweens.h"
#include "home/garage/GarageCards.h"
#include "home/garage/TankTotals.h"
#include "home/shell/HomeTopBarCtr.h"
#include "home/shell/HomeUICtr.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(DroneStorePopCtr);

using namespace engine;
using namespace garagecards;

namespace
{
// Icons take their sprite's native size; a button (nativeSize false) keeps the size it is laid out at.
void SetSprite(Image* img, const std::shared_ptr<SpriteAtlas>& atlas, const std::string& name, bool nativeSize = true)
{
    // With a null image or atlas, or a name the atlas lacks, the image keeps the sprite and size
    // it had.
    if (!img || !atlas)
        return;
    if (auto sprite = atlas->GetSprite(name))
    {
        img->SetSprite(sprite);
        if (nativeSize)
            img->SetNativeSize();
    }
}

std::string G(float v) { return GeneralNumberText(v); }
// A difference of two level rows: six digits, so 0.2 does not read 0.1999998.
std::string D(float v) { return NumberText(v, "G6"); }

void SetLabelY(Transform* label, float y)
{
    // The cast gives null for a null label or a plain Transform, and then nothing moves. The x
    // position is kept.
    if (auto* rt = dynamic_cast<RectTransform*>(label))
        rt->SetAnchoredPosition({rt->anchoredPosition().x, y});
}

InternalSDK::EventValues DroneLevelParams(const DroneBasicVO& drone, int level)
{
    // The second parameter joins name and level, so a drone named A at level 3 is logged as A_3.
    return {{"drone", drone.name}, {"drone_level", drone.name + "_" + std::to_string(level)}};
}
} // namespace

bool DroneStorePopCtr::IsOwned(const DroneBasicVO& drone)
{
    // Free drones count as owned without a saved unlock.
    return drone.unlocktype == DroneUnlockType::FREE || GameData::IsDroneUnlocked(drone.id);
}

// Finds the row for a level, or the nearest one if that level does not exist; null means the drone
// has no rows at all. Asking for one level above the top therefore returns the top row itself,
// which IsTopLevel and the upgrade code rely on.
DroneLevelVO* DroneStorePopCtr::LevelRow(int droneId, int level)
{
    DroneModel& model = DroneModel::GetInstance();
    if (DroneLevelVO* row = model.GetDroneLevelVO(droneId, level))
        return row;
    // A gap in the levels: the nearest level there is stands in.
    const std::vector<DroneLevelVO*>& rows = model.GetDroneLevelsById(droneId < 2 ? 1 : droneId);
    DroneLevelVO* nearest = nullptr;
    // The strict comparison keeps the earlier row on a tie: with levels 1, 2 and 4 in that order,
    // a request for 3 gives 2.
    for (DroneLevelVO* r : rows)
        if (r && (!nearest || std::abs(r->level - level) < std::abs(nearest->level - level)))
            nearest = r;
    if (nearest)
        Debug::LogWarning("DroneStorePopCtr: drone " + std::to_string(droneId) + " has no level " +
                          std::to_string(level) + "; showing level " + std::to_string(nearest->level));
    return nearest;
}

// Compares row pointers, not levels: with 10 as the last level, the request for 11 falls back to
// the row of 10, so both lookups return the same row.
bool DroneStorePopCtr::IsTopLevel(int droneId, int level)
{
    DroneLevelVO* cur = LevelRow(droneId, level);
    DroneLevelVO* next = LevelRow(droneId, level + 1);
    return cur && next && cur->id >= 2 && cur == next;
}

// Null if the model has no row for the id, so callers check the result.
DroneBasicVO* DroneStorePopCtr::DroneOnView() const
{
    return DroneModel::GetInstance().GetDroneBasicVOById(_currDroneId);
}

void DroneStorePopCtr::Start()
{
    // GameData holds 0 while no drone is in use, as OnClickUse stores it, and the screen then
    // opens on drone 1.
    _currDroneId = GameData::CurrDrone() < 2 ? 1 : GameData::CurrDrone();
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // The shifts are added to the template's layout, so they must be applied once only. A screen
    // without a notch still lowers the back button if it is tall: 1080 by 2340 has a ratio of 2.17
    // and qualifies, 1080 by 1920 with 1.78 does not.
    if (GameUtil::HaveNotch())
    {
        if (RectTransform* b = btnBack.get())
            b->SetAnchoredPosition(b->anchoredPosition() + Vector2(0, -80));
        if (RectTransform* i = infoPanel.get())
            i->SetAnchoredPosition(i->anchoredPosition() + Vector2(0, 40));
        for (Transform* t : {static_cast<Transform*>(btnUse.get()),
                             btnUpgrade ? btnUpgrade->transform() : nullptr,
                             static_cast<Transform*>(unlockByLogin.get()),
                             static_cast<Transform*>(unlockByDiamond.get())})
            if (t)
                t->SetLocalPosition(t->localPosition() + Vector3(0, 60, 0));
    }
    else if (w > 0 && h / w > 1.9f)
    {
        if (RectTransform* b = btnBack.get())
            b->SetAnchoredPosition(b->anchoredPosition() + Vector2(0, -40));
    }

    // Template files cannot name a method: the buttons are wired here.
    if (RectTransform* back = btnBack.get())
        BindClick(back->gameObject()->GetComponent<ButtonEffect>(), this, &DroneStorePopCtr::OnClickBack);
    if (RectTransform* use = btnUse.get())
        BindClick(use->gameObject()->GetComponent<ButtonEffect>(), this, &DroneStorePopCtr::OnClickUse);
    if (RectTransform* buy = unlockByDiamond.get())
        for (ButtonEffect* b : buy->gameObject()->GetComponentsInChildren<ButtonEffect>(true))
            BindClick(b, this, &DroneStorePopCtr::OnClickBuy);
    BindClick(btnUpgrade.get(), this, &DroneStorePopCtr::OnClickUpgrade);
    Ref<DroneStorePopCtr> self(this);
    BindPageButtons(self, btnPrevPage.get(), btnNextPage.get());

    // The content stays hidden until Opened shows it behind the cover. The card prefab stays
    // hidden for good, as it only serves as the source of copies.
    SetActive(container.get(), false);
    SetActive(itemPrefab.get(), false);
    InternalSDK::LogEventWithName("view_show_drone");
    if (CanvasGroup* b = block.get())
    {
        // Alpha is set to zero before the cover is activated, so it cannot appear at full strength
        // for a moment.
        b->SetAlpha(0);
        b->gameObject()->SetActive(true);
        // The screen may be gone when the fade ends, so the callback holds a Ref and checks it
        // instead of capturing this.
        TweenAlpha(b, 1, 0.15f).OnComplete([self] {
            if (DroneStorePopCtr* me = self.get())
                me->Opened();
        });
    }
    else
        Opened();
}

// The home screen's own tank and drone are hidden while this screen shows its model, and
// OnClickBack's finish step brings them back. Without a home screen nothing happens.
void DroneStorePopCtr::SetHomeModelsShown(bool shown)
{
    HomeUICtr* home = HomeUICtr::Instance();
    if (!home)
        return;
    if (HomeTankShow* tank = home->homeTank.get())
        tank->gameObject()->SetActive(shown);
    if (HomeDroneShow* drone = home->homeDrone.get())
        drone->gameObject()->SetActive(shown);
}

void DroneStorePopCtr::Opened()
{
    // Back may have been pressed during the fade; building the content now would work against the
    // closing sequence.
    if (_closing)
        return;
    SetHomeModelsShown(false);
    Showedid();
    SetActive(container.get(), true);
    InitShow();
    InitDroneList();
    LiftCover(block.get());
    GuideStep();
}

void DroneStorePopCtr::GuideStep()
{
    // The hint appears once the first map is passed and until a drone has been equipped.
    // OnClickUse makes the same test before it marks the guide as completed.
    if (GameData::Guide_DroneUse_IsCompleted() || !GameData::IsMapPassed(kFirstMap))
        return;
    if (HomeUICtr* home = HomeUICtr::Instance())
        home->GuidePointAt(btnUse.get(), "guide_use_drone");
}

void DroneStorePopCtr::SetSelectName(const DroneBasicVO& drone)
{
    if (Text* t = txtSelectName.get())
        t->SetText(drone.name + " <color=#FFE300>Lv" + std::to_string(GameData::GetDroneUsedLevel(drone.id)) +
                   "</color>");
}

void DroneStorePopCtr::InitDroneList()
{
    RectTransform* prefab = itemPrefab.get();
    PageView* pv = pageView.get();
    RectTransform* content = pv ? pv->content() : nullptr;
    if (!prefab || !content)
    {
        Debug::LogError("DroneStorePopCtr: the template has no drone cards");
        return;
    }
    _allDroneItems.clear();
    // A copy, so the placeholder row added below does not end up in the model's own list. Its id
    // of -1 marks the coming-soon card.
    std::vector<DroneBasicVO> rows = DroneModel::GetInstance().AllDrones;
    DroneBasicVO placeholder;
    placeholder.id = -1;
    rows.push_back(placeholder);
    // Rounds up so that a partly filled page counts: at 6 cards a page, 13 rows would give (13 +
    // 5) / 6 = 3 pages.
    const int pages = static_cast<int>((rows.size() + kCardsPerPage - 1) / kCardsPerPage);
    const float W = HomeWidth();
    const float H = content->rect().height;
    const std::vector<RectTransform*> pageRects = AddPages(content, pages, W, H);

    LocalizationModel& loc = LocalizationModel::GetInstance();
    for (size_t k = 0; k < rows.size(); ++k)
    {
        const DroneBasicVO& row = rows[k];
        const int slot = static_cast<int>(k % kCardsPerPage);
        GameObject* copy = Instantiate(prefab->gameObject(), pageRects[k / kCardsPerPage], false);
        copy->SetActive(true);
        auto* card = static_cast<RectTransform*>(copy->transform());
        card->SetLocalPosition(Vector3::zero());
        card->SetLocalScale(Vector3::one());
        // Three columns 250 apart, with the 750-wide block centred on the page, and rows 180
        // apart. For W = 750, slot 4 is column 1 of row 1 and lands at x = 375, y = -280.
        card->SetAnchoredPosition({(W - 750) / 2 + 125 + 250.0f * (slot % 3), -100.0f - 180.0f * (slot / 3)});
        Image* icon = ImageOf(card->Find("Icon"));
        Transform* lock = card->Find("Lock");
        Transform* lockText = lock ? lock->Find("Text") : nullptr;
        // The placeholder gets no click handler and no entry in _allDroneItems. Turning its
        // raycast target off also excludes it when the selection recolours the cards, since that
        // loop skips backgrounds without one.
        if (row.id <= 0)
        {
            if (Image* bg = ImageOf(card))
                bg->SetRaycastTarget(false);
            if (icon)
            {
                // Drone 1's icon tinted black serves as a silhouette.
                SetSprite(icon, droneIconAtlas, "Drone1");
                ScaleIcon(icon, card, 1);
                icon->SetColor(Color::black());
            }
            SetActive(lock, true);
            SetText(lockText, loc.GetValue("comm_comesoon"));
            continue;
        }
        // OnClickBuy looks a card up at position id - 1, so the rows must list the ids 1, 2, 3 and
        // so on in order, with no card left out before the placeholder.
        _allDroneItems.emplace_back(card);
        if (icon)
        {
            SetSprite(icon, droneIconAtlas, "Drone" + std::to_string(row.id));
            ScaleIcon(icon, card, 1);
        }
        const bool locked = !IsOwned(row);
        ShowCardLock(lock, icon, locked);
        // Coin and diamond drones get the general locked text here; their price appears in the
        // unlock panel once the card is selected.
        if (locked)
        {
            if (row.unlocktype == DroneUnlockType::LOGIN)
                SetText(lockText, loc.GetValue("droneview_unlockbylogin", {std::to_string(row.value)}));
            else if (row.unlocktype == DroneUnlockType::VIDEO)
                SetText(lockText, loc.GetValue("droneview_unlockbyvideo", {std::to_string(row.value)}));
            else
                SetText(lockText, loc.GetValue("droneview_locked"));
        }
        if (Image* bg = ImageOf(card))
            bg->SetColor(row.id == _currDroneId ? kSelected : Color::white());
        if (row.id == _currDroneId)
            SetSelectName(row);
        OnDroneItemClick(row, card);
    }

    // Makes room for the pages side by side: 3 pages of 750 need 2250.
    content->SetSizeDelta({W * pages, content->sizeDelta().y});
    RiseIn(pv);
}

// Does not handle a click but installs the handler for one. Earlier handlers are cleared first, so
// a card never reacts twice to one press.
void DroneStorePopCtr::OnDroneItemClick(const DroneBasicVO& drone, RectTransform* ins)
{
    ButtonEffect* effect = ins ? ins->gameObject()->GetComponent<ButtonEffect>() : nullptr;
    if (!effect)
        return;
    effect->onClick.Clear();
    Ref<DroneStorePopCtr> self(this);
    Ref<RectTransform> card(ins);
    // The id is copied because drone refers to a row local to InitDroneList, which is gone by the
    // time the card is clicked.
    const int id = drone.id;
    effect->onClick.Add([self, card, id] {
        DroneStorePopCtr* me = self.get();
        // Clicking the card already on view does nothing, so its model is not reloaded and its
        // scale-in does not restart.
        if (!me || me->_closing || id == me->_currDroneId)
            return;
        // Set before InitShow and DroneOnView, which both work from this id.
        me->_currDroneId = id;
        if (RectTransform* c = card.get())
            if (Transform* page = c->parent())
                for (int i = 0; i < page->childCount(); ++i)
                    if (Image* bg = ImageOf(page->GetChild(i)); bg && bg->raycastTarget())
                        bg->SetColor(page->GetChild(i) == c ? kSelected : Color::white());
        me->InitShow();
        if (DroneBasicVO* d = me->DroneOnView())
            me->SetSelectName(*d);
    });
}

void DroneStorePopCtr::LoadDrone()
{
    // The old model goes before the new one is loaded, so a failed load leaves the stage empty
    // instead of showing the wrong drone.
    if (Transform* old = _drone.get())
        DestroyImmediate(old->gameObject());
    _drone.Reset();
    const std::string path = DroneModel::GetDroneShowPrefabPath(_currDroneId);
    GameObject* prefab = Resources::Load<GameObject>(path);
    if (!prefab)
    {
        Debug::LogError("DroneStorePopCtr: no drone model " + path);
        return;
    }
    GameObject* model = Instantiate(prefab, transform(), false);
    Transform* t = model->transform();
    _drone = Ref<Transform>(t);
    t->SetLocalPosition({0, 400, -200});
    t->SetLocalRotation(Quaternion::Euler(15, 218, 4));
    // The copy starts at zero size and grows to twice the prefab's scale. The target is read from
    // the prefab because the copy's own scale has just been overwritten; a prefab scale of 1 ends
    // at 2.
    t->SetLocalScale(Vector3::zero());
    TweenScale(t, prefab->transform()->localScale() * 2.0f, 0.5f).Ease(Ease::OutBack);
    if (Particle2DQrix* p = upgrdaeParticle.get())
    {
        // Places the upgrade effect 150 below the model, here at y = 400 - 150 = 250, and keeps
        // its x and z.
        Vector3 pos = p->transform()->localPosition();
        pos.y = t->localPosition().y - 150;
        p->transform()->SetLocalPosition(pos);
    }
    // The touch zone must be pointed at each new model, since the one it turned before has been
    // destroyed.
    if (RectTransform* c = container.get())
        if (Transform* zone = c->Find("RotateZone"))
            if (auto* turner = zone->gameObject()->GetComponent<QrixRotateByTouch>())
                turner->rotateTarget = _drone;
}

void DroneStorePopCtr::InitShow()
{
    LoadDrone();
    // Both unlock panels are hidden first and at most one is shown again, so nothing remains from
    // the previous drone. A video drone shows neither, and a missing row leaves all the buttons
    // hidden.
    SetActive(unlockByDiamond.get(), false);
    SetActive(unlockByLogin.get(), false);
    DroneBasicVO* drone = DroneOnView();
    Transform* upgrade = btnUpgrade ? btnUpgrade->transform() : nullptr;
    if (drone && IsOwned(*drone))
    {
        SetActive(btnUse.get(), true);
        UpdateUseBtn();
        SetActive(upgrade, true);
    }
    else
    {
        if (drone && (drone->unlocktype == DroneUnlockType::COIN || drone->unlocktype == DroneUnlockType::DIAMOND))
        {
            RectTransform* panel = unlockByDiamond.get();
            SetActive(panel, true);
            if (panel)
            {
                SetText(panel->Find("TextVal"), std::to_string(drone->value));
                SetSprite(ImageOf(panel->Find("Image")), commAtlas,
                          drone->unlocktype == DroneUnlockType::COIN ? "goldS" : "diamond");
            }
        }
        else if (drone && drone->unlocktype == DroneUnlockType::LOGIN)
        {
            SetActive(unlockByLogin.get(), true);
            if (Text* t = FirstText(unlockByLogin.get()))
                t->SetText(LocalizationModel::GetInstance().GetValue("droneview_unlockbylogin",
                                                                     {std::to_string(drone->value)}));
        }
        SetActive(btnUse.get(), false);
        SetActive(upgrade, false);
    }
    UpdateDroneProperty();
}

// Caption and sprite show what a press would do, not the current state: the drone in use offers to
// be taken off. The sprite is set without native size so the button keeps its layout.
void DroneStorePopCtr::UpdateUseBtn()
{
    RectTransform* use = btnUse.get();
    if (!use)
        return;
    const bool inUse = GameData::CurrDrone() == _currDroneId;
    LocalizationModel& loc = LocalizationModel::GetInstance();
    if (Text* t = FirstText(use))
        t->SetText(loc.GetValue(inUse ? "droneview_cancel_use" : "comm_use"));
    SetSprite(ImageOf(use), commAtlas, inUse ? "buttonB" : "buttonY", false);
}

void DroneStorePopCtr::UpdateDroneProperty()
{
    DroneBasicVO* drone = DroneOnView();
    if (!drone)
        return;
    if (Text* t = txtInfo.get())
        t->SetText(drone->des);
    const int L = GameData::GetDroneUsedLevel(drone->id);
    SetSelectName(*drone);
    // At the top level both lookups give the same row, so the differences below are zero. Null is
    // left for a drone that has no rows.
    DroneLevelVO* cur = LevelRow(drone->id, L);
    DroneLevelVO* next = LevelRow(drone->id, L + 1);
    if (!cur || !next)
    {
        Debug::LogError("DroneStorePopCtr: drone " + std::to_string(drone->id) + " has no level rows");
        return;
    }
    LocalizationModel& loc = LocalizationModel::GetInstance();

    if (RectTransform* bar = skillBar.get())
    {
        if (Image* icon = ImageOf(bar->Find("Icon")))
        {
            SetSprite(icon, skillIcons,
                      "DroneSkill" + std::to_string(static_cast<int>(DroneModel::GetInstance().GetSkillTypeByDrone(drone->id))));
            // Grey while the current level does not have the skill yet.
            icon->SetMaterial(cur->SkillType == DroneSkillType::None ? ButtonEffect::GrayMaterial() : nullptr);
        }
        SetText(bar->Find("TextInfo"), cur->skillDes);
    }

    const bool owned = IsOwned(*drone);
    // One stat's display: the text, the bar fractions for this level and the next, and the gain
    // with its text.
    struct BarRow
    {
        MyProgressBar* bar;
        std::string value;
        float fill, nextFill;
        bool gains;
        std::string gain;
    };
    // The other stats are divided by their maximum, but a lower fireRate is better, so its bar is
    // 1 - fireRate and its gain is the decrease. Going from 0.4 to 0.3 moves the fraction from 0.6
    // to 0.7 with a gain of 10.
    const BarRow bars[] = {
        {attackPro.get(), G(cur->attack), cur->attack / GameConst::max_attack, next->attack / GameConst::max_attack,
         next->attack - cur->attack > 0, "+" + D(next->attack - cur->attack)},
        {attackSpeedPro.get(), NumberText(cur->fireRate * 100, "N0"), 1 - cur->fireRate, 1 - next->fireRate,
         cur->fireRate - next->fireRate > 0, "+" + NumberText(cur->fireRate * 100 - next->fireRate * 100, "N0")},
        {farPro.get(), G(cur->attackFar), cur->attackFar / GameConst::max_attack_far,
         next->attackFar / GameConst::max_attack_far, next->attackFar - cur->attackFar > 0,
         "+" + D(next->attackFar - cur->attackFar)},
        {critPro.get(), G(cur->criticalChance * 100) + "%", cur->criticalChance / GameConst::max_crit,
         next->criticalChance / GameConst::max_crit, next->criticalChance - cur->criticalChance > 0,
         "+" + D((next->criticalChance - cur->criticalChance) * 100) + "%"},
    };
    const bool top = IsTopLevel(drone->id, L);
    for (const BarRow& r : bars)
    {
        if (!r.bar)
            continue;
        Transform* change = r.bar->transform()->Find("TxtChangeVal");
        // Cleared on each redraw, as the gain is written again only for an owned drone below its
        // top level whose stat improves.
        SetText(change, "");
        if (Text* t = r.bar->text.get())
            t->SetText(r.value);
        r.bar->TweeenProgress(r.fill, owned ? r.nextFill : 0, nullptr);
        if (owned && r.gains && !top)
            SetText(change, r.gain);
    }

    ButtonEffect* up = btnUpgrade.get();
    if (!up)
        return;
    Transform* ut = up->transform();
    Transform* label = ut->Find("Text");
    Transform* priceT = ut->Find("TextVal");
    Transform* iconT = ut->Find("Image");
    Transform* price2 = ut->Find("TextVal2");
    Transform* icon2 = ut->Find("Image2");
    // The second price starts hidden, so the early returns for the top level and for video
    // upgrades need not deal with it.
    SetActive(price2, false);
    SetActive(icon2, false);
    Text* labelText = TextOf(label);
    if (top)
    {
        // At the top level the button stays visible but disabled, with the price gone and the
        // larger label moved to the middle.
        up->SetInteractive(false);
        SetActive(priceT, false);
        SetActive(iconT, false);
        if (labelText)
        {
            labelText->SetFontSize(35);
            labelText->SetText(loc.GetValue("comm_max_lv"));
        }
        SetLabelY(label, 0);
        return;
    }
    // The same button serves all the drones, so each path sets again what another path changes:
    // interactivity, price visibility, font size and label height. Leaving one out would carry the
    // look of the previous drone over.
    up->SetInteractive(true);
    SetActive(priceT, true);
    SetActive(iconT, true);
    // A video row comes before any cost it also lists, in the same order OnClickUpgrade tests, so
    // the button shows what a press will do.
    if (next->watchad)
    {
        if (labelText)
        {
            labelText->SetFontSize(35);
            labelText->SetText(loc.GetValue("droneview_free_upgrade"));
        }
        SetLabelY(label, 0);
        SetText(priceT, "");
        SetSprite(ImageOf(iconT), commAtlas, "ads");
        return;
    }
    if (labelText)
    {
        labelText->SetFontSize(28);
        labelText->SetText(loc.GetValue("comm_upgrade"));
    }
    SetLabelY(label, 22);
    // Coins take the first price slot if the row asks for them, otherwise diamonds do. FixedUpdate
    // colours the slots by the same rule, so the two must change together.
    SetSprite(ImageOf(iconT), commAtlas, next->costCoin > 0 ? "goldS" : "diamond");
    SetText(priceT, next->costCoin > 0 ? GameUtil::ToShort(next->costCoin) : GameUtil::ToShort(next->costDiamond));
    // A row asking both shows the diamonds beside the coins: what is charged is what is shown.
    if (next->costCoin > 0 && next->costDiamond > 0)
    {
        SetActive(price2, true);
        SetActive(icon2, true);
        SetText(price2, GameUtil::ToShort(next->costDiamond));
        SetSprite(ImageOf(icon2), commAtlas, "diamond");
    }
}

// Colours the visible price red while the player cannot afford it. Checking on each fixed step
// picks up balance changes made elsewhere without any notification. The upgrade price is handled
// if that button is shown, otherwise the unlock price.
void DroneStorePopCtr::FixedUpdate()
{
    DroneBasicVO* drone = DroneOnView();
    if (!drone)
        return;
    auto colour = [](Transform* t, bool shortOf) {
        if (Text* text = TextOf(t))
            text->SetColor(shortOf ? kRed : Color::white());
    };
    ButtonEffect* up = btnUpgrade.get();
    if (up && Shown(up->transform()))
    {
        const int L = GameData::GetDroneUsedLevel(drone->id);
        // Asks the model directly, not LevelRow: at the top level the missing row simply ends the
        // check, while LevelRow would log a warning on each step.
        DroneLevelVO* next = DroneModel::GetInstance().GetDroneLevelVO(drone->id, L + 1);
        if (!next)
            return;
        Transform* ut = up->transform();
        if (next->costCoin > 0)
        {
            colour(ut->Find("TextVal"), GameData::Coin() < next->costCoin);
            if (next->costDiamond > 0)
                colour(ut->Find("TextVal2"), GameData::Diamond() < next->costDiamond);
        }
        else if (next->costDiamond > 0)
            colour(ut->Find("TextVal"), GameData::Diamond() < next->costDiamond);
        return;
    }
    RectTransform* panel = unlockByDiamond.get();
    if (Shown(panel) && !IsOwned(*drone))
    {
        if (drone->unlocktype == DroneUnlockType::COIN)
            colour(panel->Find("TextVal"), GameData::Coin() < drone->value);
        else if (drone->unlocktype == DroneUnlockType::DIAMOND)
            colour(panel->Find("TextVal"), GameData::Diamond() < drone->value);
    }
}

void DroneStorePopCtr::OnClickBuy()
{
    DroneBasicVO* drone = DroneOnView();
    if (_closing || !drone || IsOwned(*drone))
        return;
    const bool coin = drone->unlocktype == DroneUnlockType::COIN;
    // Only coin and diamond drones can be bought here; without this test another kind would be
    // charged as diamonds.
    if (!coin && drone->unlocktype != DroneUnlockType::DIAMOND)
        return;
    LocalizationModel& loc = LocalizationModel::GetInstance();
    // Checked before anything is deducted. A balance equal to the price is enough.
    if (coin ? GameData::Coin() < drone->value : GameData::Diamond() < drone->value)
    {
        GameTipCtr::Show(loc.GetValue(coin ? GameConst::NO_COINS : GameConst::NO_DIAMOND), 0, 300);
        return;
    }
    if (coin)
        GameData::SetCoin(GameData::Coin() - drone->value);
    else
        GameData::SetDiamond(GameData::Diamond() - drone->value);
    if (HomeTopBarCtr* bar = HomeTopBarCtr::Instance())
        bar->UpdateShow();
    InternalSDK::LogEventWithName("unlocked_drone_" + std::to_string(drone->id));
    // Drone 3 has its card at position 2; an id outside the list skips the card but the purchase
    // still goes through.
    const int index = drone->id - 1;
    if (index >= 0 && index < static_cast<int>(_allDroneItems.size()))
        if (RectTransform* card = _allDroneItems[static_cast<size_t>(index)].get())
            ShowCardLock(card->Find("Lock"), ImageOf(card->Find("Icon")), false);
    // Must be saved before the redraw below, because UpdateDroneProperty asks IsOwned whether to
    // show the next level's gains.
    GameData::SaveDroneUnlock(drone->id);
    // Brings the buttons to the state InitShow gives an owned drone, without loading the model
    // again.
    SetActive(unlockByDiamond.get(), false);
    SetActive(btnUse.get(), true);
    SetActive(btnUpgrade ? btnUpgrade->transform() : nullptr, true);
    UpdateUseBtn();
    UpdateDroneProperty();
    GameTipCtr::Show(loc.GetValue("droneview_buy_drone_success", {drone->name}), 0, 300);
}

// Shared by paid and video upgrades, and charges nothing itself. The level is saved first because
// the redraw reads it back from GameData; while the screen is closing the redraw is skipped.
void DroneStorePopCtr::ApplyUpgrade(int droneId, const DroneLevelVO& next)
{
    GameData::SaveDroneUsedLevel(droneId, next.level);
    if (!_closing)
        UpdateDroneProperty();
    AudioManager::Instance()->PlaySoundEffect(kUpgradeSound, 1, 0, true);
    if (Particle2DQrix* p = upgrdaeParticle.get())
        p->Play();
}

void DroneStorePopCtr::OnClickUpgrade()
{
    DroneBasicVO* drone = DroneOnView();
    if (_closing || !drone || !IsOwned(*drone))
        return;
    const int id = drone->id;
    const int L = GameData::GetDroneUsedLevel(id);
    DroneLevelVO* cur = LevelRow(id, L);
    DroneLevelVO* next = LevelRow(id, L + 1);
    // The same row twice means there is no higher level to move to, so nothing may be charged.
    if (!cur || !next || cur == next)
        return;
    LocalizationModel& loc = LocalizationModel::GetInstance();
    if (next->watchad)
    {
        // The answer comes later: it pays the drone and row of this click, whatever is on view by
        // then (or after the garage closed), and only once: the level must still be below the row's.
        Ref<DroneStorePopCtr> self(this);
        // Both rows are copied, so the callbacks depend neither on the model's pointers nor on the
        // drone on view. For a row of level 4 the grant is wanted while the saved level is 3, and
        // no longer once 4 is saved.
        const DroneLevelVO row = *next;
        const DroneBasicVO droneRow = *drone;
        RewardedVideo::Show(
            {.owner = nullptr,
             .stillWanted = [row, droneRow] { return GameData::GetDroneUsedLevel(droneRow.id) < row.level; },
             .onGranted =
                 [self, row, droneRow] {
                     // If the screen is gone, only the level is saved, without redraw, sound or
                     // particles. The task count and the log entries follow in both cases.
                     if (DroneStorePopCtr* me = self.get())
                         me->ApplyUpgrade(droneRow.id, row);
                     else
                         GameData::SaveDroneUsedLevel(droneRow.id, row.level);
                     TaskModel::GetInstance().AddTaskCount(TaskType::UpgradeDrone, 1);
                     InternalSDK::LogEventWithName("upgrade_drone", DroneLevelParams(droneRow, row.level));
                     InternalSDK::LogEventWithName("video_droneupgrade_success", DroneLevelParams(droneRow, row.level));
                 }});
        return;
    }
    // A row without any price is refused; otherwise it would pass both balance checks and upgrade
    // for free.
    if (next->costDiamond <= 0 && next->costCoin <= 0)
        return;
    // Both balances are checked before either is reduced. For a price of 500 coins and 10
    // diamonds, a player with 5 diamonds is stopped here and keeps the coins.
    if (next->costDiamond > 0 && GameData::Diamond() < next->costDiamond)
    {
        GameTipCtr::Show(loc.GetValue(GameConst::NO_DIAMOND), 0, 300);
        return;
    }
    if (next->costCoin > 0 && GameData::Coin() < next->costCoin)
    {
        GameTipCtr::Show(loc.GetValue(GameConst::NO_COINS), 0, 300);
        return;
    }
    if (next->costDiamond > 0)
        GameData::SetDiamond(GameData::Diamond() - next->costDiamond);
    if (next->costCoin > 0)
        GameData::SetCoin(GameData::Coin() - next->costCoin);
    if (HomeTopBarCtr* bar = HomeTopBarCtr::Instance())
        bar->UpdateShow();
    const int level = next->level;
    ApplyUpgrade(id, *next);
    TaskModel::GetInstance().AddTaskCount(TaskType::UpgradeDrone, 1);
    InternalSDK::LogEventWithName("upgrade_drone", DroneLevelParams(*drone, level));
}

void DroneStorePopCtr::OnClickUse()
{
    DroneBasicVO* drone = DroneOnView();
    if (_closing || !drone || !IsOwned(*drone))
        return;
    LocalizationModel& loc = LocalizationModel::GetInstance();
    HomeUICtr* home = HomeUICtr::Instance();
    HomeDroneShow* homeDrone = home ? home->homeDrone.get() : nullptr;
    // Pressing the button for the drone in use takes it off, with 0 stored for none. The home
    // screen's drone is updated right away although it is hidden, so it is correct when this
    // screen closes.
    if (GameData::CurrDrone() == _currDroneId)
    {
        GameData::SetCurrDrone(0);
        if (homeDrone)
            homeDrone->LoadDrone(0);
        GameTipCtr::Show(loc.GetValue("droneview_cancel_drone"), 0, 300);
    }
    else
    {
        GameData::SetCurrDrone(_currDroneId);
        if (homeDrone)
            homeDrone->LoadDrone(_currDroneId);
        GameTipCtr::Show(loc.GetValue("droneview_use_drone", {drone->name}), 0, 300);
        // Only equipping a drone completes the guide; taking one off does not.
        if (!GameData::Guide_DroneUse_IsCompleted() && GameData::IsMapPassed(kFirstMap))
        {
            if (home)
                home->HideGuideLayer(0);
            GameData::SetGuide_DroneUse_IsCompleted(true);
        }
        InternalSDK::LogEventWithName("use_drone",
                                      {{"drone_id", std::to_string(drone->id)}, {"drone_name", drone->name}});
    }
    UpdateUseBtn();
}

void DroneStorePopCtr::OnClickBack()
{
    if (_closing)
        return;
    // Set before anything else, so a second press or a click during the closing animation finds
    // the handlers shut.
    _closing = true;
    // The scale-in may still be running if the player leaves within half a second of choosing a
    // drone.
    if (Transform* model = _drone.get())
        KillTweensOf(model);
    SinkOut(pageView.get());
    Ref<DroneStorePopCtr> self(this);
    // Handed to DropCover to finish the closing. It brings the home models back, removes the drone
    // model and hides the content before the screen itself is destroyed, and does nothing if the
    // screen is already gone.
    auto finish = [self] {
        DroneStorePopCtr* me = self.get();
        if (!me)
            return;
        me->SetHomeModelsShown(true);
        me->WillHide();
        if (Transform* model = me->_drone.get())
            DestroyImmediate(model->gameObject());
        me->_drone.Reset();
        SetActive(me->container.get(), false);
        DestroyBehindCover(me->block.get(), me);
    };
    DropCover(block.get(), finish);
}
