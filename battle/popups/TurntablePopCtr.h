#pragma once
// TurntablePopCtr: the lucky wheel between two levels of a run. One free spin of a six-sector wheel
// of skills and run diamonds; once its prize is paid, the wheel swaps to the video wheel, which
// spins once more for a rewarded video (or an interstitial shown in its place). OnClosed (set by
// the opener) hands the run back, once: by the close button, or 1 s after the video spin's prize.
// The popup itself stays until the scene changes. Every wait and tween runs on the game clock.
//
// Sector i of the wheel on show stands at 60 x i degrees on the disc "Trun". A spin draws each
// sector with the same chance, whatever it holds, and turns the disc from 0 to -(1080 + 60 x a)
// degrees (three full turns and then sector a under the pointer, where sector 0 stood), so where
// it ends depends only on the draw. A diamond prize goes to the run's diamonds, not the bank.
//
// A wheel must hold COUNT sectors; one with fewer (a content fault, logged) spins over those it has.
#include <functional>
#include <memory>
#include <vector>

#include "core/data/tables/TurntableRows.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

class PluginManager;

class TurntablePopCtr : public engine::Behaviour
{
public:
    static constexpr const char* kTemplatePath = "UI/Game/TurntablePop";
    static constexpr const char* kSpinSound = "Audio/aud_pickcoin";
    static constexpr const char* kWheelSound = "Audio/luckywheel";
    static constexpr const char* kStopSound = "Audio/aud_cellshow";
    static constexpr const char* kSectorsError = "TurntablePopCtr: the wheel needs 6 sectors, it has ";
    static constexpr int kSectors = 6;
    static constexpr float kSectorAngle = 60;
    static constexpr float kFullTurns = 1080;
    static constexpr float kSpinTime = 3.2f;
    static constexpr float kPayDelay = 0.3f;
    static constexpr float kCounterDelay = 0.35f;
    static constexpr float kCloseDelay = 1;
    static constexpr int kFlyIcons = 3;
    static constexpr float kIconWidth = 90;
    static constexpr float kTipY = 300;
    static constexpr engine::Color kVideoTitleColor{1, 76.0f / 255.0f, 232.0f / 255.0f, 1};

    // Creates the wheel from its template under parent (scale 1, local position 0, the template's
    // anchors and offsets) and hands it onClosed; null (logged) without a parent or the template.
    static TurntablePopCtr* Open(engine::Transform* parent, std::function<void()> onClosed);

    engine::Ref<engine::Image> img1;
    engine::Ref<engine::Image> img2;
    engine::Ref<engine::Image> img3;
    std::shared_ptr<engine::Sprite> sp1;
    std::shared_ptr<engine::Sprite> sp2;
    std::shared_ptr<engine::Sprite> sp3;
    std::shared_ptr<engine::SpriteAtlas> skillIcons;
    std::shared_ptr<engine::SpriteAtlas> commAtlas;
    engine::Ref<engine::Image> mask;
    engine::Ref<engine::CanvasGroup> turntable;
    engine::Ref<engine::RectTransform> titlebar;
    engine::Ref<ButtonEffect> btnTurn;
    engine::Ref<ButtonEffect> btnVideo;
    engine::Ref<ButtonEffect> btnClose;
    engine::Ref<engine::RectTransform> itemTemplate;

    std::function<void()> OnClosed;

    // The free wheel (TurntableModel::GetFrees), or the video wheel with its title and look.
    void InitFrees();
    void InitVideos();
    // Rebuilds the disc's sectors from data() and turns the disc back to 0.
    void ShowItems();
    // Spins to a sector drawn at random; its prize is paid when the disc stops.
    void Rotate();
    void OnClickTurn();
    void OnClickVideo();
    // Calls OnClosed, once per popup; later calls do nothing.
    void OnClickClose();

    const std::vector<TurntableVO>& data() const { return _data; }
    // The sector the last spin drew and the angle it turns to; -1 and 0 before any spin.
    int prize() const { return _prize; }
    float targetAngle() const { return _targetAngle; }
    engine::Transform* disc() const { return _turn.get(); }
    const engine::Vector3& flyPos() const { return _flyPos; }
    bool closed() const { return _closedCalled; }
    // The wheel on show is the video wheel.
    bool videoWheel() const { return _videoWheel; }

    template <class A> void Fields(A& a)
    {
        a("img1", img1);
        a("img2", img2);
        a("img3", img3);
        a("sp1", sp1);
        a("sp2", sp2);
        a("sp3", sp3);
        a("skillIcons", skillIcons);
        a("commAtlas", commAtlas);
        a("mask", mask);
        a("turntable", turntable);
        a("titlebar", titlebar);
        a("btnTurn", btnTurn);
        a("btnVideo", btnVideo);
        a("btnClose", btnClose);
        a("itemTemplate", itemTemplate);
    }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    static engine::Routine OpenRoutine(engine::Ref<TurntablePopCtr> self);
    static engine::Routine Collect(engine::Ref<TurntablePopCtr> self, TurntableVO vo);
    static engine::Routine ShowVideoTurn(engine::Ref<TurntablePopCtr> self);
    // The wheel fading in and growing to full size, the same for the free and the video wheel.
    static engine::Routine GrowWheel(engine::Ref<TurntablePopCtr> self);
    // A spin button shown from nothing with a bounce; the tween, for what follows it.
    static engine::Tween PopButton(ButtonEffect* button);
    void DelayUpdateDiamond();
    void ShowItem(engine::RectTransform* item, const TurntableVO& vo);
    engine::RectTransform* TurntableRect() const;

    std::vector<TurntableVO> _data;
    engine::Ref<engine::Transform> _turn;
    engine::Ref<engine::Transform> _ok;
    engine::Ref<PluginManager> _bannerAds;
    engine::Vector3 _flyPos;
    int _prize = -1;
    float _targetAngle = 0;
    bool _closedCalled = false;
    bool _videoWheel = false;
};
