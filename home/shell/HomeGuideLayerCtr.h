#pragma once
// HomeGuideLayerCtr: the home screen's tutorial overlay. The screen is darkened but for one hole
// that closes in on the element the player must use; a hand taps or drags there and a speech box
// explains. While the hole closes every touch is taken; once it has closed, touches reach the
// screen only through the hole (GuideMask). The overlay draws above every home popup, so a popup's
// own hint (the tank store's first cell, the celebration's OK button) is a hole in the same cover.
//
// One per home scene, reached through HomeUICtr::guideLayerCtr. Points are in the overlay's local
// space, whose origin is the screen's centre.
#include <functional>
#include <string>

#include "core/services/MonoSingleton.h"
#include "core/widgets/input/GuideMask.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine
{
class Camera;
} // namespace engine

class HomeGuideLayerCtr : public MonoSingleton<HomeGuideLayerCtr>
{
public:
    static constexpr float kShrink = 0.4f;        // the hole closes in this long
    static constexpr float kStartScale = 80;      // from this many times its final size
    static constexpr float kDialogGap = 100;      // between the hole's edge and the speech box's
    static constexpr float kDialogBottom = 220;   // the lowest a speech box goes above the bottom edge

    // Editor-set.
    engine::Ref<GuideMask> _mask;
    // The home canvas's camera; unset, the camera of the canvas the overlay lies in.
    engine::Ref<engine::Camera> _uiCamera;
    engine::Ref<engine::RectTransform> _zone;
    engine::Ref<engine::CanvasGroup> _dialog;
    engine::Ref<engine::Image> hand;

    // Shows the overlay and closes the hole onto size (centred on worldPos + offset) from 80 times
    // that size; the final hole is size + expandSize. Touches pass through only once it has closed.
    void MoveTo(const engine::Vector3& worldPos, const engine::Vector2& size, const engine::Vector2& offset,
                const engine::Vector2& expandSize);
    void MoveToTransform(engine::RectTransform* rect, const engine::Vector2& offset, const engine::Vector2& expandSize);
    // The hand taps where the hole is.
    void ShowClickEffect();
    // The hand slides from one overlay point to another, again and again.
    void ShowMoveEffect(const engine::Vector2& startPos, const engine::Vector2& endPos);
    void ShowMoveEffect(const engine::Vector3& startWorldPos, const engine::Vector3& endWorldPos);
    // Fades the hand out (a drag has started); it keeps moving, unseen.
    void HideHand();
    // The speech box above (true) or below (false) the hole; closeBack, when given, is what a tap on
    // the backdrop (black at bgAlpha) does.
    void ShowDialog(bool upOrDown, const std::string& txt, std::function<void()> closeBack, float bgAlpha);
    // The backdrop's tap: Hide(0.1) with the tap action as its callback.
    void HideDialog();
    // Fades the whole overlay out after delay, deactivates it, then calls callback.
    void Hide(float delay, std::function<void()> callback = nullptr);
    // Invisible at once but still active, so it keeps taking every touch that reaches it.
    void DisableShow();

    // Overlay-local point of a world position; false when it cannot be mapped.
    bool ToLocal(const engine::Vector3& worldPos, engine::Vector2& local) const;
    // Whether touches pass through the hole now (it has closed and the overlay is shown).
    bool Armed() const;
    engine::RectTransform* DialogView() const { return _dialogView.get(); }
    engine::Text* DialogText() const { return _dialogText.get(); }
    const engine::Vector2& RectSize() const { return _rectSize; }

    void Awake() override;
    void OnEnable() override;

    template <class A> void Fields(A& a)
    {
        a("_mask", _mask);
        a("_uiCamera", _uiCamera);
        a("_zone", _zone);
        a("_dialog", _dialog);
        a("hand", hand);
    }

private:
    // The parts found on the editor-set ones, once (Awake may come after the first call).
    void Init();
    engine::RectTransform* Rect() const;
    engine::RectTransform* HandRect() const;
    engine::Image* Backdrop() const;
    engine::Camera* UICamera() const;
    void StopHand();
    void SetBackdropTouch(bool on);
    void HideDialogLayer();

    bool _inited = false;
    engine::Ref<engine::CanvasGroup> _cg;
    std::function<void()> _onClickDialog;
    engine::Ref<engine::RectTransform> _dialogView;
    engine::Ref<engine::Text> _dialogText;
    engine::Vector2 _rectSize;
};
