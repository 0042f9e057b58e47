#pragma once
// TankSceneUICtr: the battle's on-screen layer (the HUD) and the host of every in-battle popup. It
// shows the run's diamond and coin counters, the battle experience bar with its level, the level
// label, the boss warning and the door arrow; it lends its canvas to the units' life bars, floating
// texts and enemy arrows; it opens the popups from their templates; it flies diamonds to the
// counter; and its JumpScene is the battle's only way to another scene. One per load of "GameScene".
//
// The popups are created and placed by BattlePopups; the openers here add what the HUD does around
// them (the stick taken away, the wheel marked shown).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "battle/camera/CameraPose.h"
#include "core/services/MonoSingleton.h"
#include "core/widgets/common/MyProgressBar.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class TankGameGuidePopCtr;
class TankOverPopCtr;
class TankRevivePopCtr;
class UnlockNewTankPopCtr;
class TankPausePopCtr;
class TankSkillPopCtr;
class TurntablePopCtr;

class TankSceneUICtr : public MonoSingleton<TankSceneUICtr>
{
public:
    static constexpr const char* kFlyParticle = "Effect/FlyParticle";
    static constexpr const char* kWarningAudio = "Audio/warning";
    static constexpr const char* kDiamondFlyAudio = "Audio/diamond_fly";
    static constexpr const char* kTurntablePop = "UI/Game/TurntablePop";
    static constexpr const char* kSupplyStationPop = "UI/Game/SupplyStationPop";
    static constexpr const char* kAirDropPop = "UI/Game/AirDropPop";
    // Seconds the counters count up in.
    static constexpr float kCountDuration = 0.6f;
    // A flying-diamond effect shows at most this many icons.
    static constexpr int kMaxFlyIcons = 5;

    // --- Set in the scene ---
    engine::Ref<engine::RectTransform> lifeBarCanvas;
    engine::Ref<engine::Camera> UICamera;
    engine::Ref<engine::Image> btnPause;
    engine::Ref<engine::RectTransform> coinBar;
    engine::Ref<engine::RectTransform> diamondBar;
    engine::Ref<MyProgressBar> expBar;
    engine::Ref<engine::Text> txtLv;
    engine::Ref<engine::GameObject> tankTextTipPrefab;
    engine::Ref<engine::RectTransform> posTipCanvas;
    engine::Ref<engine::GameObject> posTipPrefab;
    engine::Ref<engine::Image> goImg;
    engine::Ref<engine::CanvasGroup> bossTipGroup;

    engine::Text* DiamondText() const { return _diamondText.get(); }
    engine::Text* CoinText() const { return _coinText.get(); }
    int PrevCoin() const { return _prevCoin; }

    // Experience bar, level text and run counters, counting up over 0.6 s with tween.
    void UpdateExpBar(bool tween);
    // A world point's place in a UI rectangle, as the battle camera sees it; (0, 0) when either
    // camera is missing or the point cannot be placed. Every unit places its bar through this twice
    // a frame, so the two cameras' matrices and the rectangle's plane are read once per pose of the
    // cameras, the rectangle and the screen (kept while nothing they depend on changes).
    engine::Vector2 WorldPosToUIPos(engine::RectTransform* parent, const engine::Vector3& worldPos) const;
    // The last answer a caller got, with what it was worked out from.
    struct UIPosMemo
    {
        uint64_t reading = 0; // the kept mapping's reading; 0 is never one
        engine::Vector3 worldPos;
        engine::Vector2 uiPos;
    };
    // The same, answering from memo when the point and the kept mapping are the ones it holds (a
    // unit standing still asks twice a frame with equal inputs); memo then holds this answer.
    engine::Vector2 WorldPosToUIPos(engine::RectTransform* parent, const engine::Vector3& worldPos,
                                    UIPosMemo& memo) const;
    // The pause popup, only while the battle plays.
    void OnClickPause();
    // Leaves the battle for sceneName behind the black cover. Into the battle again ("GameScene")
    // everything persistent stays; anywhere else the object pool goes, and so does every persistent
    // root whose name has no "[" (the self-made services "[ResManager]"... survive). Back in the
    // new scene, an ad may follow a return home (BACK_HOME_COUNT > 0, one in two).
    static void JumpScene(const std::string& sceneName, float delay);
    // The changes asked for, in order, as "scene delay" (also logged): scripts and tests follow the
    // battle by them. Lives for the whole process.
    static inline std::vector<std::string> jumps;
    // The draw of the ad after a change: only once the player has come home from a level-over
    // popup since the last reset (BACK_HOME_COUNT > 0), and then one in two.
    static bool InterstitialDue();
    // The active roots outside the loaded scenes: those kept across loads.
    static std::vector<engine::GameObject*> PersistentObjects();
    void ShowBossLevelTip();
    void ShowGoDoorTip();
    // Diamonds fly from a world point to the diamond counter: one icon for a count of 0 or 1, at
    // most five scattered ones for more.
    void FlyDiamond(const engine::Vector3& worldPos, int count);
    void GameCompleted() {}
    void GameReset() {}

    // --- Popup openers (null when the template is missing) ---
    TankSkillPopCtr* ShowSkillSelectPop();
    TankPausePopCtr* ShowPausePop();
    // The revive, level-over and new-tank popups are placed by BattlePopups under the HUD's root.
    TankRevivePopCtr* ShowRevivePop(std::function<void(bool)> onCallback);
    TankGameGuidePopCtr* ShowTankGuidePop();
    // A loss first shows one of three death tips.
    TankOverPopCtr* ShowOverPop(bool isPass);
    UnlockNewTankPopCtr* ShowUnlockNewTankPop(int tankId);
    // Marks the wheel shown for the run; onClosed runs when it closes (at once when the wheel
    // cannot be made, so the run goes on).
    TurntablePopCtr* ShowTurntablePop(std::function<void()> onClosed);
    // Both take the stick away first; a second visit shows the first visit's popup again.
    void ShowSupplyStationPop();
    void ShowDropAirBox();

    void Start() override;

    template <class A> void Fields(A& a)
    {
        a("lifeBarCanvas", lifeBarCanvas);
        a("UICamera", UICamera);
        a("btnPause", btnPause);
        a("coinBar", coinBar);
        a("diamondBar", diamondBar);
        a("expBar", expBar);
        a("txtLv", txtLv);
        a("tankTextTipPrefab", tankTextTipPrefab);
        a("posTipCanvas", posTipCanvas);
        a("posTipPrefab", posTipPrefab);
        a("goImg", goImg);
        a("bossTipGroup", bossTipGroup);
    }

private:
    void InstantiateIcon(engine::RectTransform* icon, const engine::Vector2& localPos, bool randomPos,
                         std::shared_ptr<engine::Sprite> iconSprite);

    engine::Ref<engine::Text> _diamondText;
    engine::Ref<engine::Text> _coinText;
    int _prevCoin = 0;

    // WorldPosToUIPos's mapping, kept while the cameras, the rectangle and the screen stand still.
    struct UIPosMapping
    {
        engine::Camera::ScreenMapping toScreen;
        engine::Camera::ScreenRayMapping toRay;
        bool hasUICamera = false;
        engine::Vector3 normal, origin; // the rectangle's plane
        // The rectangle's chain from its root down, as InverseTransformPoint steps through it, with
        // each link's inverse rotation taken once.
        struct ToLocal
        {
            engine::Vector3 position, scale;
            engine::Quaternion inverseRotation;
        };
        std::vector<ToLocal> toLocal;
        // Which reading this is, unique across HUDs: a memo of an answer names the reading it used.
        uint64_t reading = 0;
    };
    engine::Vector2 MapToUIPos(const UIPosMapping& map, const engine::Vector3& worldPos) const;
    const UIPosMapping& MappingFor(const engine::Camera* world, const engine::Camera* ui,
                                   const engine::RectTransform* parent) const;
    mutable UIPosMapping _uiPos;
    mutable CameraPose _uiPosPose;
};
