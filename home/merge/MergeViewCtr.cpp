/*
 * Runs the merge board: it builds the cells from MergeModel's records, pays and saves while
 * playing, and handles buying, merging, hints and red dots. The records in MergeModel::MergeCells
 * are the truth; a cell item shows the record of the same index, so changes are written to the
 * record first and the item is then told to redraw and restart its timer. Start prepares the
 * buttons and then builds the board, and the cell work in Update waits for _built. Update also
 * compares the coin balance with the last one seen, so a change made elsewhere still refreshes the
 * buy button and the top bar.
 */
#include "home/merge/MergeViewCtr.h"

#include <algorithm>
#include <limits>

#include "core/data/GameConst.h"
#include "core/data/GameData.h"
#include "core/data/SaveKeys.h"
#include "core/data/models/DroneModel.h"
#include "core/data/models/EquipModel.h"
#include "core/data/models/MapModel.h"
#include "core/data/models/StoreModel.h"
#include "core/data/models/TankModel.h"
#include "core/data/models/TaskModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/GameUtil.h"
#include "core/services/MyGameTimer.h"
#include "core/services/audio/AudioManager.h"
#include "core/services/pool/VexelPoolManager.h"
#include "core/widgets/common/ButtonEffect.h"
#include "core/widgets/common/GameTipCtr.h"
#include "core/widgets/drag/QrixDrag.h"
#include "core/widgets/visual/Particle2DQrix.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/store/Prefs.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Collider2D.h"
#include "engine/ui/UITweens.h"
#include "home/shell/HomeTopBarCtr.h"
#include "home/shell/HomeUICtr.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(MergeViewCtr);

using namespace engine;

namespace
{
constexpr const char* kMergeSound = "Audio/aud_merge";
constexpr const char* kPopTag = "Pop";
// Time away pays at most this many whole periods per tank (6 hours).
constexpr int64_t kMaxAwaySeconds = 21600;
const Color kPriceShort{1, 0.2f, 0.2f, 1};

// A sum can overflow only when both numbers have the same sign, so the sign of b alone tells which
// limit was passed.
int64_t SaturatingAdd(int64_t a, int64_t b)
{
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return sum;
}

// An overflowing product has no zero factor, so comparing the two signs is enough to choose the
// limit.
int64_t SaturatingMul(int64_t a, int64_t b)
{
    int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return product;
}

// Passes null on, so a lookup can be chained with ComponentOf and a missing child ends as a null
// component.
Transform* Child(Transform* t, const char* path) { return t ? t->Find(path) : nullptr; }

template <class T> T* ComponentOf(Transform* t) { return t ? t->gameObject()->GetComponent<T>() : nullptr; }

// Moves relative to the present position, so a second call moves it again. A transform that is not
// a RectTransform is left alone.
void MoveAnchoredX(Transform* t, float dx)
{
    if (auto* rt = dynamic_cast<RectTransform*>(t))
        rt->SetAnchoredPosition(rt->anchoredPosition() + Vector2(dx, 0));
}

void MoveAnchoredY(RectTransform* rt, float dy)
{
    if (rt)
        rt->SetAnchoredPosition(rt->anchoredPosition() + Vector2(0, dy));
}

// Touches the object only when its state differs, since the red dots ask on every fixed step.
void SetShown(Image* img, bool on)
{
    if (img && img->gameObject()->activeSelf() != on)
        img->gameObject()->SetActive(on);
}

bool IsTank(const MergeCellCtr* c) { return c && c->CellVO().cellType == MergeCellType::TANK; }

// A cell that may take part in a merge hint or a partner highlight.
bool IsFree(const MergeCellCtr* c) { return c && !c->IsDrag && !c->LockDrag; }
} // namespace

// Indexes run left to right and then down, and y falls with the row. Index 0 lies at (kCellOrigin,
// -kCellOrigin), and index kColumns is the first cell of the second row, one kCellStep lower.
Vector2 MergeViewCtr::CellPosition(int index)
{
    const int column = index % MergeModel::kColumns;
    const int row = index / MergeModel::kColumns;
    return Vector2(column * kCellStep + kCellOrigin, -(row * kCellStep) - kCellOrigin);
}

// ---------------------------------------------------------------------------------------------
// Start-up

void MergeViewCtr::Start()
{
    if (RectTransform* tip = recycle.get())
    {
        // Scale zero, inactive and _recycleFlag false belong together: ShowOrHideRecycleTip does
        // nothing while its flag is unchanged, so the tip must really be hidden when the flag says
        // so.
        tip->SetLocalScale(Vector3::zero());
        tip->gameObject()->SetActive(false);
    }
    _recycleFlag = false;
    if (RectTransform* autoMerge = btnAutoMerge.get())
    {
        _txtAutoMerge = Ref<Text>(ComponentOf<Text>(Child(autoMerge, "TextTime")));
        Transform* badge = Child(autoMerge, "Image");
        // Before the auto-merge step is done, the button shows only if tank 1 has already reached
        // level 4, read from the mark that OnFirstReach saves. This brings the button back after a
        // restart in the middle of the tutorial.
        if (GameData::Guide_AutoMerge_IsCompleted())
        {
            if (badge)
                badge->gameObject()->SetActive(true);
        }
        else
            autoMerge->gameObject()->SetActive(Prefs::GetInt(SaveKeys::TankNewLevel(1, 4), 0) == 1);
    }

    for (RectTransform* t : {plane.get(), parachute.get()})
        if (t)
            t->gameObject()->SetActive(false);
    if (Image* fx = buffEffect.get())
        fx->gameObject()->SetActive(false);
    // The bull picture sits inside its button, so the parent is what gets hidden.
    if (Image* bull = mergeBuff.get())
        if (Transform* button = bull->transform()->parent())
            button->gameObject()->SetActive(false);
    // The starting point for the comparison in Update. The button itself is drawn for this balance
    // by UpdateBuyButton below.
    _coin = GameData::Coin();

    if (VexelPoolManager* pool = VexelPoolManager::Instance(); pool && mergeCellCoinTipPrefab)
        pool->Init(mergeCellCoinTipPrefab->gameObject(), 20);

    LayoutFixes();

    if (Transform* drone = Child(transform(), "BtnDroneStore"))
    {
        auto& maps = MapModel::GetInstance().AllMaps;
        Transform* lock = Child(drone, "Lock");
        // The drone store opens with the first map passed. An empty map list counts as not passed,
        // so the button stays grey with its lock.
        if (!maps.empty() && GameData::IsMapPassed(maps[0].id))
        {
            if (lock)
                lock->gameObject()->SetActive(false);
        }
        else
        {
            if (auto* be = ComponentOf<ButtonEffect>(drone))
                be->SetGray(true);
            if (auto* lockImg = ComponentOf<Image>(lock))
                lockImg->SetColor(Color::white());
        }
    }

    if (RectTransform* buy = btnBuyTank.get())
    {
        // The children must be found before UpdateBuyButton runs, because it writes through these
        // references and skips the missing ones.
        _btnBuyImg = Ref<Image>(ComponentOf<Image>(Child(buy, "Icon")));
        _btnBuyLv = Ref<Text>(ComponentOf<Text>(Child(buy, "TextLv")));
        _btnBuyCoin = Ref<Text>(ComponentOf<Text>(Child(buy, "TextCoin")));
    }
    UpdateBuyButton();
    BindButtons();

    StartCoroutine(BuildCells(Ref<MergeViewCtr>(this)));

    StartTimers();
}

void MergeViewCtr::BindButtons()
{
    if (RectTransform* buy = btnBuyTank.get())
        BindClick(buy->gameObject()->GetComponent<ButtonEffect>(), this, &MergeViewCtr::OnClickBuy);
    if (Image* bull = mergeBuff.get())
        if (Transform* button = bull->transform()->parent())
            BindClick(button->gameObject()->GetComponent<ButtonEffect>(), this, &MergeViewCtr::OnClickMergeBuff);
}

// The shifts are relative, so this must run only once for a board. A notch takes precedence and
// the wide-screen shifts are then skipped.
void MergeViewCtr::LayoutFixes()
{
    auto* self = dynamic_cast<RectTransform*>(transform());
    if (GameUtil::HaveNotch())
    {
        MoveAnchoredY(self, 40);
        MoveAnchoredY(cellContainer.get(), 30);
        MoveAnchoredY(bg.get(), 60);
        return;
    }
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // Catches wide screens: 3:4 gives 0.75 and is shifted, 9:16 gives 0.5625 and is not. The
    // height test avoids a division by zero.
    if (h > 0 && w / h > 0.73f)
    {
        MoveAnchoredX(Child(transform(), "BtnPartLevel"), 10);
        MoveAnchoredX(Child(transform(), "BtnStore"), -20);
        MoveAnchoredX(Child(transform(), "BtnTankStore"), 20);
        MoveAnchoredX(Child(transform(), "BtnDroneStore"), -10);
        MoveAnchoredX(Child(transform(), "Bg/btnDelete"), 40);
    }
}

// Builds the board, then opens at most one thing over it: the offline earnings if there are any,
// otherwise the daily rewards, or the drone guide while the use-tank step is open.
Routine MergeViewCtr::BuildCells(Ref<MergeViewCtr> self)
{
    MergeViewCtr* me = self.get();
    me->BuildCellsNow();
    const int64_t sum = me->_offlineCoin;
    if (sum > 0)
    {
        if (HomeUICtr* home = HomeUICtr::Instance())
            home->ShowOfflinePop(sum);
        co_await NextFrame();
        co_await NextFrame();
        // The board may have been destroyed during the two frames, so the Ref is asked again
        // before saving.
        if (self)
            MergeModel::GetInstance().SaveMergeCells();
        co_return;
    }
    if (HomeUICtr* home = HomeUICtr::Instance())
    {
        if (GameData::Guide_TankUse_IsCompleted())
            home->ShowDailyRewardsPop();
        else
            home->GuideDrone();
    }
}

// Makes a background and an item for each record and adds up the coins earned while away. The sum
// is worked out even when a template is missing, so the earnings do not depend on the pictures.
void MergeViewCtr::BuildCellsNow()
{
    MergeModel& model = MergeModel::GetInstance();
    std::vector<MergeCellVO>& cells = model.MergeCells;
    RectTransform* container = cellContainer.get();
    RectTransform* bgTemplate = cellBgPrefab.get();
    MergeCellCtr* cellTemplate = cellItemPrefab.get();
    const int64_t now = MyGameTimer::From1970Timestamp();
    // Sized in full at the start, so that slot i belongs to record i even if no item is made for
    // it.
    _allCellItems.assign(cells.size(), Ref<MergeCellCtr>());
    int64_t sum = 0;
    if (!container || !bgTemplate || !cellTemplate)
        Debug::LogError("MergeViewCtr: the board needs cellContainer, cellBgPrefab and cellItemPrefab");

    // Collected now and moved after the loop: a label moved at once would be covered by the cells
    // created after it.
    std::vector<Transform*> labels;
    for (size_t i = 0; i < cells.size(); ++i)
    {
        const int index = static_cast<int>(i);
        const Vector2 at = CellPosition(index);
        if (container && bgTemplate && cellTemplate)
        {
            GameObject* bgGo = Instantiate(bgTemplate->gameObject(), container, false);
            bgGo->name = std::to_string(index);
            auto* bgRt = static_cast<RectTransform*>(bgGo->transform());
            // Put first among the siblings, so the background draws behind the cells already made.
            bgRt->SetAsFirstSibling();
            bgRt->SetLocalScale(Vector3::one());
            bgRt->SetAnchoredPosition(at + cellBgOffset);
            // The collider stays over the cell, wherever the picture sits.
            if (auto* box = bgGo->GetComponent<BoxCollider2D>())
                box->offset = box->offset - cellBgOffset;
            bgGo->SetActive(true);

            GameObject* cellGo = Instantiate(cellTemplate->gameObject(), container, false);
            cellGo->name = "Cell" + std::to_string(index);
            auto* cellRt = static_cast<RectTransform*>(cellGo->transform());
            cellRt->SetLocalScale(Vector3::one());
            cellRt->SetAnchoredPosition(at);
            auto* cell = cellGo->GetComponent<MergeCellCtr>();
            // The index, label and background are filled in before SetActive, so whatever runs on
            // activation finds them set.
            cell->Index = index;
            Transform* label = bgRt->childCount() > 0 ? bgRt->GetChild(0) : nullptr;
            cell->TextLV = Ref<Text>(ComponentOf<Text>(label));
            cell->Bg = Ref<Image>(bgGo->GetComponent<Image>());
            if (label)
                labels.push_back(label);
            cellGo->SetActive(true);
            _allCellItems[i] = Ref<MergeCellCtr>(cell);
        }

        const MergeCellVO& vo = cells[i];
        // A record with no time stamp has not begun to earn, so it is left out.
        if (vo.cellType == MergeCellType::TANK && vo.productTime > 0)
        {
            // A stamp ahead of the clock (the clock was set back) earns nothing, never less.
            const int64_t away = std::max<int64_t>(0, now - vo.productTime);
            // Whole periods only; the rest of a started one is dropped. From 21601 seconds on, the
            // fixed maximum applies instead of the division.
            const int64_t periods = away > kMaxAwaySeconds ? MergeModel::kMaxOfflinePeriods : away / MergeCellCtr::TIME;
            const MergeVO* row = model.GetMergeByCellVO(vo);
            // A tank with no row in the table adds nothing. Both steps stop at the limit of
            // int64_t, so a huge rate cannot turn the total negative.
            sum = SaturatingAdd(sum, SaturatingMul(periods, row ? row->rate : 0));
        }
    }
    // The labels draw above every cell.
    for (Transform* label : labels)
        label->SetParent(container, true);
    // The templates can go only now that the last copy has been made.
    if (bgTemplate)
        Destroy(bgTemplate->gameObject());
    if (cellTemplate)
        Destroy(cellTemplate->gameObject());
    _offlineCoin = sum;
    // From here on Update may tick the cells, so this stays behind everything the cells need.
    _built = true;
}

// ---------------------------------------------------------------------------------------------
// Frame

void MergeViewCtr::Update()
{
    if (_built)
    {
        UpdateSellTip();
        // Counted every frame, though it is only looked at in the third-frame block below, so a
        // hint may come up to two frames late.
        _mergeTimeTick += Time::deltaTime();
        // At 60 frames a second the cells are updated 20 times a second.
        if (Time::frameCount() % 3 == 0)
        {
            // The tanks that pay in one frame pay as one coin write: each write is a flushed save.
            _collectingPay = true;
            for (const Ref<MergeCellCtr>& ref : _allCellItems)
                if (MergeCellCtr* cell = ref.get())
                    cell->OnUpdate();
            _collectingPay = false;
            if (_pendingPay > 0)
            {
                // Three tanks paying 10, 20 and 30 in this pass give one AddCoin(60). The sum is
                // cleared afterwards, so it is not paid again.
                GameData::AddCoin(_pendingPay);
                _pendingPay = 0;
            }
            if (_mergeTimeTick >= MERGE_TIME)
            {
                // The counter below restarts even when no hint was allowed, so the next try comes
                // a full MERGE_TIME later.
                if (!_autoMergeRunning && GameData::Guide_TankUse_IsCompleted())
                    MergeTip();
                _mergeTimeTick = 0;
            }
        }
    }

    const int64_t coin = GameData::Coin();
    if (coin != _coin)
    {
        // Stored before the refresh, so one change of the balance is handled once.
        _coin = coin;
        UpdateBuyButton();
        if (HomeTopBarCtr* bar = HomeTopBarCtr::Instance())
            bar->UpdateShow();
    }

    _time += Time::deltaTime();
    if (_time >= kSaveInterval)
    {
        _time = 0;
        // Saves on a fixed interval whether or not something changed, which limits how much board
        // progress can be lost.
        MergeModel::GetInstance().SaveMergeCells();
        if (HomeTopBarCtr* bar = HomeTopBarCtr::Instance())
            bar->UpdateShow();
    }

    UpdateTimers();
}

void MergeViewCtr::FixedUpdate() { UpdateRedDots(); }

// During the cell loop in Update amounts are gathered in _pendingPay; at other times they are
// credited at once.
void MergeViewCtr::Pay(int64_t amount)
{
    if (_collectingPay)
        _pendingPay = SaturatingAdd(_pendingPay, amount);
    else
        GameData::AddCoin(amount);
}

// The collider is looked for from the tip upwards. The argument true includes inactive objects,
// which is needed because the tip itself is inactive while hidden.
Collider2D* MergeViewCtr::SellArea() const
{
    RectTransform* tip = recycle.get();
    return tip ? tip->gameObject()->GetComponentInParent<Collider2D>(true) : nullptr;
}

// Runs every frame. The first dragged cell found decides, and its position, not its whole area,
// must lie inside the sell area. Over the area before the use-tank step nothing changes; elsewhere
// the tip is hidden.
void MergeViewCtr::UpdateSellTip()
{
    MergeCellCtr* dragged = nullptr;
    for (const Ref<MergeCellCtr>& ref : _allCellItems)
        if (MergeCellCtr* cell = ref.get(); cell && cell->IsDrag)
        {
            dragged = cell;
            break;
        }
    if (!dragged)
    {
        ShowOrHideRecycleTip(nullptr, false);
        return;
    }
    Collider2D* area = SellArea();
    const Vector3 p = dragged->transform()->position();
    if (area && area->OverlapPoint(Vector2(p.x, p.y)))
    {
        // Before the use-tank step the sell area is not open yet.
        if (GameData::Guide_TankUse_IsCompleted())
            ShowOrHideRecycleTip(dragged, true);
    }
    else
        ShowOrHideRecycleTip(nullptr, false);
}

void MergeViewCtr::ShowOrHideRecycleTip(MergeCellCtr* item, bool flag)
{
    // Called every frame, so an unchanged state must return here; otherwise the 0.1 s tween would
    // start over each time and never finish.
    if (flag == _recycleFlag)
        return;
    RectTransform* tip = recycle.get();
    if (!tip)
        return;
    _recycleFlag = flag;
    // A hide still under way would otherwise switch the tip off after it had been shown again.
    KillTweensOf(tip);
    if (flag)
    {
        const int64_t value = item && item->mergeVO ? MergeModel::RecycleCoin(*item->mergeVO) : 0;
        if (auto* text = ComponentOf<Text>(Child(tip, "TextVal")))
            text->SetText(GameUtil::ToShort(value));
        tip->gameObject()->SetActive(true);
        TweenScale(tip, 1.0f, 0.1f);
    }
    else
    {
        Ref<RectTransform> tipRef(tip);
        // The object stays active until it has shrunk. The Ref covers the case that the tip is
        // destroyed before then.
        TweenScale(tip, 0.0f, 0.1f).OnComplete([tipRef] {
            if (RectTransform* t = tipRef.get())
                t->gameObject()->SetActive(false);
        });
    }
}

// ---------------------------------------------------------------------------------------------
// Buying

void MergeViewCtr::UpdateBuyButton()
{
    MergeVO* rec = MergeModel::GetInstance().RecommendMergeVO();
    if (!rec)
    {
        // The button keeps what it showed, and so does the row it buys.
        Debug::LogError(kNoRecommendLog);
        return;
    }
    // OnClickBuy buys exactly this row, so it is kept together with what the button shows.
    _reconmmendMerge = rec;
    Image* icon = _btnBuyImg.get();
    // Asked on every change of the balance: the icon is looked up and sized only when the row changes.
    if (icon && (rec->tank_id != _btnBuyShownTank || rec->level != _btnBuyShownLevel))
    {
        // Without the atlas nothing is kept: the next call looks again.
        _btnBuyShownTank = mergeAtlas ? rec->tank_id : -1;
        _btnBuyShownLevel = mergeAtlas ? rec->level : -1;
        std::shared_ptr<Sprite> sprite =
            mergeAtlas ? mergeAtlas->GetSprite("Tank" + std::to_string(rec->tank_id) + "_" + std::to_string(rec->level))
                       : nullptr;
        icon->SetSprite(sprite);
        // A missing picture turns the image off, so no empty rectangle is drawn in its place.
        icon->SetEnabled(sprite != nullptr);
        if (sprite)
        {
            icon->SetNativeSize();
            auto* rt = static_cast<RectTransform*>(icon->transform());
            // A 260 wide icon is shown at 130, a 200 wide one unchanged. It works from the native
            // size just set, so repeated calls do not shrink it further.
            if (rt->sizeDelta().x > 200)
                rt->SetSizeDelta(rt->sizeDelta() * 0.5f);
        }
    }
    const int64_t price = MergeModel::RealCoin(*rec);
    // The texts are written again only when the price or the level changed: most balance changes
    // keep the same row at the same price.
    if (price != _btnBuyPrice || _btnBuyPriceText.empty())
    {
        // The test for an empty text makes the first call write it, even if the price happens to
        // equal the field's starting value.
        _btnBuyPrice = price;
        _btnBuyPriceText = GameUtil::ToShort(price);
    }
    if (rec->level != _btnBuyLevel || _btnBuyLevelText.empty())
    {
        _btnBuyLevel = rec->level;
        _btnBuyLevelText = "Lv" + std::to_string(rec->level);
    }
    if (Text* coin = _btnBuyCoin.get())
    {
        coin->SetText(_btnBuyPriceText);
        // Set on every call, unlike the texts' contents: the same price can become affordable or
        // too high as the balance moves.
        coin->SetColor(GameData::Coin() < price ? kPriceShort : Color::white());
    }
    if (Text* lv = _btnBuyLv.get())
        lv->SetText(_btnBuyLevelText);
}

void MergeViewCtr::OnClickBuy()
{
    InternalSDK::LogEventWithName("click_buytankbutton");
    BuyTank(_reconmmendMerge);
}

// Returns true only when a tank was paid for and placed. The balance is checked first, so a player
// short of coins gets that message even on a full board. With enough coins, an empty cell is used,
// then a cell that can be unlocked is offered, and last comes the message that the board is full.
bool MergeViewCtr::BuyTank(MergeVO* mergeVO)
{
    if (!mergeVO)
    {
        Debug::LogError(kNoRecommendLog);
        return false;
    }
    MergeModel& model = MergeModel::GetInstance();
    LocalizationModel& loc = LocalizationModel::GetInstance();
    // Taken once before the purchase is counted, so the check, the payment and the spending task
    // all use the same amount.
    const int64_t price = MergeModel::RealCoin(*mergeVO);
    if (GameData::Coin() < price)
    {
        GameTipCtr::Show(loc.GetValue(GameConst::NO_COINS), 0, 300);
        return false;
    }
    if (MergeCellVO* empty = model.GetEmptyCell())
    {
        GameData::AddCoin(-price);
        if (HomeTopBarCtr* bar = HomeTopBarCtr::Instance())
            bar->UpdateShow();
        MergeModel::AddBoughtMergeCount(*mergeVO);
        // This writes straight into the model's record. The time stamp of 0 marks a tank that has
        // not earned yet; the icon and the timer follow once the record is complete.
        empty->cellType = MergeCellType::TANK;
        empty->tankId = mergeVO->tank_id;
        empty->tankLevel = mergeVO->level;
        empty->productTime = 0;
        if (MergeCellCtr* cell = GetCellItemByMergeCellVO(empty))
        {
            cell->ShowIcon(true, 0.15f);
            cell->StartTimer();
        }
        model.SaveMergeCells();
        // The purchase has been counted, so the recommended row or its price may now differ.
        UpdateBuyButton();
        if (!GameData::Guide_TankMerge_IsCompleted())
        {
            HomeUICtr* home = HomeUICtr::Instance();
            // The store's tutorial close applies only while the store is open.
            if (GetTanksCountInMerge() == 1 && HomeUICtr::IsTankStoreOpen())
                HomeUICtr::TankStoreGuideClose();
            else if (home)
                home->GuideMerge();
        }
        TaskModel::GetInstance().AddTaskCount(TaskType::SpendCoin, price);
        return true;
    }
    if (MergeCellVO* locked = model.GetCanExpandCell())
    {
        // Nothing is bought on this path: the player is offered the locked cell and has to tap buy
        // again afterwards.
        if (MergeCellCtr* cell = GetCellItemByMergeCellVO(locked))
            cell->ShowExpandAlert();
        return false;
    }
    GameTipCtr::Show(loc.GetValue("cell_full_tip"), 0, 300);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Merge and swap

void MergeViewCtr::ChangeCell(MergeCellCtr* dragCell, MergeCellCtr* dropCell)
{
    if (!dragCell || !dropCell || dragCell == dropCell)
        return;
    // The references lead to the live records, and the copies below keep the old values, which are
    // still needed after the first record has been overwritten.
    MergeCellVO& from = dragCell->CellVO();
    MergeCellVO& to = dropCell->CellVO();
    const MergeCellVO fromWas = from;
    const MergeCellVO toWas = to;
    // Both timers rest while the records change and start again on the new contents, on the swap
    // path as well as the merge path.
    dragCell->StopTimer();
    dropCell->StopTimer();

    // Two tanks of the same id at level 3 merge into one of level 4 in the drop cell. A different
    // id, a different level or the top level leads to a swap.
    const bool merge = fromWas.cellType == MergeCellType::TANK && toWas.cellType == MergeCellType::TANK &&
                       fromWas.tankId == toWas.tankId && fromWas.tankLevel == toWas.tankLevel &&
                       fromWas.tankLevel < GameConst::TANK_MAX_LV;
    if (!merge)
    {
        // Two top-level tanks swap too.
        to = fromWas;
        // With an empty drop cell this exchange is a plain move: the tank goes over and the empty
        // record comes back.
        from = toWas;
        dragCell->ShowIcon(true, 0);
        dropCell->ShowIcon(true, 0);
        dragCell->StartTimer();
        dropCell->StartTimer();
        return;
    }

    to.tankLevel = toWas.tankLevel + 1;
    // The merged tank starts a new earning period, so neither old stamp is carried over.
    to.productTime = 0;
    from.cellType = MergeCellType::NONE;
    from.tankId = 0;
    from.tankLevel = 1;
    from.productTime = 0;
    PlayMergeParticle(dropCell);

    const std::string key = SaveKeys::TankNewLevel(to.tankId, to.tankLevel);
    // A level reached for the first time leaves the tutorial step to the celebration popup. A
    // level reached before opens no popup, so the step is completed here.
    if (Prefs::GetInt(key, 0) == 0)
        OnFirstReach(to);
    else if (!GameData::Guide_TankMerge_IsCompleted())
    {
        GameData::SetGuide_TankMerge_IsCompleted(true);
        if (HomeUICtr* home = HomeUICtr::Instance())
            home->GuideTankUse();
    }

    AudioManager::Instance()->PlaySoundEffect(kMergeSound, 1, 0, true);
    if (GameUtil::VirateEnable())
        InternalSDK::Vibrate(IOSVibrateType::Light);
    TaskModel::GetInstance().AddTaskCount(TaskType::MergeTimes, 1);

    // Redrawn only after both records are final, because the icons show what the records hold.
    dragCell->ShowIcon(true, 0);
    dropCell->ShowIcon(true, 0);
    dragCell->StartTimer();
    dropCell->StartTimer();
}

void MergeViewCtr::OnFirstReach(MergeCellVO& merged)
{
    // Marked and saved before anything is shown, so a level counts as first reached only once,
    // even if the game ends during the celebration.
    Prefs::SetInt(SaveKeys::TankNewLevel(merged.tankId, merged.tankLevel), 1);
    Prefs::Save();
    bool autoMergeShown = false;
    if (!GameData::Guide_AutoMerge_IsCompleted())
    {
        // The same tank and level that Start looks up, so the button appears now and again after a
        // restart.
        autoMergeShown = merged.tankId == 1 && merged.tankLevel == 4;
        if (RectTransform* autoMerge = btnAutoMerge.get())
            autoMerge->gameObject()->SetActive(autoMergeShown);
    }
    const std::string id = std::to_string(merged.tankId);
    // Tank 1 at level 4 is logged as "1_4", with the plain id beside it.
    InternalSDK::LogEventWithName("merge_new_tank",
                                  {{"tank_id_lv", id + "_" + std::to_string(merged.tankLevel)}, {"tankId", id}});
    // With a popup open the celebration is skipped for good; the level still counts as reached.
    if (GameObject::FindWithTag(kPopTag))
        return;
    HomeUICtr* home = HomeUICtr::Instance();
    if (!home)
        return;
    std::function<void()> onClosed;
    if (autoMergeShown)
    {
        // The callback runs when the popup closes, possibly long after this, so home is held by a
        // Ref and checked then.
        Ref<HomeUICtr> homeRef(home);
        onClosed = [homeRef] {
            if (HomeUICtr* h = homeRef.get())
                h->GuideAutoMerge();
        };
    }
    home->ShowMergeNewTankPop(&merged, std::move(onClosed));
}

void MergeViewCtr::PlayMergeParticle(MergeCellCtr* dropCell)
{
    Particle2DQrix* fx = mergeParticle.get();
    if (!fx)
        return;
    Vector2 at = static_cast<RectTransform*>(dropCell->transform())->anchoredPosition();
    // The cell's position is relative to the container, so the container's own is added. A cell at
    // (60, -60) in a container at (0, 100) gives (60, 40), and the effect plays 50 lower, at (60,
    // -10).
    if (RectTransform* cc = cellContainer.get())
        at = at + cc->anchoredPosition();
    static_cast<RectTransform*>(fx->transform())->SetAnchoredPosition(at - Vector2(0, 50));
    fx->Play();
}

// ---------------------------------------------------------------------------------------------
// Hints and queries

void MergeViewCtr::MergeTip()
{
    // One hint at a time, and none while a tank is being dragged, since the hinted pair could be
    // the one in hand.
    for (const Ref<MergeCellCtr>& ref : _allCellItems)
        if (MergeCellCtr* cell = ref.get(); cell && ((cell->IsDrag && IsTank(cell)) || cell->IsMergeTip()))
            return;
    for (MergeCellCtr* cell : GetMergeTanks())
        cell->SetIsMergeTip(true);
}

void MergeViewCtr::CancelAllMergeTip()
{
    // The wait starts over even if no hint was showing, so the next one is a full MERGE_TIME away.
    _mergeTimeTick = 0;
    for (const Ref<MergeCellCtr>& ref : _allCellItems)
        if (MergeCellCtr* cell = ref.get(); cell && cell->IsMergeTip())
            cell->SetIsMergeTip(false);
}

// Returns either the first matching pair in board order or nothing. With levels 2, 3, 2, 3 of one
// tank it gives cells 0 and 2. Dragged and locked cells are passed over.
std::vector<MergeCellCtr*> MergeViewCtr::GetMergeTanks() const
{
    const size_t n = _allCellItems.size();
    for (size_t i = 0; i < n; ++i)
    {
        MergeCellCtr* a = _allCellItems[i].get();
        if (!IsFree(a) || !IsTank(a) || !a->mergeVO)
            continue;
        // Starting behind i keeps a cell from matching itself and looks at each pair once.
        for (size_t j = i + 1; j < n; ++j)
        {
            MergeCellCtr* b = _allCellItems[j].get();
            if (!IsFree(b) || !IsTank(b) || !b->mergeVO)
                continue;
            // The top level never merges, so it is never hinted.
            if (a->mergeVO->tank_id == b->mergeVO->tank_id && a->mergeVO->level == b->mergeVO->level &&
                a->mergeVO->level < GameConst::TANK_MAX_LV)
                return {a, b};
        }
    }
    return {};
}

// Finds the other free tanks with the id and level of cc, in board order. Unlike GetMergeTanks it
// also returns tanks of the top level.
std::vector<MergeCellCtr*> MergeViewCtr::GetSameCells(const MergeCellCtr* cc) const
{
    std::vector<MergeCellCtr*> out;
    if (!cc)
        return out;
    const MergeCellVO& vo = cc->CellVO();
    for (const Ref<MergeCellCtr>& ref : _allCellItems)
    {
        MergeCellCtr* cell = ref.get();
        if (cell == cc || !IsFree(cell) || !IsTank(cell))
            continue;
        const MergeCellVO& other = cell->CellVO();
        if (other.tankId == vo.tankId && other.tankLevel == vo.tankLevel)
            out.push_back(cell);
    }
    return out;
}

// Compares only id and level, without asking for a tank, so an empty cell passed in finds other
// free cells with the same empty values.
std::vector<MergeCellCtr*> MergeViewCtr::GetUnlockedCells(const MergeCellCtr* cc) const
{
    std::vector<MergeCellCtr*> out;
    if (!cc)
        return out;
    const MergeCellVO& vo = cc->CellVO();
    for (const Ref<MergeCellCtr>& ref : _allCellItems)
    {
        MergeCellCtr* cell = ref.get();
        if (cell == cc || !IsFree(cell))
            continue;
        const MergeCellVO& other = cell->CellVO();
        if (other.tankId == vo.tankId && other.tankLevel == vo.tankLevel)
            out.push_back(cell);
    }
    return out;
}

// Null for an index off the board, and also for a slot whose cell was never made or has been
// destroyed.
MergeCellCtr* MergeViewCtr::GetCellItemByIdx(int i) const
{
    if (i < 0 || static_cast<size_t>(i) >= _allCellItems.size())
        return nullptr;
    return _allCellItems[static_cast<size_t>(i)].get();
}

// Compares addresses and not contents, because several cells may hold equal tanks. The pointer
// must therefore lead to the record on the board; a copy of it finds nothing.
MergeCellCtr* MergeViewCtr::GetCellItemByMergeCellVO(const MergeCellVO* vo) const
{
    for (const Ref<MergeCellCtr>& ref : _allCellItems)
        if (MergeCellCtr* cell = ref.get(); cell && &cell->CellVO() == vo)
            return cell;
    return nullptr;
}

int MergeViewCtr::GetTanksCountInMerge() const
{
    int n = 0;
    for (const Ref<MergeCellCtr>& ref : _allCellItems)
        if (IsTank(ref.get()))
            ++n;
    return n;
}

// Only a strictly higher level replaces the best so far, so among equals the lowest index wins.
// The tank id plays no part, and a board without tanks gives null.
MergeCellCtr* MergeViewCtr::GetMaxLevelTank() const
{
    MergeCellCtr* best = nullptr;
    for (const Ref<MergeCellCtr>& ref : _allCellItems)
    {
        MergeCellCtr* cell = ref.get();
        if (IsTank(cell) && (!best || cell->CellVO().tankLevel > best->CellVO().tankLevel))
            best = cell;
    }
    return best;
}

MergeCellCtr* MergeViewCtr::GetCenterTank() const { return GetCellItemByIdx(kCenterCell); }

// Adds up what the stamped tanks earn in the given seconds. Negative time counts as 0, and a
// started period is dropped: three whole periods with rates 10 and 30 give 120. The seconds are
// used as given, without the six-hour limit of the board's start.
int MergeViewCtr::CalOfflineCoin(int sec)
{
    const int64_t periods = std::max(sec, 0) / MergeCellCtr::TIME;
    MergeModel& model = MergeModel::GetInstance();
    int64_t sum = 0;
    for (const MergeCellVO& vo : model.MergeCells)
        if (vo.cellType == MergeCellType::TANK && vo.productTime > 0)
        {
            const MergeVO* row = model.GetMergeByCellVO(vo);
            sum = SaturatingAdd(sum, SaturatingMul(periods, row ? row->rate : 0));
        }
    // Summed in 64 bits and cut to the largest int, so the narrowing cannot wrap round.
    return static_cast<int>(std::min<int64_t>(sum, std::numeric_limits<int>::max()));
}

// ---------------------------------------------------------------------------------------------
// Red dots

void MergeViewCtr::UpdateRedDots()
{
    if (Image* dot = _partLevelDot.get())
    {
        EquipModel& equips = EquipModel::GetInstance();
        const int tank = GameData::CurrTank();
        bool show = false;
        // The engine part is left out on purpose.
        for (const char* part : _equipNames)
            if (equips.CheckEquipUpgradeEnable(equips.GetNextEquipVO(tank, part)))
            {
                show = true;
                break;
            }
        // The object's real state is compared as well as the remembered one, so the dot is
        // corrected if something else switched it.
        if (show != _partDotShown || dot->gameObject()->activeSelf() != show)
        {
            _partDotShown = show;
            // The tweens are stopped before the colour is set, as a fade still running would
            // overwrite the white.
            KillTweensOf(dot);
            if (show)
                dot->SetColor(Color::white());
            SetShown(dot, show);
        }
    }
    if (Image* dot = _tankStoreDot.get())
    {
        bool show = false;
        // One tank that is unlocked but not yet viewed in the store is enough.
        for (const TankBasicVO& tank : TankModel::GetInstance().AllTanks)
            if (GameData::IsTankUnlocked(tank.id) && !GameData::IsTankStoreViewed(tank.id))
            {
                show = true;
                break;
            }
        SetShown(dot, show);
    }
    if (Image* dot = _storeDot.get())
        SetShown(dot, StoreModel::GetInstance().HasStoreEnableItems());
    if (Image* dot = _droneDot.get())
    {
        bool show = false;
        const int drone = GameData::CurrDrone();
        if (drone > 0)
        {
            DroneModel& drones = DroneModel::GetInstance();
            // Looks one level above the one in use; without a row for either level the dot stays
            // off.
            const int lv = GameData::GetDroneUsedLevel(drone);
            const DroneLevelVO* cur = drones.GetDroneLevelVO(drone, lv);
            const DroneLevelVO* next = drones.GetDroneLevelVO(drone, lv + 1);
            if (cur && next && (cur->id < 2 || cur->id != next->id))
                show = next->watchad || (next->costCoin > 0 && GameData::Coin() >= next->costCoin) ||
                       (next->costDiamond > 0 && GameData::Diamond() >= next->costDiamond);
        }
        SetShown(dot, show);
    }
}

// ---------------------------------------------------------------------------------------------
// Shortcuts

void MergeViewCtr::OnClickTankShop()
{
    // Does nothing while there is no home screen to open the store on.
    if (HomeUICtr* home = HomeUICtr::Instance())
        home->ShowTankStorePop();
}
