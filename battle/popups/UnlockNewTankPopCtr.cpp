/*
 * Shows a newly gained tank or drone in a popup and reports back when it closes. Open places the
 * popup and stores the id, the kind and the callback; they must be set before Start, which reads
 * id and kind once to choose model, name and title. Start hides the model and the close button and
 * sets off a chain: the model's tween ends in ShowModelGrown, whose button tween makes the button
 * live. A click runs CloseAnim, which waits, destroys the popup and calls the callback. The steps
 * that run later hold a Ref, as the popup may be gone by then.
 */
#include "battle/popups/UnlockNewTankPopCtr.h"

#include <string>
#include <utility>

#include "battle/popups/BattlePopups.h"
#include "battle/units/TankSkin.h"
#include "core/data/models/DroneModel.h"
#include "core/data/models/TankModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/audio/AudioManager.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Tags.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "home/shell/HomeTankShow.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(UnlockNewTankPopCtr);

using namespace engine;

namespace
{
// Sets the layer on t and, by recursion, on its whole subtree. A null transform or a negative
// layer index changes nothing.
void SetLayerBelow(Transform* t, int layer)
{
    if (!t || layer < 0)
        return;
    t->gameObject()->SetLayer(layer);
    for (int i = 0; i < t->childCount(); ++i)
        SetLayerBelow(t->GetChild(i), layer);
}
} // namespace

UnlockNewTankPopCtr* UnlockNewTankPopCtr::Open(Transform* parent, int newTankId, bool isDrone,
                                               std::function<void()> onClosed)
{
    auto* pop = BattlePopups::PlacePop<UnlockNewTankPopCtr>("UnlockNewTankPopCtr", kTemplatePath, parent,
                                                            BattlePopups::Stretched, kPopZ);
    // Nothing was placed, so onClosed is dropped without being called; a caller that waits for it
    // must check for null.
    if (!pop)
        return nullptr;
    pop->NewTankId = newTankId;
    pop->IsDrone = isDrone;
    pop->OnClosed = std::move(onClosed);
    return pop;
}

Transform* UnlockNewTankPopCtr::Model() const { return _model.get(); }

bool UnlockNewTankPopCtr::closeLive() const
{
    Image* b = btnClose.get();
    return b && b->raycastTarget();
}

void UnlockNewTankPopCtr::SetCloseLive(bool live)
{
    if (Image* b = btnClose.get())
        b->SetRaycastTarget(live);
}

void UnlockNewTankPopCtr::Start()
{
    // Touches stay off until the button has grown in, so an early tap cannot cut the show short.
    // ShowModelGrown turns them on.
    SetCloseLive(false);
    if (btnClose)
        if (auto* effect = btnClose->gameObject()->GetComponent<ButtonEffect>())
            BindClick(effect, this, &UnlockNewTankPopCtr::OnClickClose);

    // Stacked showcases: this one never lies behind the one opened before it.
    Transform* t = transform();
    Transform* parent = t->parent();
    if (parent)
    {
        int index = -1;
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->GetChild(i) == t)
                index = i;
        // Only the sibling just below is compared. With that one at z -600 and this popup at -500,
        // this popup moves to -600; with both at -500 nothing changes.
        if (index > 0)
        {
            Transform* prev = parent->GetChild(index - 1);
            Vector3 p = t->localPosition();
            if (prev->localPosition().z < p.z)
            {
                p.z = prev->localPosition().z;
                t->SetLocalPosition(p);
            }
        }
    }

    LocalizationModel& loc = LocalizationModel::GetInstance();
    std::string titleKey;
    std::string name;
    GameObject* prefab = nullptr;
    Transform* container = tankContainer.get();
    if (IsDrone)
    {
        if (container)
        {
            Vector3 p = container->localPosition();
            // The drone branch overrides the container's height and scale; the model inherits
            // both, because it is parented here and its own local values are reset below.
            container->SetLocalPosition({p.x, 0, p.z});
            container->SetLocalScale({400, 400, 400});
        }
        std::string path = DroneModel::GetDroneShowPrefabPath(NewTankId);
        prefab = Resources::Load<GameObject>(path);
        // A missing model is only logged: name, title and button still appear, and the timed
        // branch at the end of Start takes over from the model's tween.
        if (!prefab)
            Debug::LogError("UnlockNewTankPopCtr: no drone show model " + path);
        if (const DroneBasicVO* row = DroneModel::GetInstance().GetDroneBasicVOById(NewTankId))
            name = row->name;
        titleKey = "unlocknewpop_drone";
    }
    else
    {
        std::string path = TankModel::GetTankShowPrefabPath(NewTankId, 1);
        prefab = Resources::Load<GameObject>(path);
        if (!prefab)
            Debug::LogError("UnlockNewTankPopCtr: no tank show model " + path);
        if (const TankBasicVO* row = TankModel::GetInstance().GetTankBasicVOById(NewTankId))
            name = row->name;
        titleKey = "unlocknewpop_tank";
    }
    GameObject* model = prefab && container ? Instantiate(prefab, container, false) : nullptr;
    if (model)
    {
        Transform* mt = model->transform();
        // Clears the offset, turn and scale saved in the prefab, so the container alone decides
        // how the model is placed.
        mt->SetLocalPosition(Vector3::zero());
        mt->SetLocalRotation(Quaternion::identity());
        mt->SetLocalScale(Vector3::one());
        _model = Ref<Transform>(mt);
        // Seen by the camera that draws the popup: the battle's UI camera sees the UI layer only.
        SetLayerBelow(mt, LayerMask::NameToLayer("UI"));
        if (!IsDrone)
        {
            // Drawn in the popup's own sorted pass, just above its canvas.
            Canvas* canvas = GetComponent<Canvas>();
            if (!canvas)
                canvas = GetComponentInParent<Canvas>();
            // With the canvas at sorting order 10 the model's renderers get 11; if no canvas is
            // found they get 1.
            int order = (canvas ? canvas->sortingOrder() : 0) + 1;
            if (auto* show = model->GetComponent<HomeTankShow>())
                for (const Ref<Renderer>& r : show->TransRenders())
                    if (Renderer* renderer = r.get())
                    {
                        renderer->SetSortingLayerName("UI");
                        renderer->SetSortingOrder(order);
                    }
            if (auto* skin = model->GetComponent<TankSkin>())
                skin->ChangeSkin(NewTankId, 1, false);
        }
    }
    if (Text* name_ = txtName.get())
        name_->SetText(name);
    if (Text* title = txtTitle.get())
    {
        title->SetText(loc.GetValue(titleKey));
        // The title's parent is scaled instead of the text, so the whole panel pops in as one.
        if (Transform* panel = title->transform()->parent())
        {
            panel->SetLocalScale(Vector3::zero());
            TweenScale(panel, 1.0f, 0.3f).Ease(Ease::OutBack).SetTarget(panel);
        }
    }

    if (Transform* mt = _model.get())
    {
        // Start values of the entrance: scale 0 and 0.8 above the resting place.
        mt->SetLocalScale(Vector3::zero());
        mt->SetLocalPosition({0, 0.8f, 0});
    }
    if (btnClose)
        btnClose->transform()->SetLocalScale(Vector3::zero());
    AudioManager::Instance()->PlaySoundEffect("Audio/collect_rewards_ingame", 1.0f, 0.2f);

    Ref<UnlockNewTankPopCtr> self(this);
    if (Transform* mt = _model.get())
    {
        // Both tweens wait 0.2 s and run 0.3 s, so they end together at 0.5 s. Only the scale
        // tween continues the chain, so ShowModelGrown runs once.
        TweenLocalMove(mt, Vector3::zero(), 0.3f).Delay(0.2f).Ease(Ease::InQuart).SetTarget(mt);
        TweenScale(mt, 1.0f, 0.3f).Delay(0.2f).Ease(Ease::OutCubic).SetTarget(mt).OnComplete(
            [self]
            {
                if (UnlockNewTankPopCtr* p = self.get())
                    p->ShowModelGrown();
            });
    }
    else
    {
        // Without a model the rest of the show keeps its timing.
        Invoke("Grown", [this] { ShowModelGrown(); }, 0.5f);
    }
}

// Second stage, 0.5 s after Start with or without a model. The button waits 0.5 s and grows for
// 0.35 s, so it goes live at 0.5 + 0.5 + 0.35 = 1.35 s. Without a button only the particles play.
void UnlockNewTankPopCtr::ShowModelGrown()
{
    for (const Ref<ParticleSystem>& ps : particleSystems)
        if (ParticleSystem* p = ps.get())
            p->Play();
    Image* b = btnClose.get();
    if (!b)
        return;
    Ref<UnlockNewTankPopCtr> self(this);
    TweenScale(b->transform(), 1.0f, 0.35f).Delay(0.5f).Ease(Ease::OutBack).SetTarget(b).OnComplete(
        [self]
        {
            UnlockNewTankPopCtr* p = self.get();
            if (!p || p->_closing)
                return;
            p->SetCloseLive(true);
            InternalSDK::NativeRateus();
        });
}

void UnlockNewTankPopCtr::OnDrag(PointerEventData& eventData)
{
    Transform* mt = _model.get();
    if (!mt || mt->localScale().x <= kTurnableScale)
        return;
    Vector3 e = mt->localEulerAngles();
    // A drag of 100 pixels to the right takes 70 degrees off the yaw; the other two angles stay as
    // they are.
    e.y -= eventData.delta.x * kDragDegreesPerPixel;
    mt->SetLocalEulerAngles(e);
}

void UnlockNewTankPopCtr::OnClickClose()
{
    // Both tests are needed for exactly one close: the button must have gone live, and _closing
    // keeps a second click during the delay from starting another CloseAnim.
    if (_closing || !closeLive())
        return;
    StartCoroutine(CloseAnim(Ref<UnlockNewTankPopCtr>(this)));
}

Routine UnlockNewTankPopCtr::CloseAnim(Ref<UnlockNewTankPopCtr> self)
{
    UnlockNewTankPopCtr* me = self.get();
    me->_closing = true;
    me->SetCloseLive(false);
    co_await Seconds(kCloseDelay);
    // The popup can be destroyed by someone else during the wait, so the pointer taken before it
    // must not be reused.
    me = self.get();
    if (!me)
        co_return;
    // Moved to a local first, so the callback can run after Destroy without reading a field of the
    // popup.
    std::function<void()> closed = std::move(me->OnClosed);
    me->OnClosed = nullptr;
    Destroy(me->gameObject());
    if (closed)
        closed();
}
