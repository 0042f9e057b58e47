// The offers store opened from the home screen: video offers with their daily count and the wait
// between videos, diamond offers, coin offers priced by the board, and the fade in and out.
#include <gtest/gtest.h>

#include <string>

#include "core/data/models/StoreModel.h"
#include "core/services/MyGameTimer.h"
#include "core/widgets/common/GameTipCtr.h"
#include "engine/core/Debug.h"
#include "engine/assets/Resources.h"
#include "engine/ui/Canvas.h"
#include "tests/home/store/store_fixture.h"

namespace
{
using namespace storetest;

constexpr int64_t kDay = 86400;

// Tests follow a fixed order: load the board, change offer rows or saved values, then open the
// store. The cells take their state from the rows and the saved values when the store opens.
class OffersStore : public StoreWorld
{
protected:
    // The offer row of id, changed by the test before the store opens.
    static StoreVO& Offer(int id)
    {
        StoreVO* row = StoreModel::GetInstance().GetStoreById(id);
        EXPECT_NE(row, nullptr) << id;
        return *row;
    }
    // Finds a cell by the offer it shows, not by its position. Cells that are gone or have no
    // offer are skipped, and null means that no cell shows the id.
    static TankStoreBoxItemCtr* CellOf(StorePopCtr* store, int id)
    {
        for (const Ref<TankStoreBoxItemCtr>& c : store->itemCtrs)
            if (c && c->Data && c->Data->id == id)
                return c.get();
        return nullptr;
    }
    static bool Interactive(TankStoreBoxItemCtr* cell) { return cell->button->Interactive(); }
    // A physics step or two, so the cell's countdown shows.
    void Step() { Run(0.05f); }
    // The second of running time lets the fade-out finish and the popup destroy itself, so the
    // store can be opened afresh.
    void Close(StorePopCtr* store)
    {
        store->OnClickClose();
        Run(1.0f);
    }
};

TEST_F(OffersStore, AVideoOfferCountsItsDayAndWaitsBetweenVideos)
{
    LoadBoard();
    Offer(1).timesOneDay = 3;
    GameData::SetDiamond(0);
    StorePopCtr* store = OpenStore();
    ASSERT_TRUE(store);
    TankStoreBoxItemCtr* cell = CellOf(store, 1);
    ASSERT_TRUE(cell);
    EXPECT_EQ(TextOf(cell->txtTimes), "Left today: <b>3 / 3</b>");
    EXPECT_EQ(TextOf(cell->btnTxt), "Free");
    EXPECT_TRUE(Interactive(cell));
    EXPECT_TRUE(cell->dot->activeSelf());

    // Taken as a baseline, so the check below measures just the one video.
    const int ads = GameData::WatchAd();
    // The video completes within the call: the reward, the ad count, the daily count and the
    // disabled button can be checked at once. The countdown label needs a step before it shows.
    cell->OnClickBtn();
    EXPECT_EQ(GameData::Diamond(), 20);
    EXPECT_EQ(GameData::WatchAd(), ads + 1);
    EXPECT_EQ(TextOf(cell->txtTimes), "Left today: <b>2 / 3</b>");
    EXPECT_FALSE(Interactive(cell));
    Step();
    // kVideoWait is 180 seconds, and the wall clock does not move during the step, so the full
    // three minutes are shown.
    EXPECT_EQ(TextOf(cell->btnTxt), "03 : 00");
    EXPECT_FALSE(cell->btnIcon->gameObject()->activeSelf());
    EXPECT_FALSE(cell->dot->activeSelf());
    // The success event, then the purchase.
    std::vector<std::string> events = EventNames();
    auto success = std::find(events.begin(), events.end(), "video_store_1_success");
    ASSERT_NE(success, events.end());
    // Makes sure there is an entry after the success event before it is read; the purchase has to
    // follow directly.
    ASSERT_NE(success + 1, events.end());
    EXPECT_EQ(*(success + 1), "buy_store_1");

    // Taps during the wait are ignored.
    cell->OnClickBtn();
    EXPECT_EQ(GameData::Diamond(), 20);

    // Starts at 2 because the first video was watched above; the balance goes from 20 to 40 and
    // then 60.
    for (int used = 2; used <= 3; ++used)
    {
        // Advances by exactly the wait, so the button has to be free at the very second the wait
        // ends.
        Clock::Advance(TankStoreBoxItemCtr::kVideoWait);
        Step();
        EXPECT_TRUE(Interactive(cell)) << used;
        EXPECT_EQ(TextOf(cell->btnTxt), "Free");
        cell->OnClickBtn();
        EXPECT_EQ(GameData::Diamond(), 20 * used);
    }
    EXPECT_EQ(TextOf(cell->txtTimes), "Left today: <b>0 / 3</b>");
    EXPECT_FALSE(Interactive(cell));
    // The day's videos are spent: the wait ends and the button stays gray.
    Clock::Advance(TankStoreBoxItemCtr::kVideoWait);
    Step();
    EXPECT_FALSE(Interactive(cell));
    EXPECT_EQ(TextOf(cell->btnTxt), "Free");
    // With no videos left a tap pays nothing, even though the wait is over and the label reads
    // "Free".
    cell->OnClickBtn();
    EXPECT_EQ(GameData::Diamond(), 60);
    Close(store);

    // The next date gives the full count back and no wait.
    Clock::Advance(kDay);
    store = OpenStore();
    ASSERT_TRUE(store);
    cell = CellOf(store, 1);
    EXPECT_EQ(TextOf(cell->txtTimes), "Left today: <b>3 / 3</b>");
    EXPECT_TRUE(Interactive(cell));
    // The new day erases the saved wait instead of leaving an expired one behind.
    EXPECT_FALSE(Prefs::HasKey(TankStoreBoxItemCtr::WaitKey(1)));
}

TEST_F(OffersStore, ReopeningDuringAWaitShowsWhatIsLeftOfIt)
{
    struct Case
    {
        const char* name;
        int64_t savedAhead; // the saved wait end, seconds after now
        const char* shows;
        int64_t savedAfter;
    };
    // The first two cases keep their saved end. The third, 10000 seconds ahead, is cut to now +
    // 180 and written back, so a clock change cannot lock the offer for longer than one wait.
    for (const Case& c : {Case{"a minute into the wait", 120, "02 : 00", 120},
                          Case{"a second before its end", 1, "00 : 01", 1},
                          // The clock was set back: one wait at most from now.
                          Case{"an end far ahead", 10000, "03 : 00", 180}})
    {
        SCOPED_TRACE(c.name);
        // Wiped before the board loads, so the count and wait saved by the previous case are not
        // picked up.
        Prefs::DeleteAll();
        LoadBoard();
        const int now = MyGameTimer::From1970Timestamp();
        // The date has to be today's. With another date the store would start a new day and drop
        // the wait under test, as the end of the previous test shows.
        Prefs::SetString(TankStoreBoxItemCtr::TodayKey(1), MyGameTimer::GetTodayDateString());
        Prefs::SetInt(TankStoreBoxItemCtr::CountKey(1), 2);
        Prefs::SetInt(TankStoreBoxItemCtr::WaitKey(1), now + static_cast<int>(c.savedAhead));
        StorePopCtr* store = OpenStore();
        ASSERT_TRUE(store);
        TankStoreBoxItemCtr* cell = CellOf(store, 1);
        ASSERT_TRUE(cell && cell->Waiting());
        // The wall clock stands still in the test.
        Step();
        EXPECT_EQ(TextOf(cell->btnTxt), c.shows);
        EXPECT_EQ(Prefs::GetInt(TankStoreBoxItemCtr::WaitKey(1), 0), now + c.savedAfter);
        EXPECT_FALSE(Interactive(cell));
        Close(store);
    }
}

TEST_F(OffersStore, ARefusedVideoTipsAndChangesNothing)
{
    LoadBoard();
    GameData::SetDiamond(0);
    StorePopCtr* store = OpenStore();
    ASSERT_TRUE(store);
    TankStoreBoxItemCtr* cell = CellOf(store, 1);
    // The connection is cut after the store has opened, so the refusal comes from the tap itself.
    host::Network::SetInternetReachability(host::NetworkReachability::NotReachable);
    cell->OnClickBtn();
    // Gives a wrongly started countdown the chance to show before the checks. A refused video must
    // cost nothing: no wait is saved and the button can be tapped again at once.
    Step();
    EXPECT_EQ(GameData::Diamond(), 0);
    EXPECT_EQ(GameData::WatchAd(), 0);
    EXPECT_FALSE(cell->Waiting());
    EXPECT_TRUE(Interactive(cell));
    EXPECT_FALSE(Prefs::HasKey(TankStoreBoxItemCtr::WaitKey(1)));
    EXPECT_NE(GameTipCtr::instance(), nullptr);
    EXPECT_EQ(CountEvent("video_store_1_success"), 0);
}

TEST_F(OffersStore, CoinOffersPayTheBoardsOutputForDiamondsOrAVideo)
{
    // An empty board earns at the first merge row's rate: 180 periods of 1 coin in 30 minutes.
    LoadBoard();
    // Offer 6 becomes a video offer while offer 5 keeps its diamond price, so one open store
    // covers both ways of paying.
    Offer(6).watchad = true;
    Offer(6).timesOneDay = 2;
    StorePopCtr* store = OpenStore();
    ASSERT_TRUE(store);
    TankStoreBoxItemCtr* byDiamonds = CellOf(store, 5);
    ASSERT_TRUE(byDiamonds);
    EXPECT_EQ(byDiamonds->ExchangeCoin(), 180);
    EXPECT_EQ(TextOf(byDiamonds->txtName), "180 Coins");
    EXPECT_EQ(TextOf(byDiamonds->btnTxt), "50");
    EXPECT_FALSE(byDiamonds->lighting->gameObject()->activeSelf());

    struct Case
    {
        const char* name;
        int diamonds;
        int diamondsAfter;
        int64_t coinsGained;
    };
    // The price is 50 and the comparison is inclusive: 49 buys nothing and stays 49, while 50 is
    // spent down to 0 for 180 coins.
    for (const Case& c : {Case{"one diamond short", 49, 49, 0}, Case{"exactly the price", 50, 0, 180}})
    {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the purchase count below belongs to this tap alone.
        host::HostActivity::ClearLoggedEvents();
        GameData::SetDiamond(c.diamonds);
        const int64_t coins = GameData::Coin();
        byDiamonds->OnClickBtn();
        EXPECT_EQ(GameData::Diamond(), c.diamondsAfter);
        EXPECT_EQ(GameData::Coin(), coins + c.coinsGained);
        EXPECT_EQ(CountEvent("buy_store_5"), c.coinsGained > 0 ? 1 : 0);
        // Diamond offers have no daily limit.
        EXPECT_TRUE(Interactive(byDiamonds));
    }

    // A coin offer paid by video grants its coins.
    TankStoreBoxItemCtr* byVideo = CellOf(store, 6);
    ASSERT_TRUE(byVideo);
    const int64_t coins = GameData::Coin();
    byVideo->OnClickBtn();
    EXPECT_EQ(GameData::Coin(), coins + byVideo->ExchangeCoin());
    // Four times the 180 coins of offer 5 on the same empty board.
    EXPECT_EQ(byVideo->ExchangeCoin(), 720);
    EXPECT_EQ(TextOf(byVideo->txtTimes), "Left today: <b>1 / 2</b>");
    EXPECT_TRUE(byVideo->Waiting());
}

TEST_F(OffersStore, OffersBeyondTheCellsAreLeftOutAndCellsBeyondTheOffersHidden)
{
    LoadBoard();
    std::vector<StoreVO>& rows = StoreModel::GetInstance().AllStore;
    // A copy with its own id: the new row is valid in every other way, so it can only be left out
    // for want of a cell.
    StoreVO extra = rows.front();
    extra.id = 99;
    rows.push_back(extra);
    // Has to exist before the store opens, because the error is logged during opening.
    LogCapture log;
    StorePopCtr* store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "1 offers have no cell and are left out (ids 99)"));
    EXPECT_EQ(CellOf(store, 99), nullptr);
    // Cells point at the model's own rows, in the same order, rather than at copies.
    for (size_t i = 0; i < store->itemCtrs.size(); ++i)
        EXPECT_EQ(store->itemCtrs[i]->Data, &rows[i]);
    // Closed before the rows shrink, because resize destroys elements that the open cells still
    // point to.
    Close(store);

    rows.resize(5);
    store = OpenStore();
    ASSERT_TRUE(store);
    // Five offers fill indexes 0 to 4, so cell 4 is the last one shown and 5 and 6 are hidden.
    EXPECT_TRUE(store->itemCtrs[4]->gameObject()->activeSelf());
    EXPECT_FALSE(store->itemCtrs[5]->gameObject()->activeSelf());
    EXPECT_FALSE(store->itemCtrs[6]->gameObject()->activeSelf());
}

TEST_F(OffersStore, ItFadesInOverTheHomeScreenAndGivesItBackOnClose)
{
    HomeUICtr* home = LoadBoard() ? HomeUICtr::Instance() : nullptr;
    ASSERT_TRUE(home);
    Canvas* homeCanvas = home->GetComponent<Canvas>();
    host::HostActivity::ClearLoggedEvents();
    StorePopCtr* store = OpenStore();
    ASSERT_TRUE(store);
    // The raw pointer cannot tell whether the popup still exists after closing; the Ref turns
    // false once it is destroyed.
    Ref<StorePopCtr> ref(store);
    EXPECT_TRUE(store->isOpen());
    // Only the home canvas is disabled while the store covers it, and closing has to enable it
    // again.
    EXPECT_FALSE(homeCanvas->enabled());
    EXPECT_TRUE(store->container->gameObject()->activeSelf());
    // The opening has finished by the time OpenStore returns, so the block is already off.
    EXPECT_FALSE(store->block->gameObject()->activeSelf());
    EXPECT_EQ(CountEvent(StorePopCtr::kShowEvent), 1);
    // The panel is on screen: the backdrop's white is hidden behind it.
    EXPECT_FLOAT_EQ(store->mask->color().a, 1);

    store->OnClickClose();
    Run(1.0f);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(homeCanvas->enabled());
}
TEST_F(OffersStore, UnusualScreensMoveTheBackButtonDownOrTheOuterCellsOut)
{
    // The expected values are distances from the template's layout, not absolute positions, so the
    // template can be rearranged without touching the cases.
    struct Case
    {
        const char* name;
        RuntimePlatform platform;
        int w, h;
        float backDown;
        float topDown;
        float rowWidth; // 0: as in the template
        float outerShift;
    };
    // At 750 x 1334 nothing moves. The taller 540 x 1170 lowers the back button by 50 and the
    // panel's top by 60. The wider 1000 x 1334 sets the row to 780 and pushes the outer cells 30
    // outwards.
    for (const Case& c : {Case{"phone", RuntimePlatform::Android, 750, 1334, 0, 0, 0, 0},
                          Case{"notched", RuntimePlatform::LinuxPlayer, 540, 1170, 50, 60, 0, 0},
                          Case{"wide", RuntimePlatform::Android, 1000, 1334, 0, 0, 780, 30}})
    {
        SCOPED_TRACE(c.name);
        // Platform and resolution are set before the board loads, so the screens are laid out for
        // this case.
        Application::SetPlatform(c.platform);
        Screen::SetResolution(c.w, c.h, false);
        LoadBoard();
        GameObject* prefab = Resources::Load<GameObject>(StorePopCtr::kTemplatePath);
        ASSERT_TRUE(prefab);
        auto* tBack = dynamic_cast<RectTransform*>(prefab->transform()->Find("BtnBack"));
        auto* tContainer = dynamic_cast<RectTransform*>(prefab->transform()->Find("Container"));
        // One path serves both the template and the open store, so the same node is compared on
        // each side.
        const std::string rowPath = "Container/ScrollView/Viewport/Content/Row1";
        auto* tRow = dynamic_cast<RectTransform*>(prefab->transform()->Find(rowPath));
        auto* tLeft = dynamic_cast<RectTransform*>(prefab->transform()->Find(rowPath + "/Item1"));
        ASSERT_TRUE(tBack && tContainer && tRow && tLeft);

        StorePopCtr* store = OpenStore();
        ASSERT_TRUE(store);
        auto* back = dynamic_cast<RectTransform*>(store->btnBack->transform());
        auto* row = dynamic_cast<RectTransform*>(store->transform()->Find(rowPath));
        auto* left = dynamic_cast<RectTransform*>(store->transform()->Find(rowPath + "/Item1"));
        auto* right = dynamic_cast<RectTransform*>(store->transform()->Find(rowPath + "/Item2"));
        EXPECT_FLOAT_EQ(back->anchoredPosition().y, tBack->anchoredPosition().y - c.backDown);
        // offsetMax places the upper right corner, so a smaller y lowers the panel's top edge.
        EXPECT_FLOAT_EQ(store->container->offsetMax().y, tContainer->offsetMax().y - c.topDown);
        EXPECT_FLOAT_EQ(row->sizeDelta().x, c.rowWidth > 0 ? c.rowWidth : tRow->sizeDelta().x);
        EXPECT_FLOAT_EQ(left->anchoredPosition().x, tLeft->anchoredPosition().x - c.outerShift);
        // The outer cells mirror each other around the row's centre, so the right one is expected
        // at the negated x of the template's left cell, and the shift is added here where it was
        // subtracted above.
        EXPECT_FLOAT_EQ(right->anchoredPosition().x, -tLeft->anchoredPosition().x + c.outerShift);
        Close(store);
    }
}
} // namespace
