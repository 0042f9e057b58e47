/*
 * Runs the home screen: it swaps the tank model, lets the player turn it, opens the popups and
 * chains what appears at start. Start loads the model before it adjusts the layout, then schedules
 * the tutorial. A popup is opened in two steps, a placed copy first and then a hand-over of its
 * data through the component the copy carries. Offline earnings lead to the daily reward, and the
 * daily reward leads to the drone hint when there is nothing to collect. The handOvers list is
 * shared by all instances and records hand-overs and tutorial calls in order.
 */
#include "home/shell/HomeUICtr.h"

#include <utility>

#include "battle/units/TankSkin.h"
#include "core/data/GameData.h"
#include "core/data/models/DailyRewardsModel.h"
#include "core/data/models/MapModel.h"
#include "core/data/models/MergeModel.h"
#include "core/data/models/StoreModel.h"
#include "core/data/models/TankModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/CanvasSwitch.h"
#include "core/services/GameUtil.h"
#include "core/services/Messenger.h"
#include "core/services/RewardedVideo.h"
#include "core/services/SceneJump.h"
#include "core/services/audio/AudioManager.h"
#include "core/services/utils/InputUtil.h"
#include "core/services/utils/TransformExtension.h"
#include "core/widgets/common/ButtonEffect.h"
#include "core/widgets/common/GameTipCtr.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/UITweens.h"
#include "home/garage/TankInfoViewCtr.h"
#include "home/merge/MergeViewCtr.h"
#include "home/progression/MapSelectPopCtr.h"
#include "home/shell/HomeDroneShow.h"
#include "home/shell/HomeGuideLayerCtr.h"
#include "home/shell/HomeTankShow.h"
#include "home/shell/PopupHandOvers.h"
#include "home/store/TankStorePopCtr.h"
#include "battle/popups/UnlockNewTankPopCtr.h"
#include "platform/ads/PlatformSettings.h"
#include "platform/ads/PluginManager.h"

REGISTER_COMPONENT(HomeUICtr);

using namespace engine;

namespace
{
// Loaded by path when the home screen starts.
constexpr const char* kBgMusic = "Audio/bg_merge";

// The home screen's buttons, bound by the name of their object.
struct ButtonBinding
{
    const char* name;
    void (HomeUICtr::*handler)();
};
// A name listed here but not found on the screen is skipped without a message, so renaming a
// button object silently unbinds it.
constexpr ButtonBinding kButtons[] = {
    {"BtnMapSelect", &HomeUICtr::ShowMapSelectPop},   {"BtnStore", &HomeUICtr::ShowStorePop},
    {"BtnPartLevel", &HomeUICtr::ShowPartLevelPop},   {"BtnTankStore", &HomeUICtr::ShowTankStorePop},
    {"BtnDroneStore", &HomeUICtr::ShowDroneStorePop}, {"BtnMilitaryRank", &HomeUICtr::ShowMilitaryRankPop},
};

void MoveLocal(Transform* t, const Vector3& delta)
{
    if (t)
        t->SetLocalPosition(t->localPosition() + delta);
}

void MoveAnchored(RectTransform* t, const Vector2& delta)
{
    if (t)
        t->SetAnchoredPosition(t->anchoredPosition() + delta);
}

// Gives the pointer as a fraction of the screen, so a drag is measured alike at different
// resolutions.
Vector3 PointerViewport(Camera* cam)
{
    Vector3 p = Input::mousePosition();
    if (cam)
        return cam->ScreenToViewportPoint(p);
    // Without a camera the fraction is worked out here; a screen size of 0 is taken as 1 to avoid
    // dividing by zero.
    float w = static_cast<float>(Screen::width() > 0 ? Screen::width() : 1);
    float h = static_cast<float>(Screen::height() > 0 ? Screen::height() : 1);
    return Vector3(p.x / w, p.y / h, 0);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Start and frame

void HomeUICtr::Awake()
{
    // The base registers the instance first, so that IsDuplicate can tell whether another home
    // screen already holds the place. A duplicate must leave before it takes over the covered
    // screen and the hook.
    MonoSingleton<HomeUICtr>::Awake();
    if (IsDuplicate())
        return;
    CanvasSwitch::SetCoveredScreen(gameObject());
    // The battle's new-tank showcase celebrates tanks and drones gained at home, over the screen.
    TankModel::OpenShowcaseHook = [](const TankModel::ShowcaseRequest& request)
    {
        // The hook captures nothing and looks the home screen up when called, because it stays set
        // after this object is gone.
        if (HomeUICtr* home = HomeUICtr::Instance())
            UnlockNewTankPopCtr::Open(home->transform(), request.NewTankId, request.IsDrone);
        else
            TankModel::RecordedShowcases.push_back(request); // between scenes: kept, as before any screen
    };
}

void HomeUICtr::Start()
{
    _mainCamera = Ref<Camera>(Camera::main());
    AudioManager::Instance()->PlayBgMusic(kBgMusic, true, true, true);

    if (HomeTankShow* tank = homeTank.get())
    {
        // The editor's scale and turn are taken before LoadTank, which gives both to the model
        // that replaces this one.
        _homeTankSc = tank->transform()->localScale();
        _homeTanksRotate = tank->transform()->localRotation();
    }
    // The info panel is not linked yet, so this load leaves it alone and the code below fills it.
    // Passing isDrag also saves the current tank as unlocked if it was not.
    LoadTank(false, true);

    // Read after LoadTank, since that call replaces homeTank; a transform taken earlier would
    // belong to the destroyed model.
    Transform* tankT = homeTank ? homeTank->transform() : nullptr;
    Transform* droneT = homeDrone ? homeDrone->transform() : nullptr;
    Transform* infoT = tankInfoView ? tankInfoView->transform() : nullptr;
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // One layout applies at most, and the wide screen comes first. 1536 x 2048 gives 0.75 and
    // counts as wide; 1080 x 2340 gives about 0.46 and goes on to the notch test, then to the tall
    // one, where about 2.17 exceeds 1.9.
    if (h > 0 && w / h > 0.72f)
    {
        MoveLocal(tankT, Vector3(40, 0, 0));
        MoveLocal(droneT, Vector3(40, 0, 0));
        MoveLocal(infoT, Vector3(-17, 0, 0));
        MoveAnchored(tankBg.get(), Vector2(30, 0));
    }
    else if (GameUtil::HaveNotch())
    {
        MoveLocal(tankT, Vector3(0, 50, 0));
        MoveLocal(droneT, Vector3(0, 50, 0));
        MoveLocal(infoT, Vector3(0, 50, 0));
        MoveAnchored(tankBg.get(), Vector2(0, 50));
    }
    else if (w > 0 && h / w > 1.9f)
    {
        MoveAnchored(btnTankUse.get(), Vector2(0, -40));
    }

    if (CanvasGroup* info = tankInfoView.get())
    {
        _tankInfo = Ref<TankInfoViewCtr>(info->GetComponent<TankInfoViewCtr>());
        int tankId = GameData::CurrTank();
        // Filled before the panel fades in, so it never slides in with old values.
        UpdateTankInfo(tankId, GameData::GetTankUsedLevel(tankId));

        info->SetAlpha(0);
        Transform* t = info->transform();
        // Taken after the layout shifts above, so the panel slides to its adjusted place rather
        // than the editor's.
        Vector3 home = t->localPosition();
        t->SetLocalPosition(home - Vector3(100, 0, 0));
        TweenLocalMove(t, home, 0.45f).Delay(0.2f).Ease(Ease::OutBack);
        TweenAlpha(info, 1, 0.35f).Delay(0.2f);
    }

    AudioManager::SetVolume(GameUtil::SoundEnable() ? 1.0f : 0.0f);
    StartAdsOnce();

    Messenger::AddListener(kOpenBoxEvent, {this, &HomeUICtr::OpenBoxEvent});
    // The event reports only later changes, so the dot's first state is set by hand.
    OpenBoxEvent();

    BindButtons();
    // Runs shortly after Start instead of inside it: the tutorial reads the merge board, a
    // separate component whose own start may come later in the frame.
    Invoke("Guide", [this] { Guide(); }, 0.02f);
}

void HomeUICtr::StartAdsOnce()
{
    // The start-up scene hands the ad-unit lists over and loads every ad; until it is in the game
    // the home screen does, once: the ads manager outlives the scene, so a later home screen finds
    // its adapter and leaves it alone.
    PluginManager* ads = PluginManager::Instance();
    // An adapter that is already there means the ads were set up earlier, and running the setup
    // again would repeat the loading.
    if (!ads || ads->adsBridge())
        return;
    const AdsSettings& units = PlatformSettings::Current().ads;
    // The unit lists must be in place before InitAds and the preloading that follows it.
    ads->videoIDS = units.videoIDS;
    ads->interstitialIDS = units.interstitialIDS;
    ads->bannerIDS = units.bannerIDS;
    ads->InitAds();
    ads->PreloadAllAds();
}

void HomeUICtr::BindButtons()
{
    // Searches the whole tree below the home screen, so these buttons may sit at any depth.
    for (const ButtonBinding& b : kButtons)
        if (Transform* t = TransformExtension::FindDescendant(transform(), b.name))
            BindClick(t->gameObject()->GetComponent<ButtonEffect>(), this, b.handler);
}

void HomeUICtr::Update()
{
    // Dragging across the screen outside the UI turns the tank; a press that began on a button
    // never does, wherever the finger goes afterwards.
    if (Input::GetMouseButtonDown(0))
    {
        if (!InputUtil::CheckMouseOnUI())
        {
            // True while a press that began outside the UI is held, despite the name. The start
            // point is stored with it, so the first step of a drag does not jump from where the
            // last one ended.
            _isMouseDownUI = true;
            _mousePos = PointerViewport(_mainCamera.get());
        }
    }
    else if (Input::GetMouseButtonUp(0))
    {
        _isMouseDownUI = false;
    }

    if (_isMouseDownUI && Input::GetMouseButton(0))
    {
        Vector3 p = PointerViewport(_mainCamera.get());
        // Only the sideways movement since the last frame counts. A step of 0.01 of the screen in
        // a frame of 0.02 turns the model by 0.01 * 0.02 * -10000 = -2.
        if (HomeTankShow* tank = homeTank.get())
            tank->transform()->Rotate(Vector3::up(), (p.x - _mousePos.x) * Time::deltaTime() * -10000.0f,
                                      Space::Self);
        _mousePos = p;
    }
}

// ---------------------------------------------------------------------------------------------
// Tank model

void HomeUICtr::LoadTank(bool tween, bool isDrag)
{
    LoadTank(TankModel::GetInstance().GetTankBasicVOById(GameData::CurrTank()), tween, isDrag);
}

void HomeUICtr::LoadTank(const TankBasicVO* tankVO, bool tween, bool isDrag)
{
    // A tank missing from the table leaves the current model standing.
    if (!tankVO)
        return;
    const int tankId = tankVO->id;
    const int lv = GameData::GetTankUsedLevel(tankId);
    const std::string path = TankModel::GetTankShowPrefabPath(tankId, lv);
    GameObject* prefab = Resources::Load<GameObject>(path);
    // Leaving here is still harmless to the display: the old model is destroyed only after its
    // replacement exists.
    if (!prefab)
    {
        Debug::LogError("HomeUICtr: no tank model " + path);
        return;
    }

    GameObject* model = Instantiate(prefab);
    Transform* mt = model->transform();
    HomeTankShow* old = homeTank.get();
    // The new model takes the old one's parent and position, which keeps the layout shifts made in
    // Start. With no old model it goes directly under the home screen.
    Transform* parent = old ? old->transform()->parent() : transform();
    mt->SetParent(parent, false);
    if (old)
    {
        mt->SetLocalPosition(old->transform()->localPosition());
        mt->SetLocalRotation(old->transform()->localRotation());
    }
    mt->SetLocalScale(_homeTankSc);

    if (auto* skin = model->GetComponent<TankSkin>())
        skin->ChangeSkin(tankId, lv, false);

    // Free tanks count as unlocked without a saved entry. Others need one, and a load with isDrag
    // writes it.
    bool unlocked = tankVO->unlocktype == DroneUnlockType::FREE || GameData::IsTankUnlocked(tankId);
    if (isDrag && !unlocked)
    {
        GameData::SaveTankUnlock(tankId);
        unlocked = true;
    }

    // Destroyed only now, because its parent and position were copied above.
    if (old)
        Destroy(old->gameObject());
    homeTank = Ref<HomeTankShow>(model->GetComponent<HomeTankShow>());
    if (!homeTank)
        Debug::LogWarning("HomeUICtr: tank model " + path + " has no HomeTankShow");

    // A locked tank can be shown as a model while the panel keeps describing the previous one.
    if (unlocked && TankInfo())
    {
        if (GameData::Guide_TankUse_IsCompleted())
            UpdateTankInfo(tankId, lv);
        else
        {
            // During the tutorial the panel follows once the hand has moved on.
            Ref<HomeUICtr> self(this);
            // The id and level are captured by value, so the panel shows this load's tank even if
            // the saved choice changes within the half second.
            Sequence::Create()
                .AppendInterval(0.5f)
                .AppendCallback([self, tankId, lv] {
                    if (HomeUICtr* home = self.get())
                        home->UpdateTankInfo(tankId, lv);
                })
                .SetTarget(this);
        }
    }

    if (tween)
    {
        KillTweensOf(mt);
        // Grows from nothing to the scale saved in Start, not to the prefab's own scale.
        mt->SetLocalScale(Vector3::zero());
        TweenScale(mt, _homeTankSc, 0.5f).Ease(Ease::OutBack);
    }
    // Every load drops the turn the player dragged in.
    mt->SetLocalRotation(_homeTanksRotate);
}

void HomeUICtr::OpenBoxEvent()
{
    RectTransform* use = btnTankUse.get();
    if (!use)
        return;
    // Called at start and on the box event; the dot must be a direct child of the button for this
    // lookup.
    if (Transform* dot = use->Find("Dot"))
        dot->gameObject()->SetActive(MapModel::GetInstance().IsHasCanOpenBox());
}

// ---------------------------------------------------------------------------------------------
// Start-up chain

void HomeUICtr::ShowOfflinePop(int64_t coin)
{
    // Entered when the popup has had its turn or the tutorial is still open. During the tutorial
    // nothing follows here; Next takes up the chain with the daily reward once the use step ends.
    if (offlinePopShowed || !GameData::Guide_TankUse_IsCompleted())
    {
        // Skipped earnings are not kept for later.
        offlinePopShowed = true;
        if (GameData::Guide_TankUse_IsCompleted())
            ShowDailyRewardsPop();
        return;
    }
    GameObject* pop = OpenPopup("UI/Home/OfflineCoinPop", Placement::Child, -1000);
    if (!pop)
    {
        // A missing template counts as shown, so the chain is not held up by it.
        offlinePopShowed = true;
        ShowDailyRewardsPop();
        return;
    }
    Ref<HomeUICtr> self(this);
    // The chain waits for the player: the daily reward comes only from this callback, when the
    // popup reports that it was closed.
    SetOfflineCoin(*pop, coin, [self] {
        if (HomeUICtr* home = self.get())
            home->ShowDailyRewardsPop();
    });
}

bool HomeUICtr::ShowDailyRewardsPop()
{
    // Returns true while a daily popup is on screen, whoever opened it, so a second call does not
    // stack another. False means none is open, and the drone hint has had its chance instead.
    if (IsDailyRewardsPopOpen())
        return true;
    DailyRewardsVO* rewards = DailyRewardsModel::GetInstance().GetRewards();
    if (!rewards || rewards->Received)
    {
        GuideDrone();
        return false;
    }
    GameObject* pop = OpenPopup("UI/Home/DailyRewardsPop", Placement::Local, 0);
    if (!pop)
    {
        // Without the popup the chain goes on as if today's reward were taken.
        GuideDrone();
        return false;
    }
    SetDailyRewards(*pop, rewards);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Popups

GameObject* HomeUICtr::PlaceCopy(const GameObject& prefab, Transform* parent, Placement placement, float z)
{
    // Local keeps the template's position and scale under the parent and ignores z; a caller
    // needing a depth sets it afterwards.
    if (placement == Placement::Local)
        return Instantiate(&prefab, parent, false);
    GameObject* copy = Instantiate(&prefab);
    Transform* t = copy->transform();
    // Joining the parent with the world size kept changes the local scale, so it is set back to
    // one right after.
    t->SetParent(parent, true);
    t->SetLocalScale(Vector3::one());
    auto* from = dynamic_cast<const RectTransform*>(prefab.transform());
    auto* to = dynamic_cast<RectTransform*>(t);
    auto copyRect = [&] {
        // Anchors first, so the offsets land on the template's anchors.
        to->SetAnchorMin(from->anchorMin());
        to->SetAnchorMax(from->anchorMax());
        to->SetOffsetMin(from->offsetMin());
        to->SetOffsetMax(from->offsetMax());
    };
    // A copy made at the top of the scene is sized as a canvas of its own (a popup carrying its own
    // canvas gets the screen's size), and keeping that world size under the parent would shrink it:
    // a child copy takes the template's stretch back before it is placed.
    if (from && to && placement == Placement::Child)
        copyRect();
    // For Child this comes after the rect is copied, so the popup ends centred on the parent at
    // depth z. For FullScreen the copy comes last, and the template's offsets decide x and y.
    t->SetLocalPosition(Vector3(0, 0, z));
    if (from && to && placement == Placement::FullScreen)
        copyRect();
    return copy;
}

GameObject* HomeUICtr::OpenPopup(const std::string& path, Placement placement, float z)
{
    // Returns null after logging when the template is missing, and callers use that to go on
    // without the popup.
    GameObject* prefab = Resources::Load<GameObject>(path);
    if (!prefab)
    {
        Debug::LogError("HomeUICtr: no popup template " + path);
        return nullptr;
    }
    return PlaceCopy(*prefab, transform(), placement, z);
}

GameObject* HomeUICtr::ShowMergeNewTankPop(MergeCellVO* vo, std::function<void()> onClosed)
{
    // Tank 3 at level 2 with a callback is recorded as "ShowMergeNewTankPop 3 2 +OnClosed", and a
    // null vo as "-".
    handOvers.push_back("ShowMergeNewTankPop " + (vo ? std::to_string(vo->tankId) + " " + std::to_string(vo->tankLevel) : "-") +
                        (onClosed ? " +OnClosed" : ""));
    // Towards the camera like the other popups, so the home screen's tank stays behind its panel.
    GameObject* pop = OpenPopup("UI/Home/MergeNewTankPop", Placement::Child, -1000);
    // When the popup cannot be opened, onClosed is dropped without being called; the null result
    // tells the caller so.
    if (pop)
        SetMergeNewTank(*pop, vo, std::move(onClosed));
    return pop;
}

GameObject* HomeUICtr::ShowOpenBox(MapVO* mapVO, MapBoxVO* boxVO, const std::string& boxType,
                                   const std::string& evtType, std::function<void()> OnCollected)
{
    std::vector<MapRewardVO> rewards;
    if (boxVO)
    {
        // A box with a map takes its rewards from the map tables, and one without a map from the
        // store's. A null box opens with an empty list.
        const std::vector<MapRewardVO*>& rows =
            mapVO ? MapModel::GetInstance().Rewards(*boxVO) : StoreModel::GetInstance().Rewards(*boxVO);
        for (size_t k = 0; k < rows.size(); ++k)
        {
            // A reward the tables lack is left out of the box rather than shown empty.
            if (rows[k])
                rewards.push_back(*rows[k]);
            else
                Debug::LogError("HomeUICtr: box " + std::to_string(boxVO->id) + " lacks its reward " +
                                std::to_string(k + 1) + "; the box opens without it");
        }
    }
    return ShowOpenBox(mapVO, boxVO, std::move(rewards), boxType, evtType, std::move(OnCollected));
}

GameObject* HomeUICtr::ShowOpenBox(MapVO* mapVO, MapBoxVO* boxVO, std::vector<MapRewardVO> rewards,
                                   const std::string& boxType, const std::string& evtType,
                                   std::function<void()> OnCollected)
{
    // Towards the camera, so the home screen's tank stays behind it.
    GameObject* pop = OpenPopup("UI/Home/OpenBoxPop", Placement::Child, -1000);
    // The rewards and the callback are moved into the hand-over, so they must not be read after
    // this call.
    if (pop)
        SetOpenBox(*pop, mapVO, boxVO, std::move(rewards), boxType, evtType, std::move(OnCollected));
    return pop;
}

GameObject* HomeUICtr::ShowEquipUpgradePop(int tankId, std::shared_ptr<Sprite> icon, EquipVO* max,
                                           std::function<void()> callback)
{
    GameObject* pop = OpenPopup("UI/Home/EquipLevelupPop", Placement::Child, -1000);
    if (pop)
        SetEquipUpgrade(*pop, tankId, std::move(icon), max, std::move(callback));
    return pop;
}

GameObject* HomeUICtr::ShowMilitaryLevelupPop(PlayerVO* player)
{
    GameObject* pop = OpenPopup("UI/Home/MilitaryLevelupPop", Placement::Local, -1000);
    if (!pop)
        return nullptr;
    // Local placement ignored the -1000 passed above, so the depth is set here.
    pop->transform()->SetLocalPosition(Vector3(0, 0, -1000));
    SetMilitaryLevelup(*pop, player);
    return pop;
}

void HomeUICtr::ShowMapSelectPop()
{
    // Opening the chapters is the go step, played or not; a button that opened nothing is not.
    if (!OpenPopup("UI/Home/MapSelectPop", Placement::FullScreen, 0))
        return;
    // Once this is saved, GuideGo no longer starts the pulse on a later home screen.
    if (!GameData::Guide_TankGo_IsCompleted())
        GameData::SetGuide_TankGo_IsCompleted(true);
}

// The stores sit towards the camera, so the home screen's tank stays behind them.
void HomeUICtr::ShowStorePop() { OpenPopup("UI/Home/StorePop", Placement::FullScreen, -1000); }

void HomeUICtr::ShowPartLevelPop() { OpenPopup("UI/Home/PartLevelPop", Placement::FullScreen, 0); }

void HomeUICtr::ShowTankStorePop()
{
    // The open merge step may be pointing at this very button, so its hint is taken away before
    // the store covers the screen.
    if (!GameData::Guide_TankMerge_IsCompleted() && IsGuideLayerActive())
        HideGuideLayer(0.1f);
    OpenPopup("UI/Home/TankStorePop", Placement::FullScreen, -1000);
}

void HomeUICtr::ShowDroneStorePop()
{
    auto& maps = MapModel::GetInstance().AllMaps;
    // The drones stay locked until the first chapter in the table is passed. An empty table counts
    // as locked, which also keeps maps[0] from being read.
    if (maps.empty() || !GameData::IsMapPassed(maps[0].id))
    {
        GameTipCtr::Show(LocalizationModel::GetInstance().GetValue("droneview_lock_tip"), 0, 300);
        return;
    }
    OpenPopup("UI/Home/DroneStorePop", Placement::FullScreen, 0);
}

void HomeUICtr::ShowAutoMergePop()
{
    // Hidden first, so the hint goes even when there is no board to receive the time.
    HideGuideLayer(0.1f);
    MergeViewCtr* board = MergeViewCtr::Instance();
    if (!board)
        return;
    if (!GameData::Guide_AutoMerge_IsCompleted())
    {
        // The first use is free and adds 120 without a video. The flag is saved along with it, so
        // the next tap takes the video path below.
        GameData::SetGuide_AutoMerge_IsCompleted(true);
        board->AddAutoMergeTime(120);
        if (GameObject* badge = board->AutoMergeVideo())
            badge->SetActive(true);
        return;
    }
    // The time, 300 here, is added only from onGranted. The board is looked up again there because
    // the scene may have changed while the video played.
    RewardedVideo::Show({.owner = this,
                         .onGranted =
                             [] {
                                 if (MergeViewCtr* b = MergeViewCtr::Instance())
                                     b->AddAutoMergeTime(300);
                             },
                         .successEvent = "video_automerge_success"});
}

void HomeUICtr::ShowMilitaryRankPop() { OpenPopup("UI/Home/MilitaryRankPop", Placement::FullScreen, -1000); }

// ---------------------------------------------------------------------------------------------
// Scene change

void HomeUICtr::JumpScene(const std::string& sceneName, float delay)
{
    // A tenth is added to the caller's delay: 0.5 becomes 0.6, and 0 still waits 0.1.
    SceneJump::Jump(sceneName, delay + 0.1f);
}

TankInfoViewCtr* HomeUICtr::TankInfo() const { return _tankInfo.get(); }

void HomeUICtr::UpdateTankInfo(int tankId, int lv)
{
    // Recorded even if the panel is absent, so an entry shows that an update was asked for, not
    // that it was drawn.
    handOvers.push_back("UpdateTankInfo " + std::to_string(tankId) + " " + std::to_string(lv));
    if (TankInfoViewCtr* info = TankInfo())
        info->UpdateTankInfo(tankId, lv);
}

// ---------------------------------------------------------------------------------------------
// Hand-overs: what each popup is given once its copy exists

bool HomeUICtr::IsDailyRewardsPopOpen() { return FindObjectOfType<DailyRewardsHandOver>() != nullptr; }

void HomeUICtr::SetDailyRewards(GameObject& pop, DailyRewardsVO* rewards)
{
    handOvers.push_back("SetDailyRewards");
    // A copy without the component stays open but gets no data; the other hand-overs below follow
    // the same rule.
    if (auto* c = pop.GetComponent<DailyRewardsHandOver>())
        c->TakeDailyRewards(rewards);
}

void HomeUICtr::SetOfflineCoin(GameObject& pop, int64_t coin, std::function<void()> onClosed)
{
    handOvers.push_back("SetOfflineCoin");
    // The popup marks offlinePopShowed itself as it opens.
    if (auto* c = pop.GetComponent<OfflineCoinHandOver>())
        c->TakeOfflineCoin(coin, std::move(onClosed));
}

void HomeUICtr::SetMergeNewTank(GameObject& pop, MergeCellVO* vo, std::function<void()> onClosed)
{
    // The cell is passed by reference, so a null vo must stop here; the callback is then not
    // handed over either.
    if (auto* c = pop.GetComponent<MergeNewTankHandOver>(); c && vo)
        c->TakeMergeNewTank(*vo, std::move(onClosed));
}

bool HomeUICtr::IsTankStoreOpen() { return TankStorePopCtr::Instance() != nullptr; }

void HomeUICtr::TankStoreGuideClose()
{
    // Does nothing when the store is closed, so the tutorial can call it without asking first.
    if (TankStorePopCtr* store = TankStorePopCtr::Instance())
        store->GuideClose();
}

bool HomeUICtr::IsMapSelectPopOpen() { return MapSelectPopCtr::Instance() != nullptr; }

void HomeUICtr::ShowCellUnlockPop(int index, std::function<void(bool)> callback)
{
    handOvers.push_back("ShowCellUnlockPop " + std::to_string(index));
    // The callback is run by the popup alone; if none opens, the caller gets no answer.
    if (GameObject* pop = OpenPopup(kCellUnlockPop, Placement::Local, 0))
        SetCellUnlock(*pop, index, std::move(callback));
}

void HomeUICtr::SetCellUnlock(GameObject& pop, int index, std::function<void(bool)> callback)
{
    if (auto* c = pop.GetComponent<CellUnlockHandOver>())
        c->TakeCellUnlock(index, std::move(callback));
}

void HomeUICtr::SetOpenBox(GameObject& pop, MapVO* mapVO, MapBoxVO* boxVO, std::vector<MapRewardVO> rewards,
                           const std::string& boxType, const std::string& evtType, std::function<void()> onCollected)
{
    // Both pointers may be null here: a store box has no map, and the rewards come separately,
    // already copied.
    if (auto* c = pop.GetComponent<OpenBoxHandOver>())
        c->TakeOpenBox(mapVO, boxVO, std::move(rewards), boxType, evtType, std::move(onCollected));
}

void HomeUICtr::SetEquipUpgrade(GameObject& pop, int tankId, std::shared_ptr<Sprite> icon, EquipVO* max,
                                std::function<void()> callback)
{
    handOvers.push_back("SetEquipUpgrade");
    // Icon and callback are moved on to the popup, while max stays a plain pointer that this class
    // does not own.
    if (auto* c = pop.GetComponent<EquipUpgradeHandOver>())
        c->TakeEquipUpgrade(tankId, std::move(icon), max, std::move(callback));
}

void HomeUICtr::SetMilitaryLevelup(GameObject& pop, PlayerVO* player)
{
    handOvers.push_back("SetMilitaryLevelup");
    // The rank row is handed over unchecked by this class, null included.
    if (auto* c = pop.GetComponent<MilitaryLevelupHandOver>())
        c->TakeMilitaryLevelup(player);
}
