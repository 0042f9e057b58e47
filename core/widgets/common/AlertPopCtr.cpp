/*
 * Builds a dialog from a template and takes it through opening, answer and closing. Create places
 * and labels the object, and Start runs the opening coroutine, which makes the buttons live and
 * connects them at its end. _shown is set once the dialog is open and _closing once an answer is
 * taken; clicks count only between the two. _flag stays false until Yes is accepted, and Close
 * passes it to the callback before the closing coroutine removes the object.
 */
#include "core/widgets/common/AlertPopCtr.h"

#include "core/services/RewardedVideo.h"
#include "core/widgets/common/ButtonEffect.h"
#include "core/widgets/common/PanelPop.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"

REGISTER_COMPONENT(AlertPopCtr);

using namespace engine;

namespace
{
constexpr float kDialogZ = -1000;
constexpr float kMaskAlpha = 0.7f;
} // namespace

// Each failure is logged and gives null. The parent and the template are checked before anything
// is instantiated, so those failures leave nothing in the scene.
AlertPopCtr* AlertPopCtr::Create(const char* templatePath, const std::string& title, const std::string& info)
{
    GameObject* parent = GameObject::Find(kParentPath);
    if (!parent)
    {
        Debug::LogError(std::string("AlertPopCtr: no scene object ") + kParentPath);
        return nullptr;
    }
    GameObject* prefab = Resources::Load<GameObject>(templatePath);
    if (!prefab)
    {
        Debug::LogError(std::string("AlertPopCtr: missing template ") + templatePath);
        return nullptr;
    }
    GameObject* go = Instantiate(prefab, parent->transform(), false);
    auto* pop = go ? go->GetComponent<AlertPopCtr>() : nullptr;
    if (!pop)
    {
        Debug::LogError(std::string("AlertPopCtr: template without AlertPopCtr ") + templatePath);
        // The copy is already under the canvas here, so it must be removed or it would stay there
        // without a script to close it.
        if (go)
            Destroy(go);
        return nullptr;
    }
    Transform* t = go->transform();
    t->SetLocalScale({1, 1, 1});
    t->SetLocalPosition({0, 0, kDialogZ});
    // A template without one of the texts still gives a working dialog.
    if (Text* txt = pop->txtTitle.get())
        txt->SetText(title);
    if (Text* txt = pop->txtInfo.get())
        txt->SetText(info);
    return pop;
}

// The dialog destroys itself after closing, so a caller that keeps the result longer needs a Ref
// rather than this pointer.
AlertPopCtr* AlertPopCtr::Show(const std::string& title, const std::string& info, Callback callBack,
                               bool isVideoAlert)
{
    AlertPopCtr* pop = Create(isVideoAlert ? kVideoPath : kPlainPath, title, info);
    if (!pop)
        return nullptr;
    pop->isVideoAlert = isVideoAlert;
    pop->OnCallback = std::move(callBack);
    return pop;
}

AlertPopCtr* AlertPopCtr::ShowSingleBtn(const std::string& title, const std::string& info,
                                        const std::string& btnString)
{
    AlertPopCtr* pop = Create(kPlainPath, title, info);
    if (!pop)
        return nullptr;
    // Hidden rather than destroyed, so btnNo stays valid for the code that switches and connects
    // both buttons.
    if (Image* no = pop->btnNo.get())
        no->gameObject()->SetActive(false);
    if (Image* yes = pop->btnYes.get())
    {
        Transform* t = yes->transform();
        // Only x changes: a button at (-120, -80, 0) moves to (0, -80, 0).
        Vector3 p = t->localPosition();
        t->SetLocalPosition({0, p.y, p.z});
    }
    if (!btnString.empty())
        if (Text* label = pop->txtYes.get())
            label->SetText(btnString);
    return pop;
}

// ButtonEffect::SetInteractive is not used because it would also turn the buttons gray.
void AlertPopCtr::SetButtonsLive(bool live)
{
    // Only the touch flag: the buttons keep their colours while inert.
    if (Image* yes = btnYes.get())
        yes->SetRaycastTarget(live);
    if (Image* no = btnNo.get())
        no->SetRaycastTarget(live);
}

void AlertPopCtr::Start()
{
    SetButtonsLive(false);
    PanelPop::Prepare(nullptr, mask.get(), container.get());
    StartCoroutine(OpenRoutine(Ref<AlertPopCtr>(this)));
}

// The mask darkens first, then the panel pops. The dialog may be destroyed during either wait, so
// self is tested again after each.
Routine AlertPopCtr::OpenRoutine(Ref<AlertPopCtr> self)
{
    if (Image* m = self->mask.get())
    {
        Tween fade = TweenAlpha(m, kMaskAlpha, 0.15f).Unscaled();
        co_await WaitTween(fade);
    }
    if (!self)
        co_return;
    if (RectTransform* c = self->container.get())
        co_await WaitTween(PanelPop::Play(c, true));
    // Without the _closing test, a dialog on its way out would get live buttons again.
    AlertPopCtr* me = self.get();
    if (!me || me->_closing)
        co_return;
    me->_shown = true;
    me->SetButtonsLive(true);
    // Connects a button through its ButtonEffect. A missing button is skipped quietly; one without
    // the effect is logged and stays unconnected. The click holds a Ref, so it does nothing once
    // the dialog is gone.
    auto listen = [me](Image* button, void (AlertPopCtr::*handler)(), const char* which)
    {
        if (!button)
            return;
        auto* effect = button->GetComponent<ButtonEffect>();
        if (!effect)
        {
            Debug::LogWarning(std::string("AlertPopCtr: ") + which + " button has no ButtonEffect");
            return;
        }
        Ref<AlertPopCtr> owner(me);
        effect->onClick.Add(
            [owner, handler]
            {
                if (AlertPopCtr* p = owner.get())
                    (p->*handler)();
            });
    };
    listen(me->btnYes.get(), &AlertPopCtr::OnYes, "Yes");
    listen(me->btnNo.get(), &AlertPopCtr::OnNo, "No");
}

void AlertPopCtr::OnYes()
{
    // Tested here as well as through the touch flags, because onClick can be invoked without a
    // touch.
    if (!_shown || _closing)
        return;
    if (!isVideoAlert)
    {
        _flag = true;
        Close();
        return;
    }
    // Asking for the video changes neither _flag nor _closing, so after a refusal both buttons
    // still work.
    Ref<AlertPopCtr> self(this);
    // Bound to the dialog: an answer arriving after it is gone or closing is dropped.
    RewardedVideo::Show({.owner = this,
                         .stillWanted = [self] { return self && !self->_closing; },
                         .onGranted =
                             [self]
                         {
                             self->_flag = true;
                             self->Close();
                         }});
}

void AlertPopCtr::OnNo()
{
    if (!_shown || _closing)
        return;
    Close();
}

void AlertPopCtr::Close()
{
    if (_closing)
        return;
    // Set before the callback runs, so a handler that leads back here cannot answer twice or start
    // a second closing animation.
    _closing = true;
    SetButtonsLive(false);
    Ref<AlertPopCtr> self(this);
    if (OnCallback)
    {
        // A handler may open another dialog or clear ours: call a copy.
        Callback cb = OnCallback;
        cb(_flag);
        // The handler may have destroyed this dialog, and then there is nothing left to animate.
        if (!self)
            return;
    }
    StartCoroutine(CloseRoutine(self));
}

// Reverses the opening: the panel shrinks in 0.1 + 0.4 s, then the mask clears in 0.15 s, about
// 0.65 s in all. A missing panel or mask skips its step, and the object is still destroyed.
Routine AlertPopCtr::CloseRoutine(Ref<AlertPopCtr> self)
{
    if (RectTransform* c = self->container.get())
    {
        // A tween still running on the panel would compete with the shrink for its scale.
        KillTweensOf(c);
        Tween shrink = TweenScale(c, 0.0f, 0.4f).Delay(0.1f).Ease(engine::Ease::InBack).Unscaled();
        co_await WaitTween(shrink);
    }
    if (!self)
        co_return;
    if (Image* m = self->mask.get())
    {
        Tween fade = TweenAlpha(m, 0.0f, 0.15f).Unscaled();
        co_await WaitTween(fade);
    }
    if (AlertPopCtr* me = self.get())
        Destroy(me->gameObject());
}
