#pragma once
// OfferPopSteps: what the supply station and air-drop popups share. Both open the same way (banner,
// a clear mask fading in, the panel popping in with PanelPop's bounce), hide (never destroy)
// themselves when closed so a second visit shows them as they were, and show a skill on a card
// tinted with its quality colour. All on the game clock.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

struct SkillBaseVO;

class OfferPopSteps
{
public:
    static constexpr float kShrinkTime = 0.35f;
    static constexpr float kMaskFade = 0.15f;

    OfferPopSteps() = delete;

    // The opening's first steps: the banner (none while the player is still learning to merge), the
    // block on, the mask clear and the panel at scale 0; then the mask fades to maskAlpha. The
    // caller pops the panel in and lets the block go once this is done.
    static engine::Routine Enter(engine::Ref<engine::GameObject> block, engine::Ref<engine::Image> mask,
                                 engine::Ref<engine::RectTransform> container, float maskAlpha);
    // The hidden popup back on screen: its object on, block on, the mask fades to maskAlpha, the panel
    // pops in and the block goes off. Nothing when the popup is already on screen or still closing
    // (its close would hide it again under the player's eyes).
    static void Reopen(engine::GameObject* pop, bool closing, engine::Image* mask,
                       engine::RectTransform* container, engine::GameObject* block, float maskAlpha);
    // The close button: Hide as a routine of pop, with closing up until the popup is hidden. Nothing
    // while the popup is hidden already or closing, so a second click does not start a second close.
    static void Close(engine::Behaviour* pop, bool& closing, engine::Ref<engine::Image> mask,
                      engine::Ref<engine::RectTransform> container, engine::Ref<engine::GameObject> block);
    // The close: block on, the panel shrinks (in-back), the mask fades out, the banner goes and the
    // popup's object is hidden. done runs just before the hiding.
    static engine::Routine Hide(engine::Ref<engine::GameObject> pop, engine::Ref<engine::Image> mask,
                                engine::Ref<engine::RectTransform> container, engine::Ref<engine::GameObject> block,
                                std::function<void()> done);
    // A skill on a card: the card's own image tinted with the skill's colour, children "Icon" (the
    // icon at native size), "TextLevel", "TextName" and "TextDes".
    static void ShowSkill(engine::RectTransform* card, const SkillBaseVO& vo, const engine::SpriteAtlas* icons);
    // The text on a child of t by name, or null.
    static engine::Text* ChildText(engine::Transform* t, const char* name);
};
