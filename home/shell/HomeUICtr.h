#pragma once
// HomeUICtr: the home screen's root controller, one per home scene. Its object carries the home
// screen's canvas, which full-screen home popups switch off while they cover it; popups opened in
// the home scene are created under its object. It shows the current tank (and the drone circling
// it), runs the start-up chain of popups once the merge board is built, turns the tank when the
// player drags outside the UI, and changes scene through a black fade.
//
// Each popup it opens is handed its values by one Set* function below once its copy exists.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/services/MonoSingleton.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "core/data/tables/MapRows.h"
#include "home/shell/HomeDroneShow.h"
#include "home/shell/HomeGuideLayerCtr.h"
#include "home/shell/HomeTankShow.h"

namespace engine
{
class Camera;
class Sprite;
} // namespace engine
class TankInfoViewCtr;
struct TankBasicVO;
struct MergeCellVO;
struct MapVO;
struct MapBoxVO;
struct EquipVO;
struct PlayerVO;
struct DailyRewardsVO;

class HomeUICtr : public MonoSingleton<HomeUICtr>
{
public:
    // How a popup copy is put under the home screen.
    enum class Placement
    {
        FullScreen, // world position kept, scale 1, (0, 0, z), and the template's stretch
        Child,      // the same without the stretch
        Local,      // made directly under the home screen with the template's own placement
    };

    static constexpr const char* kOpenBoxEvent = "red_dot_map_openbox";
    static constexpr const char* kCellUnlockPop = "UI/Home/MergeCellUnlockPop";

    // Editor-set.
    engine::Ref<HomeGuideLayerCtr> guideLayerCtr;
    engine::Ref<engine::RectTransform> tankBg;
    engine::Ref<engine::CanvasGroup> tankInfoView;
    engine::Ref<HomeTankShow> homeTank;
    engine::Ref<HomeDroneShow> homeDrone;
    engine::Ref<engine::RectTransform> btnTankUse;

    // Once per run of the app: the offline coins were offered (or skipped for good).
    static inline bool offlinePopShowed = false;

    const engine::Vector3& HomeTankSc() const { return _homeTankSc; }
    const engine::Quaternion& HomeTankRotate() const { return _homeTanksRotate; }
    bool isDragRotating() const { return _isMouseDownUI; }

    // --- The tank model ---
    void LoadTank(bool tween, bool isDrag);
    // Shows the tank at its used level. isDrag (the player put it to use) unlocks a locked tank;
    // a locked tank shown without it (garage preview) leaves the stats panel alone.
    void LoadTank(const TankBasicVO* tankVO, bool tween, bool isDrag);

    // --- Red dot of the use-tank area: a chapter box ready to open ---
    void OpenBoxEvent();

    // --- Start-up chain: offline coins -> daily rewards -> drone tutorial ---
    void ShowOfflinePop(int64_t coin);
    // True when the daily rewards popup is (or already was) open.
    bool ShowDailyRewardsPop();

    // --- Popups ---
    // The celebration of a first reached merge level; onClosed runs once it has closed.
    engine::GameObject* ShowMergeNewTankPop(MergeCellVO* vo, std::function<void()> onClosed = nullptr);
    // The box popup for a chapter's box (mapVO set: rewards from the chapter tables) or a store box.
    engine::GameObject* ShowOpenBox(MapVO* mapVO, MapBoxVO* boxVO, const std::string& boxType,
                                    const std::string& evtType, std::function<void()> OnCollected);
    // The same with rewards the caller made (the board's red box).
    engine::GameObject* ShowOpenBox(MapVO* mapVO, MapBoxVO* boxVO, std::vector<MapRewardVO> rewards,
                                    const std::string& boxType, const std::string& evtType,
                                    std::function<void()> OnCollected);
    engine::GameObject* ShowEquipUpgradePop(int tankId, std::shared_ptr<engine::Sprite> icon, EquipVO* max,
                                            std::function<void()> callback);
    engine::GameObject* ShowMilitaryLevelupPop(PlayerVO* player);
    void ShowMapSelectPop();
    void ShowStorePop();
    void ShowPartLevelPop();
    void ShowTankStorePop();
    void ShowDroneStorePop();
    void ShowMilitaryRankPop();
    // The board's auto-merge button: the first press (the auto-merge tutorial) grants 120 s for
    // free and shows the button's video badge; every later press grants 300 s after a video.
    void ShowAutoMergePop();

    // Fades to black after delay + 0.1 s and changes scene behind the black cover (SceneJump).
    void JumpScene(const std::string& sceneName, float delay);

    // Loads a popup template and places a copy under the home screen; null (logged) when missing.
    engine::GameObject* OpenPopup(const std::string& path, Placement placement, float z);
    // Places a copy of a template under parent as a popup opener does.
    static engine::GameObject* PlaceCopy(const engine::GameObject& prefab, engine::Transform* parent,
                                         Placement placement, float z);

    // --- Hand-overs ---
    // Each hand-over and each tutorial step adds its name here ("UpdateTankInfo 1 3" with its
    // values), so the order of the start-up chain and of the tutorial can be followed.
    static inline std::vector<std::string> handOvers;

    // --- The tutorial (home/shell/HomeGuideSteps.cpp) ---
    // The overlay; null in a scene without one.
    HomeGuideLayerCtr* GuideLayer() const;
    // The entry, scheduled by name as the home screen starts: the first open step of merge, use,
    // go. During the merge step the coins are raised to the first tank's price.
    void Guide();
    // The merge step's hint by the board: the tank store, the buy button, or the drag between the
    // first pair of equal tanks.
    void GuideMerge();
    // The drag hint again after a drop that did not merge.
    void UpdateMergeMoveHand();
    // The use step: the drag from the highest tank to the tank model.
    void GuideTankUse();
    void UpdateTankUseMoveHand();
    // The first tank used: the overlay fades, the daily rewards follow, the go step starts.
    void Next();
    void GuideTankUsed();
    // The go step: the use area pulses and "guide_over" is sent, at every home start until
    // chapter selection has been opened.
    void GuideGo();
    // The drone step once "Desert" is passed, where the start-up chain ends.
    void GuideDrone();
    // The auto-merge step, when tank 1 first reaches level 4.
    void GuideAutoMerge();
    // Hides the tutorial overlay after delay seconds.
    void HideGuideLayer(float delay);
    // The tutorial overlay's hand on target with its click effect and, for a non-empty dialogKey,
    // the localised dialog below it (no close action, clear background).
    void GuidePointAt(engine::Transform* target, const std::string& dialogKey);
    // Whether the tutorial overlay is showing.
    bool IsGuideLayerActive() const;
    // Whether the scene has a tutorial overlay.
    bool HasGuideLayer() const { return GuideLayer() != nullptr; }
    // The overlay's DisableShow: invisible, taking every touch, until the next step shows it again.
    void GuideDisableShow();
    // The overlay's hole closed onto target (offset and expansion in canvas units) with the tapping
    // hand, no speech.
    void GuideHighlight(engine::Transform* target, engine::Vector2 offset, engine::Vector2 expansion);
    // The overlay's hand fades while a tank is dragged.
    void HideGuideHand();
    // The tank store's tutorial close after the first purchase; only while the store is open.
    static bool IsTankStoreOpen();
    static void TankStoreGuideClose();
    // Whether chapter selection is open (the board shows no coin tips then).
    static bool IsMapSelectPopOpen();
    // The cell-unlock popup for board cell index; callback(true) once the cell was paid for.
    void ShowCellUnlockPop(int index, std::function<void(bool)> callback);
    static void SetCellUnlock(engine::GameObject& pop, int index, std::function<void(bool)> callback);

    // Whether a daily rewards popup is open.
    static bool IsDailyRewardsPopOpen();
    // What each popup is handed once its copy exists.
    static void SetDailyRewards(engine::GameObject& pop, DailyRewardsVO* rewards);
    static void SetOfflineCoin(engine::GameObject& pop, int64_t coin, std::function<void()> onClosed);
    static void SetMergeNewTank(engine::GameObject& pop, MergeCellVO* vo, std::function<void()> onClosed);
    static void SetOpenBox(engine::GameObject& pop, MapVO* mapVO, MapBoxVO* boxVO,
                           std::vector<MapRewardVO> rewards, const std::string& boxType,
                           const std::string& evtType, std::function<void()> onCollected);
    static void SetEquipUpgrade(engine::GameObject& pop, int tankId, std::shared_ptr<engine::Sprite> icon, EquipVO* max,
                         std::function<void()> callback);
    static void SetMilitaryLevelup(engine::GameObject& pop, PlayerVO* player);

    // The stats panel on tankInfoView, found as the home screen starts; null before.
    TankInfoViewCtr* TankInfo() const;
    // Asks the stats panel to show a tank (and records the request in handOvers).
    void UpdateTankInfo(int tankId, int lv);

    // The first instance names its object as the screen full-screen popups cover.
    void Awake() override;
    void Start() override;
    void Update() override;

    template <class A> void Fields(A& a)
    {
        a("guideLayerCtr", guideLayerCtr);
        a("tankBg", tankBg);
        a("tankInfoView", tankInfoView);
        a("homeTank", homeTank);
        a("homeDrone", homeDrone);
        a("btnTankUse", btnTankUse);
    }

    // Until the start-up scene exists: hands the ad-unit lists to the ads manager and loads the
    // ads, when no adapter is set up yet.
    static void StartAdsOnce();

private:
    void BindButtons();

    engine::Ref<TankInfoViewCtr> _tankInfo;
    engine::Vector3 _homeTankSc{1, 1, 1};
    engine::Quaternion _homeTanksRotate = engine::Quaternion::identity();
    bool _isMouseDownUI = false;
    engine::Ref<engine::Camera> _mainCamera;
    engine::Vector3 _mousePos;
};
