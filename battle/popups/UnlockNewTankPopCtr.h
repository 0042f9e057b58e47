#pragma once
// UnlockNewTankPopCtr: the celebration of a newly gained tank (or, from the home base, drone): its
// show model grows in under a localised title and its name, confetti plays, and the close button
// comes last, about 1.35 s after the popup started. Dragging across the popup spins the model.
// The battle and the home base both open it; several can stack, each at the depth of the one
// below it or nearer, and closing the top one reveals the next.
//
// The opener creates it from its template, places it and sets NewTankId (and IsDrone, OnClosed)
// before its first frame; every animation runs on the game clock.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class UnlockNewTankPopCtr : public engine::Behaviour, public engine::IDragHandler
{
public:
    static constexpr const char* kTemplatePath = "UI/Game/UnlockNewTankPop";
    static constexpr float kPopZ = -500;
    // Degrees the model turns per pixel dragged to the right (it turns the other way).
    static constexpr float kDragDegreesPerPixel = 0.7f;
    // Below this scale the model is still growing in and does not turn.
    static constexpr float kTurnableScale = 0.9f;
    static constexpr float kCloseDelay = 0.15f;

    // Editor-set.
    engine::Ref<engine::Image> btnClose;
    engine::Ref<engine::Text> txtTitle;
    engine::Ref<engine::Text> txtName;
    engine::Ref<engine::Transform> tankContainer;
    std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;

    // Set by the opener before the first frame.
    int NewTankId = 0;
    bool IsDrone = false;
    std::function<void()> OnClosed;

    // Creates the popup under parent at (0, 0, -500), stretched over it, for a tank or a drone;
    // null (logged) without a parent or the template.
    static UnlockNewTankPopCtr* Open(engine::Transform* parent, int newTankId, bool isDrone = false,
                                     std::function<void()> onClosed = nullptr);

    void OnDrag(engine::PointerEventData& eventData) override;
    void OnClickClose();

    // The shown model, or null.
    engine::Transform* Model() const;
    // The close button takes touches.
    bool closeLive() const;

    template <class A> void Fields(A& a)
    {
        a("btnClose", btnClose);
        a("txtTitle", txtTitle);
        a("txtName", txtName);
        a("tankContainer", tankContainer);
        a("particleSystems", particleSystems);
    }

protected:
    void Start() override;

private:
    static engine::Routine CloseAnim(engine::Ref<UnlockNewTankPopCtr> self);
    void SetCloseLive(bool live);
    void ShowModelGrown();

    engine::Ref<engine::Transform> _model;
    bool _closing = false;
};
