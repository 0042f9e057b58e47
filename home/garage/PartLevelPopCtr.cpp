/*
 * Runs the garage screen where the player browses tanks, unlocks them and opens the upgrade popup
 * for their parts. _currTankId is the shared state: the stats, skills, part slots and unlock
 * panels are drawn from it, and SelectTank changes it. Start saves the home model's place and
 * fades the block in, then Opened fills the screen behind it. Unlocks come from a diamond purchase
 * here or from EVENT_TANK_UNLOCKED. OnClickBack sets _closing, which turns later taps away, puts
 * the home model back and destroys the screen behind the cover.
 */
#include "home/garage/PartLevelPopCtr.h"

#include <algorithm>

#include "core/data/GameConst.h"
#include "core/data/GameData.h"
#include "core/data/models/EquipModel.h"
#include "core/data/models/TankModel.h"
#include "core/data/skills/SkillModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/GameUtil.h"
#include "core/services/Messenger.h"
#include "core/widgets/common/GameTipCtr.h"
#include "core/widgets/input/QrixRotateByTouch.h"
#include "core/widgets/page/PageView.h"
#include "engine/core/Debug.h"
#include "engine/core/RegisterComponent.h"
#include "engine/render/Screen.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITweens.h"
#include "home/garage/GarageCards.h"
#include "home/garage/StatTip.h"
#include "home/garage/TankTotals.h"
#include "home/shell/HomeTopBarCtr.h"
#include "home/shell/HomeUICtr.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(PartLevelPopCtr);

using namespace engine;
using namespace garagecards;

namespace
{
// A key's position is the index that stattip::IndexFromName gives for an icon's name, so
// reordering the keys would put wrong names in the tips. Start reads one key for each entry of
// _tipNames, so the two sizes must agree.
constexpr const char* kTipNameKeys[6] = {
    "comm_defend", "comm_fire_crit2", "comm_bullet_speed", "comm_fire_far", "comm_ydmz", "comm_ydsd",
};

// Overload for the screen's own Ref<Text> fields; the garagecards one takes a Transform. An empty
// ref is ignored.
void SetText(const Ref<Text>& t, const std::string& s)
{
    if (Text* text = t.get())
        text->SetText(s);
}

Transform* HomeModel()
{
    HomeUICtr* home = HomeUICtr::Instance();
    HomeTankShow* tank = home ? home->homeTank.get() : nullptr;
    return tank ? tank->transform() : nullptr;
}

void SetCardColor(RectTransform* card, const Color& c)
{
    if (Image* bg = ImageOf(card))
        bg->SetColor(c);
}

std::string LevelTag(int lv) { return " <color=#FFE300>Lv" + std::to_string(lv) + "</color>"; }
} // namespace

// A free tank counts as unlocked without any saved record; the other types need the one in
// GameData.
bool PartLevelPopCtr::IsUnlocked(const TankBasicVO& tank)
{
    return tank.unlocktype == DroneUnlockType::FREE || GameData::IsTankUnlocked(tank.id);
}

// Shows how many videos are left, not how many are needed: a tank with value 5 after 2 watched
// shows 3, and after 7 it shows 0, because the difference is held at zero.
std::string PartLevelPopCtr::VideoText(const TankBasicVO& tank)
{
    return LocalizationModel::GetInstance().GetValue("tank_unlockbyvideo",
                                                     {std::to_string(std::max(0, tank.value - GameData::WatchAd()))});
}

// Looks the row up again at each call and gives null when the table has no row for the id, so
// callers test the result.
TankBasicVO* PartLevelPopCtr::TankOnView() const
{
    return TankModel::GetInstance().GetTankBasicVOById(_currTankId);
}

void PartLevelPopCtr::Start()
{
    LocalizationModel& loc = LocalizationModel::GetInstance();
    for (size_t i = 0; i < _tipNames.size(); ++i)
        _tipNames[i] = loc.GetValue(kTipNameKeys[i]);
    _currTankId = GameData::CurrTank();
    // The model's place and scale are saved before InitShow moves and resizes it; OnClickBack puts
    // these values back.
    if (Transform* model = HomeModel())
        _tankPos = model->localPosition();
    if (HomeUICtr* home = HomeUICtr::Instance())
        _tankScale = home->HomeTankSc();
    if (RectTransform* t = tip.get())
        t->SetLocalScale({0, 0, 0});

    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    if (GameUtil::HaveNotch())
    {
        if (RectTransform* b = btnBack.get())
            b->SetAnchoredPosition(b->anchoredPosition() + Vector2(0, -80));
        if (RectTransform* p = tankParts.get())
            p->SetLocalPosition(p->localPosition() + Vector3(0, 35, 0));
        if (RectTransform* i = infoPanel.get())
            i->SetAnchoredPosition(i->anchoredPosition() + Vector2(0, 35));
    }
    else if (w > 0 && h / w > 1.9f)
    {
        if (RectTransform* b = btnBack.get())
            b->SetAnchoredPosition(b->anchoredPosition() + Vector2(0, -40));
    }
    // This shift adds to the notch's 35 when both conditions hold, lifting the parts by 75 in all.
    if (GameUtil::IsTooWidth())
        if (RectTransform* p = tankParts.get())
            p->SetLocalPosition(p->localPosition() + Vector3(0, 40, 0));

    // The two prefabs serve only as sources for copies, and each copy is switched on after it is
    // made. The container waits for Opened.
    SetActive(skillPrefab.get(), false);
    SetActive(container.get(), false);
    SetActive(itemPrefab.get(), false);

    // Template files cannot name a method: the buttons are wired here.
    Ref<PartLevelPopCtr> self(this);
    if (RectTransform* back = btnBack.get())
        BindClick(back->gameObject()->GetComponent<ButtonEffect>(), this, &PartLevelPopCtr::OnClickBack);
    if (RectTransform* buy = unlockByDiamond.get())
        for (ButtonEffect* b : buy->gameObject()->GetComponentsInChildren<ButtonEffect>(true))
            BindClick(b, this, &PartLevelPopCtr::OnClickBuy);
    // The handler keeps refs to both the screen and the icon, since either may be gone by the time
    // of a tap.
    for (const Ref<Transform>& iconRef : tipIcons)
        if (Transform* icon = iconRef.get())
            if (auto* effect = icon->gameObject()->GetComponent<ButtonEffect>())
                effect->onClick.Add([self, iconRef] {
                    if (self && iconRef)
                        self->ShowTip(iconRef.get());
                });
    BindPageButtons(self, btnPrevPage.get(), btnNextPage.get());

    // The screen is filled only when the block is fully opaque, so the player does not see the
    // cards and the model being set up.
    if (CanvasGroup* b = block.get())
    {
        b->SetAlpha(0);
        b->gameObject()->SetActive(true);
        TweenAlpha(b, 1, 0.15f).OnComplete([self] {
            if (PartLevelPopCtr* me = self.get())
                me->Opened();
        });
    }
    InternalSDK::LogEventWithName("view_show_tankfactory");
    Messenger::AddListener<TankBasicVO>(GameConst::EVENT_TANK_UNLOCKED, {this, &PartLevelPopCtr::OnTankUnlocked});
    // Records that the listener is registered, so that OnClickBack can remove it early and
    // OnDestroy then does not remove it a second time.
    _listening = true;
    // Without a block there is no fade to call Opened, so it runs here, after the buttons, the
    // saved model place and the listener are set.
    if (!block)
        Opened();
}

void PartLevelPopCtr::Opened()
{
    // The back button is already wired during the opening fade; after such a tap the model must
    // not be moved or the list built.
    if (_closing)
        return;
    Showedid();
    if (Transform* model = HomeModel())
        if (HomeUICtr* home = HomeUICtr::Instance())
            model->SetLocalRotation(home->HomeTankRotate());
    SetActive(container.get(), true);
    InitShow();
    InitTankList();
    // Comes last, so the cover lifts from a finished screen.
    LiftCover(block.get());
}

void PartLevelPopCtr::OnDestroy()
{
    if (_listening)
        Messenger::RemoveListener<TankBasicVO>(GameConst::EVENT_TANK_UNLOCKED, {this, &PartLevelPopCtr::OnTankUnlocked});
    _listening = false;
}

void PartLevelPopCtr::SetSelectName(const TankBasicVO& tank)
{
    SetText(txtSelectName, tank.name + LevelTag(GameData::GetTankUsedLevel(tank.id)));
}

void PartLevelPopCtr::InitTankList()
{
    RectTransform* prefab = itemPrefab.get();
    PageView* pv = pageView.get();
    RectTransform* content = pv ? pv->content() : nullptr;
    if (!prefab || !content)
    {
        Debug::LogError("PartLevelPopCtr: the template has no tank cards");
        return;
    }
    // This is a copy, so the placeholders appended below do not enter the tank table. Their id of
    // -1 marks them as cards without a tank.
    std::vector<TankBasicVO> rows = TankModel::GetInstance().AllTanks;
    for (int i = 0; i < kComingSoonCards; ++i)
    {
        TankBasicVO placeholder;
        placeholder.id = -1;
        rows.push_back(placeholder);
    }
    // Rounds up so that a part-filled page still counts: with six cards a page, 13 rows give (13 +
    // 5) / 6 = 3 pages.
    _pages = static_cast<int>((rows.size() + kCardsPerPage - 1) / kCardsPerPage);
    const float W = HomeWidth();
    const float H = content->rect().height;
    const std::vector<RectTransform*> pages = AddPages(content, _pages, W, H);

    LocalizationModel& loc = LocalizationModel::GetInstance();
    _allTankItems.clear();
    _videoTxt.clear();
    for (size_t k = 0; k < rows.size(); ++k)
    {
        const TankBasicVO& row = rows[k];
        const int slot = static_cast<int>(k % kCardsPerPage);
        const int column = slot % 3;
        const int line = slot / 3;
        GameObject* copy = Instantiate(prefab->gameObject(), pages[k / kCardsPerPage], false);
        auto* card = static_cast<RectTransform*>(copy->transform());
        copy->SetActive(true);
        card->SetLocalPosition(Vector3::zero());
        card->SetLocalScale(Vector3::one());
        card->SetAnchoredPosition({W / 2 + 250.0f * (column - 1), -100.0f - 180.0f * line});
        Image* icon = ImageOf(card->Find("Icon"));
        Transform* lock = card->Find("Lock");
        Transform* lockText = lock ? lock->Find("Text") : nullptr;

        // A placeholder takes no taps and is left out of _allTankItems, so it cannot be selected
        // or unlocked. The early continue also skips the level lookup, which needs a real tank id.
        if (row.id < 1)
        {
            if (Image* bg = ImageOf(card))
                bg->SetRaycastTarget(false);
            if (icon)
            {
                if (mergeAtlas)
                    if (auto s = mergeAtlas->GetSprite("Tank1_1"))
                    {
                        icon->SetSprite(s);
                        icon->SetNativeSize();
                    }
                ScaleIcon(icon, card, 1.5f);
                // Black turns the borrowed tank picture into a silhouette.
                icon->SetColor(Color::black());
            }
            SetActive(lock, true);
            SetText(lockText, loc.GetValue("comm_comesoon"));
            continue;
        }

        _allTankItems.emplace_back(card);
        const int lv = GameData::GetTankUsedLevel(row.id);
        if (icon)
        {
            // The sprite and its native size are set before ScaleIcon, which measures the icon's
            // current size to fit it to the card. When the atlas lacks the sprite, the prefab's
            // picture is scaled instead.
            if (mergeAtlas)
                if (auto s = mergeAtlas->GetSprite("Tank" + std::to_string(row.id) + "_" + std::to_string(lv)))
                {
                    icon->SetSprite(s);
                    icon->SetNativeSize();
                }
            ScaleIcon(icon, card, 1.5f);
        }
        const bool locked = !IsUnlocked(row);
        ShowCardLock(lock, icon, locked);
        if (locked)
        {
            // Only the video text changes while the screen is open, so it is stored with its tank
            // id for FixedUpdate to rewrite; the login and plain locked texts are written once.
            if (row.unlocktype == DroneUnlockType::VIDEO)
            {
                SetText(lockText, VideoText(row));
                if (Text* t = TextOf(lockText))
                    _videoTxt.emplace_back(Ref<Text>(t), row.id);
            }
            else if (row.unlocktype == DroneUnlockType::LOGIN)
                SetText(lockText, loc.GetValue("tank_unlockbylogin", {std::to_string(row.value)}));
            else
                SetText(lockText, loc.GetValue("droneview_locked"));
        }
        if (row.id == _currTankId)
        {
            SetCardColor(card, kSelected);
            SetSelectName(row);
        }
        else
            SetCardColor(card, Color::white());

        // The handler captures the id and looks the tank up at the tap, because row belongs to a
        // local vector that is gone when this method ends.
        if (auto* effect = copy->GetComponent<ButtonEffect>())
        {
            effect->onClick.Clear();
            Ref<PartLevelPopCtr> self(this);
            Ref<RectTransform> cardRef(card);
            const int id = row.id;
            effect->onClick.Add([self, cardRef, id] {
                PartLevelPopCtr* me = self.get();
                const TankBasicVO* t = TankModel::GetInstance().GetTankBasicVOById(id);
                if (me && t)
                    me->SelectTank(*t, cardRef.get());
            });
        }
    }

    // The content must span all the pages side by side: three pages of 750 make it 2250 wide. Its
    // height is kept.
    const float width = W * _pages;
    content->SetSizeDelta({width, content->sizeDelta().y});
    RiseIn(pv);
}

void PartLevelPopCtr::SelectTank(const TankBasicVO& tank, RectTransform* card)
{
    // Tapping the card already on view does nothing, so the model's entrance and the bars do not
    // restart.
    if (_closing || tank.id == _currTankId)
        return;
    // Set before the refreshes below, since InitShow, RefreshPartSlots and UpdateTankProperty read
    // the tank from this field and not from a parameter.
    _currTankId = tank.id;
    if (HomeUICtr* home = HomeUICtr::Instance())
        home->LoadTank(&tank, true, false);
    // Repaints the whole list, which clears the previous highlight without having to remember
    // which card had it.
    for (const Ref<RectTransform>& c : _allTankItems)
        SetCardColor(c.get(), c.get() == card ? kSelected : Color::white());
    InitShow();
    RefreshPartSlots();
    SetSelectName(tank);
    UpdateTankProperty();
}

void PartLevelPopCtr::InitShow()
{
    if (Transform* model = HomeModel())
    {
        // A quick second choice can arrive while the last scale tween is running; both would then
        // drive the same scale.
        KillTweensOf(model);
        model->SetLocalPosition({0, kModelY, kModelZ});
        model->SetLocalScale(Vector3::zero());
        // The tank grows from nothing to 1.15 times its home scale, so it stands larger here than
        // on the home screen.
        TweenScale(model, _tankScale * 1.15f, 0.5f).Ease(Ease::OutBack);
        if (RectTransform* c = container.get())
            if (Transform* zone = c->Find("RotateZone"))
                if (auto* turner = zone->gameObject()->GetComponent<QrixRotateByTouch>())
                    turner->rotateTarget = Ref<Transform>(model);
    }

    if (RectTransform* list = skillContainer.get())
    {
        // Goes from the last child to the first because DestroyImmediate removes a child at once,
        // which would shift the indices still to be visited. The old cards are gone before the new
        // ones are added.
        for (int i = list->childCount() - 1; i >= 0; --i)
            DestroyImmediate(list->GetChild(i)->gameObject());
        const bool chinese = LocalizationModel::GetInstance().IsChinese();
        RectTransform* prefab = skillPrefab.get();
        int i = 0;
        for (SkillBaseVO* s : SkillModel::GetInstance().GetTankSpecialSkill(_currTankId))
        {
            if (!prefab || !s)
                break;
            GameObject* copy = Instantiate(prefab->gameObject(), list, false);
            copy->SetActive(true);
            auto* item = static_cast<RectTransform*>(copy->transform());
            // Cards run to the right from the list's origin at 0, 350, 700 and so on.
            item->SetAnchoredPosition({350.0f * i, 0});
            // The icon keeps the card's room for it, which leaves the quality its own line under it.
            if (item->childCount() > 0 && skillAtlas)
                if (Image* icon = ImageOf(item->GetChild(0)))
                    if (auto sprite = skillAtlas->GetSprite(std::to_string(s->id)))
                        icon->SetSprite(sprite);
            // The table holds channels from 0 to 255 and Color takes 0 to 1, so 51 becomes 0.2.
            if (Image* bg = ImageOf(item))
                bg->SetColor(Color{s->_color.r / 255.0f, s->_color.g / 255.0f, s->_color.b / 255.0f,
                                   s->_color.a / 255.0f});
            SetText(item->Find("TextLevel"), s->_level);
            if (!chinese)
                if (Text* t = TextOf(item->Find("TextLevel")))
                    t->SetFontSize(17);
            SetText(item->Find("TextDesc"), s->des2);
            SetText(item->Find("TextName"), s->name);
            ++i;
        }
    }

    UpdateTankProperty();

    // All three panels go off first, since the tank seen before may have used a different one. At
    // most one comes back on, and only for a locked tank; an unlock type without a case shows
    // none.
    SetActive(unlockByDiamond.get(), false);
    SetActive(unlockByLogin.get(), false);
    SetActive(unlockByVideo.get(), false);
    TankBasicVO* tank = TankOnView();
    // An id without a table row takes the same path as an unlocked tank: parts shown, no unlock
    // panel.
    if (!tank || IsUnlocked(*tank))
    {
        SetActive(tankParts.get(), true);
        RefreshPartSlots();
        return;
    }
    LocalizationModel& loc = LocalizationModel::GetInstance();
    switch (tank->unlocktype)
    {
    case DroneUnlockType::VIDEO:
        SetActive(unlockByVideo.get(), true);
        if (Text* t = FirstText(unlockByVideo.get()))
            t->SetText(VideoText(*tank));
        break;
    case DroneUnlockType::DIAMOND:
        SetActive(unlockByDiamond.get(), true);
        if (RectTransform* p = unlockByDiamond.get())
            SetText(p->Find("TextVal"), std::to_string(tank->value));
        break;
    case DroneUnlockType::LOGIN:
        SetActive(unlockByLogin.get(), true);
        if (Text* t = FirstText(unlockByLogin.get()))
            t->SetText(loc.GetValue("tank_unlockbylogin", {std::to_string(tank->value)}));
        break;
    default:
        break;
    }
    // A locked tank's parts stay hidden, so they cannot be upgraded before the unlock. OnClickBuy
    // and OnTankUnlocked bring them back.
    SetActive(tankParts.get(), false);
}

void PartLevelPopCtr::UpdateTankProperty()
{
    TankBasicVO* tank = TankOnView();
    if (!tank)
        return;
    SetText(txtTankInfo, tank->des);
    // The totals combine the tank's row, its used level and the current rows of its parts, so this
    // must run again after an upgrade as well as after a change of tank.
    TankTotals totals = TankTotals::Of(*tank, GameData::GetTankUsedLevel(tank->id), CurrentTankPartRows(tank->id));
    TankStatTexts texts = TankStatTexts::From(totals);
    auto bar = [](MyProgressBar* b, const std::string& text, float fill) {
        if (!b)
            return;
        if (Text* label = b->text.get())
            label->SetText(text);
        Ref<MyProgressBar> ref(b);
        // The bar first runs down to 0 and starts towards the new fill only when that is done, so
        // each refresh shows a full sweep. The label changes at once. The ref covers a bar
        // destroyed between the two tweens.
        b->TweeenProgress(0, [ref, fill] {
            if (MyProgressBar* r = ref.get())
                r->TweeenProgress(fill, nullptr);
        });
    };
    bar(tankAttackPro.get(), texts.attack, totals.AttackFill());
    bar(tankLifePro.get(), texts.life, totals.LifeFill());
    SetText(txtDefend, texts.defend);
    SetText(txtCritance, texts.crit);
    SetText(txtAttackSpeed, texts.attackSpeed);
    SetText(txtAccuracy, texts.accuracy);
    SetText(txtRange, texts.range);
    SetText(txtMoveSpeed, texts.moveSpeed);
}

void PartLevelPopCtr::RefreshPartSlots()
{
    RectTransform* parts = tankParts.get();
    if (!parts)
        return;
    for (int i = 0; i < parts->childCount(); ++i)
    {
        Transform* slot = parts->GetChild(i);
        // A CanvasGroup marks a child as a part slot; other children of the panel are decoration
        // here and get no handler.
        if (!slot->gameObject()->GetComponent<CanvasGroup>())
            continue;
        if (Transform* icon = slot->Find("Icon"))
            AddIconLister(icon->gameObject()->GetComponent<ButtonEffect>());
    }
}

void PartLevelPopCtr::AddIconLister(ButtonEffect* btn)
{
    if (!btn || !btn->transform()->parent())
        return;
    // The slot object's name doubles as the part key for EquipModel, so renaming a slot in the
    // template breaks its link to the table.
    const std::string name = btn->transform()->parent()->gameObject()->name;
    // This method runs again for each tank shown and after an unlock; without the clear, one tap
    // would open a popup for every earlier run.
    btn->onClick.Clear();
    Ref<PartLevelPopCtr> self(this);
    Ref<ButtonEffect> btnRef(btn);
    btn->onClick.Add([self, btnRef, name] {
        PartLevelPopCtr* me = self.get();
        ButtonEffect* b = btnRef.get();
        HomeUICtr* home = HomeUICtr::Instance();
        if (!me || !b || !home || me->_closing)
            return;
        Image* img = b->gameObject()->GetComponent<Image>();
        // The tank is read at the tap, while the part key was fixed when the handler was added.
        const int tankId = me->_currTankId;
        // The popup can outlast this screen, so its callback goes through the ref before it
        // refreshes anything.
        home->ShowEquipUpgradePop(tankId, img ? img->sprite() : nullptr,
                                  EquipModel::GetInstance().GetMaxEquipVO(tankId, name),
                                  [self] {
                                      if (PartLevelPopCtr* m = self.get())
                                          m->OnUpgraded();
                                  });
        if (home->IsGuideLayerActive())
            home->HideGuideLayer(0.3f);
    });
    EquipModel& equips = EquipModel::GetInstance();
    UpdateTankPartInfo(equips.GetNextEquipVO(_currTankId, name), equips.GetMaxEquipVO(_currTankId, name));
}

void PartLevelPopCtr::UpdateTankPartInfo(EquipVO* next, EquipVO* max)
{
    RectTransform* parts = tankParts.get();
    // A null next with a max means the part is at its top row and is labelled MAX. Without max
    // there is no part name to find the slot by, so nothing is drawn.
    if ((!next && !max) || !parts || !max)
        return;
    Transform* slot = parts->Find(max->equip_name);
    if (!slot)
        return;
    LocalizationModel& loc = LocalizationModel::GetInstance();
    if (Transform* flag = slot->Find("Flag"))
    {
        // The pulse below loops without end. Killing it and resetting the scale keeps refreshes
        // from stacking tweens and stops a flag from staying at a half-grown size.
        KillTweensOf(flag);
        flag->SetLocalScale(Vector3::one());
        if (EquipModel::GetInstance().CheckEquipUpgradeEnable(next))
        {
            flag->gameObject()->SetActive(true);
            TweenScale(flag, 1.3f, 0.35f).Loops(-1, LoopType::Yoyo).Ease(Ease::InOutSine);
            HomeUICtr* home = HomeUICtr::Instance();
            // The guide points at a slot only until its step is completed, and not while a guide
            // layer is already up, so refreshing several slots does not pull an active guide away.
            if (home && !GameData::Guide_EquipUpgrade_IsCompleted() && !home->IsGuideLayerActive())
                home->GuidePointAt(slot, "guide_equip_upgrade");
        }
        else
            flag->gameObject()->SetActive(false);
    }
    if (slot->childCount() == 0)
        return;
    const std::string partName = loc.GetValue(max->equip_name);
    // The number shown is the stored part level plus 2: a stored 0 reads Lv2 and a stored 3 reads
    // Lv5.
    const std::string label =
        next ? partName + " <b>Lv" + std::to_string(EquipModel::GetTankPartLevel(_currTankId, max->equip_name) + 2) +
                   "</b>"
             : partName + " <b>MAX</b>";
    // The label is taken as the slot's last child, so adding a child after it in the template
    // would send the text to the wrong object.
    SetText(slot->GetChild(slot->childCount() - 1), label);
}

// Goes through all the slots and not just the upgraded one, because what was spent can change
// which other parts are affordable. The tap handlers are left as they are; RefreshPartSlots is the
// one that renews them.
void PartLevelPopCtr::OnUpgraded()
{
    RectTransform* parts = tankParts.get();
    EquipModel& equips = EquipModel::GetInstance();
    if (parts)
        for (int i = 0; i < parts->childCount(); ++i)
        {
            const std::string name = parts->GetChild(i)->gameObject()->name;
            UpdateTankPartInfo(equips.GetNextEquipVO(_currTankId, name), equips.GetMaxEquipVO(_currTankId, name));
        }
    UpdateTankProperty();
}

void PartLevelPopCtr::FixedUpdate()
{
    TankBasicVO* tank = TankOnView();
    if (Shown(unlockByDiamond.get()))
    {
        // The price colour follows the balance while the panel is open: at a price of 100, a
        // balance of 99 shows red and 100 shows white.
        if (tank && !IsUnlocked(*tank) && tank->unlocktype == DroneUnlockType::DIAMOND)
            if (Text* price = TextOf(unlockByDiamond->Find("TextVal")))
                price->SetColor(GameData::Diamond() < tank->value ? kRed : Color::white());
        return;
    }
    // The watched count is polled, so the texts follow it without a message. The ref test skips
    // cards that no longer exist.
    for (auto& [textRef, id] : _videoTxt)
        if (Text* t = textRef.get())
            if (const TankBasicVO* row = TankModel::GetInstance().GetTankBasicVOById(id))
                t->SetText(VideoText(*row));
    if (tank && tank->unlocktype == DroneUnlockType::VIDEO && Shown(unlockByVideo.get()))
        if (Text* t = FirstText(unlockByVideo.get()))
            t->SetText(VideoText(*tank));
}

void PartLevelPopCtr::ShowCardUnlocked(int tankId)
{
    if (tankId < 1 || tankId > static_cast<int>(_allTankItems.size()))
        return;
    // Cards are stored in table order and found at id - 1, so tank 1 is entry 0. This holds only
    // while the table's ids run from 1 without gaps in that order.
    RectTransform* card = _allTankItems[static_cast<size_t>(tankId - 1)].get();
    if (!card)
        return;
    ShowCardLock(card->Find("Lock"), ImageOf(card->Find("Icon")), false);
}

void PartLevelPopCtr::OnClickBuy()
{
    TankBasicVO* tank = TankOnView();
    // The tests are made again at the tap, because the tank may have been unlocked or the screen
    // begun closing since the button was shown.
    if (_closing || !tank || IsUnlocked(*tank) || tank->unlocktype != DroneUnlockType::DIAMOND)
        return;
    LocalizationModel& loc = LocalizationModel::GetInstance();
    // A balance equal to the price is enough and leaves 0; a smaller one gives the tip and returns
    // before anything is spent.
    if (GameData::Diamond() < tank->value)
    {
        GameTipCtr::Show(loc.GetValue(GameConst::NO_DIAMOND), 0, 300);
        return;
    }
    GameData::SetDiamond(GameData::Diamond() - tank->value);
    if (HomeTopBarCtr* bar = HomeTopBarCtr::Instance())
        bar->UpdateShow();
    InternalSDK::LogEventWithName("unlocked_tank_" + std::to_string(tank->id));
    ShowCardUnlocked(tank->id);
    // The unlock is saved before the slots are refreshed. From then on the IsUnlocked test above
    // turns a second tap away, so the price is not taken twice.
    GameData::SaveTankUnlock(tank->id);
    SetActive(tankParts.get(), true);
    SetActive(unlockByDiamond.get(), false);
    RefreshPartSlots();
    OnUpgraded();
    GameTipCtr::Show(loc.GetValue("tank_unlocked_success", {tank->name}), 0, 300);
}

void PartLevelPopCtr::OnTankUnlocked(TankBasicVO vo)
{
    // The range test also drops a message that arrives before the list is built, when
    // _allTankItems is empty; InitTankList later reads the unlock state for itself.
    if (_closing || vo.id < 1 || vo.id > static_cast<int>(_allTankItems.size()))
        return;
    ShowCardUnlocked(vo.id);
    SetActive(unlockByDiamond.get(), false);
    SetActive(unlockByLogin.get(), false);
    SetActive(unlockByVideo.get(), false);
    GameTipCtr::Show(LocalizationModel::GetInstance().GetValue("tank_unlocked_success", {vo.name}), 0, 300);
    // Parts and stats belong to the tank on view, so an unlock of another tank leaves them alone.
    if (vo.id == _currTankId)
    {
        SetActive(tankParts.get(), true);
        RefreshPartSlots();
        OnUpgraded();
    }
}

void PartLevelPopCtr::ShowTip(Transform* target)
{
    if (!target || !tip)
        return;
    int index = stattip::IndexFromName(target->gameObject()->name);
    // An icon whose name gives no valid index is reported and shows no tip, which keeps the array
    // access below in range.
    if (index < 0 || index >= static_cast<int>(_tipNames.size()))
    {
        Debug::LogWarning("PartLevelPopCtr: no stat tip for icon '" + target->gameObject()->name + "'");
        return;
    }
    stattip::Show(tip.get(), target, kTipLift, _tipNames[static_cast<size_t>(index)]);
}

void PartLevelPopCtr::OnClickBack()
{
    if (_closing)
        return;
    // Set before anything else, so that a second tap, a card choice, a purchase or a late Opened
    // finds the screen closing and returns.
    _closing = true;
    if (_listening)
        Messenger::RemoveListener<TankBasicVO>(GameConst::EVENT_TANK_UNLOCKED, {this, &PartLevelPopCtr::OnTankUnlocked});
    _listening = false;
    Transform* model = HomeModel();
    Ref<Transform> modelRef(model);
    // A scale tween still running would overwrite the home scale that finish restores.
    if (model)
        KillTweensOf(model);
    SinkOut(pageView.get());

    Ref<PartLevelPopCtr> self(this);
    // Runs once the cover is opaque, so the swap back to the home view is hidden. The model's ref
    // is tested apart from the screen's, since either can be destroyed during the fade.
    auto finish = [self, modelRef] {
        PartLevelPopCtr* me = self.get();
        if (!me)
            return;
        SetActive(me->container.get(), false);
        me->WillHide();
        if (Transform* m = modelRef.get())
        {
            // Undoes the placing done by InitShow. The home tank is then loaded anew, because
            // SelectTank may have left a browsed tank on the stage.
            m->SetLocalPosition(me->_tankPos);
            m->SetLocalScale(me->_tankScale);
            if (HomeUICtr* home = HomeUICtr::Instance())
                home->LoadTank(false, false);
        }
        DestroyBehindCover(me->block.get(), me);
    };
    // Without a block, finish runs inside this call and goes on to destroy the screen, so nothing
    // may follow that uses this object.
    DropCover(block.get(), finish);
}
