#pragma once
// What the garage's two card screens (the tank parts and the drone store) share: a paged list of
// cards, three by two per page, that rises into place as the screen opens and sinks as it closes;
// card icons fitted to their cards; the cover (a full-screen fade) that opens and closes the screen;
// and the small null-safe lookups both make on their template's parts.
#include <functional>
#include <string>
#include <vector>

#include "core/widgets/common/ButtonEffect.h"
#include "core/widgets/page/PageView.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace garagecards
{
// The card on view, and a card whose tank or drone is still locked.
inline const engine::Color kSelected{1.0f, 0.89f, 0.0f, 1.0f};
inline const engine::Color kLockedIcon{1, 1, 1, 0.5f};
// A price the player cannot pay.
inline const engine::Color kRed{1, 0, 0, 1};

// The component on t, or null for no t or none there.
engine::Text* TextOf(engine::Transform* t);
engine::Image* ImageOf(engine::Transform* t);
// The text on t, when t has one.
void SetText(engine::Transform* t, const std::string& s);
// The first text under a panel (its own or a child's, inactive ones too).
engine::Text* FirstText(engine::Transform* panel);
void SetActive(engine::Transform* t, bool on);
bool Shown(engine::Transform* t);

// Width of the home screen's root rect, 750 without a home screen.
float HomeWidth();
// A card icon at its native size times scale, shrunk to fit its card when the picture is larger
// than the card leaves room for.
void ScaleIcon(engine::Image* icon, engine::RectTransform* card, float scale);

// A card's lock and icon: unlocked, the lock off and the icon in full colour; locked, the lock on
// and the icon faded (kLockedIcon). Either may be null.
void ShowCardLock(engine::Transform* lock, engine::Image* icon, bool locked);

// count pages of width x height side by side in the page view's content, left to right.
std::vector<engine::RectTransform*> AddPages(engine::RectTransform* content, int count, float width, float height);
// The list starts 400 below its place (40 higher on a notched screen) and rises into it in 0.5 s
// after 0.1 s; the page view starts at its first page and pages sideways only.
void RiseIn(PageView* pv);
// The closing list sinks 300 in 0.25 s.
void SinkOut(PageView* pv);
// The page buttons turn the screen's page view, read at the tap (nothing once the screen is gone).
template <class Screen> void BindPageButtons(engine::Ref<Screen> screen, ButtonEffect* prev, ButtonEffect* next)
{
    auto bind = [screen](ButtonEffect* b, bool forward) {
        if (b)
            b->onClick.Add([screen, forward] {
                if (PageView* pv = screen ? screen->pageView.get() : nullptr)
                    forward ? pv->NextPage() : pv->PrevPage();
            });
    };
    bind(prev, false);
    bind(next, true);
}

// The opening: the cover fades away (0.4 s after 0.05 s) and goes off.
void LiftCover(engine::CanvasGroup* cover);
// The closing: the cover comes on and fades in over 0.2 s, then finish runs (at once without a
// cover).
void DropCover(engine::CanvasGroup* cover, std::function<void()> finish);
// The closing's end: the cover fades out in 0.4 s and then the screen is destroyed (at once
// without a cover).
void DestroyBehindCover(engine::CanvasGroup* cover, engine::Behaviour* screen);
} // namespace garagecards
