#pragma once
// MapSelectPopCtr: the full-screen chapter selection, the way from home into a battle. One page per
// chapter of the map table, opening on the current chapter; below the pager the Play button (or a
// label saying why the chapter cannot be played) and the chapter's pass-box strip, whose boxes open
// once the best level reaches theirs. Play costs GameConst::PLAY_REQUIRE_ENERGY fuel, makes the
// shown chapter current and changes to the battle scene. On opening it offers a saved run for
// resumption, or plays the unlock effect of a chapter just reached.
//
// Two tests decide about a chapter: playable (what the page shows: not locked in the table, and
// every chapter before it passed and its unlock effect played, or unlocked early) and startable
// (what Play accepts: the previous chapter alone passed, or unlocked early). They differ on
// purpose: the page walks the whole chain, Play only looks one chapter back.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/services/MonoSingleton.h"
#include "core/widgets/common/ButtonEffect.h"
#include "core/widgets/page/PageView.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

struct MapVO;
struct MapBoxVO;
class MapSelectItem;

class MapSelectPopCtr : public MonoSingleton<MapSelectPopCtr>
{
public:
    static constexpr const char* kTemplatePath = "UI/Home/MapSelectPop";
    static constexpr const char* kJumpLevelPopPath = "UI/Home/TempJumpLevelPop";
    static constexpr const char* kIconTipPath = "UI/Comm/IconTip";
    static constexpr const char* kBattleScene = "GameScene";
    static constexpr const char* kShowEvent = "view_show_chapters";
    static constexpr const char* kFightEvent = "click_fight";
    static constexpr const char* kBoxEventType = "过关奖励";
    static constexpr const char* kBoxSound = "Audio/chest_open";
    static constexpr float kJumpDelay = 0.5f;
    static constexpr float kFade = 0.25f;
    static constexpr float kPageSpacing = 1000; // at least; wider screens space by their width
    static constexpr float kBoxSize = 104;
    static constexpr float kLockedLabelLift = 100;
    // Popups opened over the chapters sit towards the camera, over the home screen's model.
    static constexpr float kSubPopZ = -1000;
    static constexpr int kBoxPool = 3;
    static constexpr int kBoxPoolRefill = 5;

    // A pass box's look in the strip, by the first test that holds.
    enum class BoxState
    {
        TankReached, // the chapter's tank marker, level reached
        TankAhead,   // the tank marker, not yet
        Received,
        Openable,
        NotYet,
    };

    // Editor-set.
    std::shared_ptr<engine::SpriteAtlas> icons;
    std::shared_ptr<engine::SpriteAtlas> merges;
    engine::Ref<engine::GameObject> container;
    engine::Ref<engine::RectTransform> btnBack;
    engine::Ref<engine::RectTransform> btnPlayTank;
    engine::Ref<engine::RectTransform> btnLocked;
    engine::Ref<engine::RectTransform> openBoxContainer;
    engine::Ref<engine::RectTransform> openBoxItemPrefab;
    engine::Ref<PageView> pageView;
    engine::Ref<MapSelectItem> mapItemPrefab;
    engine::Ref<engine::Image> mask;
    engine::Ref<engine::Image> block;
    engine::Ref<ButtonEffect> btnPageLeft;
    engine::Ref<ButtonEffect> btnPageRight;

    // --- The rules ---
    static bool IsPlayable(const MapVO& row, const std::string& newUnlockedMap);
    static bool IsStartable(const MapVO& row);
    static BoxState StateOf(const MapBoxVO& box, int requireLv, int currLv);
    // Centre x of box k of n in a strip of that width; a single box sits in the middle.
    static float BoxX(int k, int n, float width);
    // Level the strip measures the boxes by: the best level while Play is enabled for the page.
    static int StripLevel(const MapVO& row, bool playEnabled);

    // --- Operations ---
    void InitList();
    void CheckFightRecord();
    void ShowNewMapUnlockEffect(MapVO* newMapVO);
    void onPageChange();
    // Styles one strip item; true for a reached tank marker or a received box.
    bool AddBoxListener(MapVO* mapVO, MapBoxVO* boxVO, engine::RectTransform* item, int requireLv, int currLv,
                        int index);
    void OnClickPage(bool isLeft);
    void OnClickPlay();
    void ShowJumpLevelPop(std::function<void()> callback);
    void OnClickBack();
    // A tapped openable box goes to box opening; when it has paid: the strip again, then the event.
    void OnClickBox(MapVO* mapVO, MapBoxVO* boxVO);
    void OnBoxCollected();

    // The row shown by the pager; null when the table is empty.
    MapVO* CurrentRow() const;
    const std::string& newUnlockedMap() const { return _newUnlockedMap; }
    bool isPlayEnabled() const { return _playEnabled; }
    const std::vector<engine::Ref<MapSelectItem>>& pages() const { return _pages; }
    engine::CanvasGroup* playGroup() const { return _btnPlay.get(); }
    engine::CanvasGroup* lockedGroup() const { return _btnLocked.get(); }

    template <class A> void Fields(A& a)
    {
        a("icons", icons);
        a("merges", merges);
        a("container", container);
        a("btnBack", btnBack);
        a("btnPlayTank", btnPlayTank);
        a("btnLocked", btnLocked);
        a("openBoxContainer", openBoxContainer);
        a("openBoxItemPrefab", openBoxItemPrefab);
        a("pageView", pageView);
        a("mapItemPrefab", mapItemPrefab);
        a("mask", mask);
        a("block", block);
        a("btnPageLeft", btnPageLeft);
        a("btnPageRight", btnPageRight);
    }

protected:
    void Start() override;

private:
    static engine::Routine OpenRoutine(engine::Ref<MapSelectPopCtr> self);
    static engine::Routine CloseRoutine(engine::Ref<MapSelectPopCtr> self);
    void BindButtons();
    void FitScreen();
    void UpdatePlayArea(const MapVO& row);
    void RebuildStrip();
    void ReleaseStrip();
    void ShowFuelTip();
    void SetPlayEnabled(bool on);
    // The battle manager's run reset, as far as the home screen can reach it.
    static void ClearTankLevelData();

    engine::Ref<engine::CanvasGroup> _openBoxGroup;
    engine::Vector2 _openBoxGroupPos;
    engine::Ref<engine::CanvasGroup> _btnPlay;
    engine::Ref<engine::CanvasGroup> _btnLocked;
    std::string _newUnlockedMap;
    std::vector<engine::Ref<MapSelectItem>> _pages;
    bool _playEnabled = false;
    bool _closing = false;
};
