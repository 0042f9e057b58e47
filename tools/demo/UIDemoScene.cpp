/*
 * Builds a UI scene in code that exercises the widgets: a button with a counter, drag and drop,
 * filled images, a masked scrolling list and a toggle. Small helpers create the nodes, and the
 * builder then adjusts anchors and adds behaviours. Two generated white sprites are shared by the
 * images and tinted through their colours. The dragged item finds its target by a 2D collider and
 * the name "Slot", while the slot hears of the drop through the event system. Button and item both
 * write to the same status text, held through references that are checked before use.
 */
#include "tools/demo/UIDemoScene.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Collider2D.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Mask.h"
#include "engine/ui/MeshEffects.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine
{
namespace
{
// A white rounded box (alpha at the corners) for sliced panels and buttons.
std::shared_ptr<Sprite> RoundedSprite()
{
    const int n = 32, r = 10;
    auto tex = std::make_shared<Texture2D>(n, n, Color32(255, 255, 255, 255));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            // Moves the pixel to the nearest point of the inner square, which in a corner is the
            // centre of its arc. Pixel (3, 3) is measured from (9.5, 9.5): d is about 9.19, so a
            // is about 0.81 and alpha 205. Pixel (0, 0) is 13.4 away and fully clear.
            float cx = x < r ? r - 0.5f : x >= n - r ? n - r - 0.5f : x + 0.0f;
            float cy = y < r ? r - 0.5f : y >= n - r ? n - r - 0.5f : y + 0.0f;
            float d = std::hypot(x - cx, y - cy);
            float a = std::fmin(1.0f, std::fmax(0.0f, r - d));
            tex->SetPixel(x, y, Color32(255, 255, 255, static_cast<uint8_t>(a * 255)));
        }
    tex->Apply();
    // The border of 12 is wider than the radius of 10, so the arcs stay whole in the unstretched
    // corners and only the middle 8 pixels stretch.
    return Sprite::Create(tex, Rect(0, 0, n, n), {0.5f, 0.5f}, 100, Vector4(12, 12, 12, 12));
}

std::shared_ptr<Sprite> DiscSprite()
{
    const int n = 64;
    auto tex = std::make_shared<Texture2D>(n, n, Color32(255, 255, 255, 0));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            // Measures from the pixel's centre to the middle of the texture. The last pixel of the
            // radius fades: (0, 32) is about 31.5 away, so it is about half opaque.
            float d = std::hypot(x + 0.5f - n / 2.0f, y + 0.5f - n / 2.0f);
            float a = std::fmin(1.0f, std::fmax(0.0f, n / 2.0f - d));
            tex->SetPixel(x, y, Color32(255, 255, 255, static_cast<uint8_t>(a * 255)));
        }
    tex->Apply();
    return Sprite::Create(tex);
}

// With both anchors at the same point, size is the node's real size and pos its offset from that
// point. The cast holds because the object is created with a RectTransform.
RectTransform* Node(const std::string& name, Transform* parent, const Vector2& pos, const Vector2& size,
                    const Vector2& anchor = {0.5f, 0.5f})
{
    auto* rt = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>(name, parent)->transform());
    rt->SetAnchorMin(anchor);
    rt->SetAnchorMax(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

// Always anchors to the parent's centre. Callers wanting another anchor set it afterwards,
// followed by the anchored position.
Image* Panel(const std::string& name, Transform* parent, const Vector2& pos, const Vector2& size,
             const Color& c, const std::shared_ptr<Sprite>& sprite)
{
    auto* img = Node(name, parent, pos, size)->gameObject()->AddComponent<Image>();
    img->SetSprite(sprite);
    img->SetType(Image::Type::Sliced);
    img->SetColor(c);
    return img;
}

// Fills the parent: the anchors span it from corner to corner and the size delta of zero adds no
// margin. It is no raycast target, so a press on the text reaches the button or item beneath.
Text* Label(const std::string& name, Transform* parent, const std::string& s, int size, const Color& c,
            TextAnchor align = TextAnchor::MiddleCenter)
{
    RectTransform* rt = Node(name, parent, Vector2::zero(), Vector2::zero(), {0, 0});
    rt->SetAnchorMax(Vector2::one());
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->SetText(s);
    t->SetFontSize(size);
    t->SetColor(c);
    t->SetAlignment(align);
    t->SetRaycastTarget(false);
    return t;
}

// Follows the finger; dropped over a slot's collider it moves into the slot, else it goes back.
class DemoDraggable : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler
{
public:
    // May be left empty; the drop then works without a message.
    Ref<Text> status;

    void OnBeginDrag(PointerEventData& e) override
    {
        auto* rt = static_cast<RectTransform*>(transform());
        home_ = rt->anchoredPosition();
        homeParent_ = Ref<Transform>(rt->parent());
        Vector2 local;
        RectTransformUtility::ScreenPointToLocalPointInRectangle(Parent(), e.position, e.pressEventCamera(),
                                                                 local);
        // Keeps the distance between finger and item, so the item does not jump to the finger.
        // With the item at (-150, 40) and the finger at (-130, 50) it is (-20, -10), and adding it
        // back gives the starting place.
        grab_ = rt->anchoredPosition() - local;
        if (auto* img = GetComponent<Image>())
            img->SetRaycastTarget(false); // let the drop reach what lies under the item
        // Draws the item over its siblings while it moves; this reaches no further than its own
        // parent.
        rt->SetAsLastSibling();
    }

    void OnDrag(PointerEventData& e) override
    {
        Vector2 local;
        // If the point cannot be mapped into the parent, the item stays where it was until the
        // next drag event.
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(Parent(), e.position,
                                                                     e.pressEventCamera(), local))
            static_cast<RectTransform*>(transform())->SetAnchoredPosition(local + grab_);
    }

    void OnEndDrag(PointerEventData&) override
    {
        auto* rt = static_cast<RectTransform*>(transform());
        // Comes before the search because a hit returns early; left off, the item could not be
        // picked up again.
        if (auto* img = GetComponent<Image>())
            img->SetRaycastTarget(true);
        // The centre of the item decides the move, not the finger. Taking it from the rect keeps
        // it right for a pivot that is not in the middle.
        Vector3 centre = rt->TransformPoint(Vector3(rt->rect().center().x, rt->rect().center().y, 0));
        for (Collider2D* c : Physics2D::OverlapPointAll(Vector2(centre)))
            if (c->gameObject()->name == "Slot")
            {
                // With false the local values are kept instead of the world position. The item's
                // anchors are centred, so the zero position below puts it in the middle of the
                // slot.
                rt->SetParent(c->transform(), false);
                rt->SetAnchoredPosition(Vector2::zero());
                if (Text* s = status.get())
                    s->SetText("已放入槽位 Dropped in the slot");
                return;
            }
        // Valid because the parent has not changed during the drag. After a drop the next drag
        // records the slot's centre as home, so a miss returns the item there.
        rt->SetAnchoredPosition(home_);
    }

private:
    // Read anew on each call, as a drop changes the parent. The parent must have a RectTransform,
    // which holds for both the panel and the slot.
    RectTransform* Parent() const { return static_cast<RectTransform*>(transform()->parent()); }
    Vector2 home_, grab_;
    Ref<Transform> homeParent_;
};

// Lights up while something is dropped on it.
class DemoSlot : public Behaviour, public IDropHandler
{
public:
    int drops = 0;
    // Depends on the dragged image ignoring raycasts, otherwise the item itself would lie between
    // the pointer and the slot.
    void OnDrop(PointerEventData&) override
    {
        ++drops;
        if (auto* img = GetComponent<Image>())
            img->SetColor(Color(0.35f, 0.8f, 0.45f, 1));
    }
};

void Build(Scene&)
{
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(Color(0.09f, 0.11f, 0.15f, 1));

    // Pointer events need both this object and the raycaster on the canvas; without either one,
    // clicks and drags reach nothing.
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();

    GameObject* canvasGo = GameObject::CreateWith<RectTransform>("Canvas");
    canvasGo->AddComponent<Canvas>();
    canvasGo->AddComponent<CanvasScaler>(); // 750 x 1334, match width
    canvasGo->AddComponent<GraphicRaycaster>();
    Transform* canvas = canvasGo->transform();

    auto rounded = RoundedSprite();
    auto disc = DiscSprite();

    Image* panel =
        Panel("Panel", canvas, Vector2::zero(), Vector2::zero(), Color(0.16f, 0.19f, 0.25f, 1), rounded);
    // Replaces the zero size given above: the panel spans the canvas with a margin of 24 on each
    // side, which at a width of 750 leaves 702.
    panel->rectTransform()->SetAnchorMin(Vector2::zero());
    panel->rectTransform()->SetAnchorMax(Vector2::one());
    panel->rectTransform()->SetOffsetMin(Vector2(24, 24));
    panel->rectTransform()->SetOffsetMax(Vector2(-24, -24));
    Transform* p = panel->transform();

    // Title (rich text, outlined).
    RectTransform* titleBox = Node("Title", p, Vector2(0, -80), Vector2(640, 90), {0.5f, 1});
    Text* title =
        Label("Text", titleBox, "<b>界面演示</b> <color=#FFD54A>UI Demo</color>", 52, Color::white());
    title->gameObject()->AddComponent<Outline>()->SetEffectColor(Color(0, 0, 0, 0.6f));

    // Button and what it changes.
    Text* status = Label("Status", p, "点击次数 Clicks: 0", 30, Color(0.85f, 0.9f, 1, 1));
    // Turns the label from filling the panel into a strip along its top. The width becomes the
    // panel's less 40, and y is counted down from the top edge.
    status->rectTransform()->SetAnchorMin(Vector2(0, 1));
    status->rectTransform()->SetAnchorMax(Vector2(1, 1));
    status->rectTransform()->SetSizeDelta(Vector2(-40, 50));
    status->rectTransform()->SetAnchoredPosition(Vector2(0, -160));
    Image* play =
        Panel("PlayButton", p, Vector2(0, -260), Vector2(320, 96), Color(0.2f, 0.55f, 0.95f, 1), rounded);
    play->rectTransform()->SetAnchorMin(Vector2(0.5f, 1));
    play->rectTransform()->SetAnchorMax(Vector2(0.5f, 1));
    play->rectTransform()->SetAnchoredPosition(Vector2(0, -260));
    Label("Label", play->transform(), "开始 Start", 36, Color::white())->gameObject()->AddComponent<Shadow>();
    Image* clicked =
        Panel("Clicked", p, Vector2(200, -260), Vector2(56, 56), Color(1, 0.8f, 0.2f, 1), rounded);
    clicked->rectTransform()->SetAnchorMin(Vector2(0.5f, 1));
    clicked->rectTransform()->SetAnchorMax(Vector2(0.5f, 1));
    clicked->rectTransform()->SetAnchoredPosition(Vector2(210, -260));
    clicked->SetRaycastTarget(false);
    // Hidden until the first click, whose handler below turns it on.
    clicked->gameObject()->SetActive(false);
    auto* button = play->gameObject()->AddComponent<Button>();
    // The handler lives in the button and may run after the text or marker is gone, so it holds
    // references and tests them.
    Ref<Text> statusRef(status);
    Ref<GameObject> clickedRef(clicked->gameObject());
    // Shared, so copies of the handler go on counting in one place.
    auto counter = std::make_shared<int>(0);
    button->onClick.Add(
        [statusRef, clickedRef, counter]
        {
            ++*counter;
            if (Text* s = statusRef.get())
                s->SetText("点击次数 Clicks: " + std::to_string(*counter));
            if (GameObject* g = clickedRef.get())
                g->SetActive(true);
        });

    // Drag and drop: the item and its slot (found by the slot's 2D collider).
    Image* slot =
        Panel("Slot", p, Vector2(150, 40), Vector2(150, 150), Color(0.3f, 0.34f, 0.42f, 1), rounded);
    slot->gameObject()->AddComponent<DemoSlot>();
    // The size repeats that of the panel and has to follow it, because the item's drop is tested
    // against this collider and not the image.
    slot->gameObject()->AddComponent<BoxCollider2D>()->size = Vector2(150, 150);
    Text* hint = Label("Hint", slot->transform(), "槽位 Slot", 24, Color(0.7f, 0.75f, 0.85f, 1),
                       TextAnchor::UpperCenter);
    // Leaves the label stretched along the slot's bottom edge only. With the pivot at its top it
    // hangs 8 below the slot, and is 150 + 40 = 190 wide.
    hint->rectTransform()->SetAnchorMax(Vector2(1, 0));
    hint->rectTransform()->SetPivot(Vector2(0.5f, 1));
    hint->rectTransform()->SetSizeDelta(Vector2(40, 36));
    hint->rectTransform()->SetAnchoredPosition(Vector2(0, -8));
    RectTransform* how = Node("HowTo", p, Vector2(0, 170), Vector2(640, 44));
    auto* howText = how->gameObject()->AddComponent<Text>();
    howText->SetText("把坦克拖进槽位 Drag the tank into the slot");
    howText->SetFontSize(26);
    howText->SetColor(Color(0.6f, 0.66f, 0.78f, 1));
    howText->SetAlignment(TextAnchor::MiddleCenter);
    howText->SetRaycastTarget(false);
    // Created after the slot, so it is drawn over it. A child added here should not be a raycast
    // target, since the drag switches off only the item's own image.
    Image* item =
        Panel("Item", p, Vector2(-150, 40), Vector2(120, 120), Color(0.95f, 0.45f, 0.3f, 1), rounded);
    Label("Name", item->transform(), "坦克 Tank", 26, Color::white());
    item->gameObject()->AddComponent<DemoDraggable>()->status = statusRef;

    // Fills: a bar and a radial timer.
    Image* track =
        Panel("Track", p, Vector2(-60, -130), Vector2(420, 36), Color(0.1f, 0.12f, 0.16f, 1), rounded);
    // Leaves a rim of 4 on each side of the 420 x 36 track. A fill of 0.65 shows about 268 of the
    // 412 units.
    Image* bar = Node("Fill", track->transform(), Vector2::zero(), Vector2(412, 28))
                     ->gameObject()
                     ->AddComponent<Image>();
    bar->SetColor(Color(0.3f, 0.85f, 0.45f, 1));
    bar->SetType(Image::Type::Filled);
    bar->SetFillMethod(Image::FillMethod::Horizontal);
    bar->SetFillAmount(0.65f);
    Image* timerBack =
        Node("Timer", p, Vector2(230, -130), Vector2(90, 90))->gameObject()->AddComponent<Image>();
    timerBack->SetSprite(disc);
    timerBack->SetColor(Color(0.1f, 0.12f, 0.16f, 1));
    Image* timer = Node("Sweep", timerBack->transform(), Vector2::zero(), Vector2(80, 80))
                       ->gameObject()
                       ->AddComponent<Image>();
    timer->SetSprite(disc);
    timer->SetColor(Color(1, 0.75f, 0.25f, 1));
    timer->SetType(Image::Type::Filled);
    timer->SetFillMethod(Image::FillMethod::Radial360);
    timer->SetFillOrigin(Image::Origin360Top);
    // 0.3 of a full turn is 108 degrees, starting from the top.
    timer->SetFillAmount(0.3f);

    // A scrolling list clipped by its viewport.
    Image* list =
        Panel("List", p, Vector2(0, -370), Vector2(600, 300), Color(0.11f, 0.13f, 0.18f, 1), rounded);
    auto* scroll = list->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    // The negative size insets the viewport by 10 on each side, so the list of 600 x 300 shows 580
    // x 280 of its content.
    RectTransform* viewport = Node("Viewport", list->transform(), Vector2::zero(), Vector2(-20, -20), {0, 0});
    viewport->SetAnchorMax(Vector2::one());
    viewport->gameObject()->AddComponent<RectMask2D>();
    RectTransform* content = Node("Content", viewport, Vector2::zero(), Vector2(0, 0), {0, 1});
    content->SetAnchorMax(Vector2(1, 1));
    // The top pivot keeps the upper edge in place, so the content grows downwards as its height is
    // set.
    content->SetPivot(Vector2(0.5f, 1));
    content->SetAnchoredPosition(Vector2::zero());
    auto* column = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    column->spacing = 8;
    column->padding = {8, 8, 8, 8};
    // Rows keep their own height of 80 instead of being resized by the group.
    column->childControlHeight = false;
    column->childForceExpandHeight = false;
    // Sets the content's height from the rows: 6 x 80 plus 5 gaps of 8 plus 16 of padding gives
    // 536. That is 256 more than the viewport shows, which is the distance the list can scroll.
    content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    const char* names[] = {"沙漠 Desert", "雪原 Snowfield", "丛林 Jungle",
                           "城市 City",   "峡谷 Canyon",    "海岸 Coast"};
    // The count must match the names above; a larger one would read past the array.
    for (int i = 0; i < 6; ++i)
    {
        Image* row = Panel("Row" + std::to_string(i + 1), content, Vector2::zero(), Vector2(560, 80),
                           i % 2 ? Color(0.22f, 0.26f, 0.34f, 1) : Color(0.26f, 0.3f, 0.4f, 1), rounded);
        Label("Text", row->transform(), "第" + std::to_string(i + 1) + "章 " + names[i], 30, Color::white(),
              TextAnchor::MiddleLeft)
            ->rectTransform()
            ->SetOffsetMin(Vector2(24, 0));
    }
    scroll->SetContent(content);
    scroll->SetViewport(viewport);

    // A toggle.
    Image* box = Panel("Sound", p, Vector2(-200, 60), Vector2(56, 56), Color(0.3f, 0.34f, 0.42f, 1), rounded);
    box->rectTransform()->SetAnchorMin(Vector2(0.5f, 0));
    box->rectTransform()->SetAnchorMax(Vector2(0.5f, 0));
    box->rectTransform()->SetAnchoredPosition(Vector2(-200, 60));
    Image* check = Panel("Check", box->transform(), Vector2::zero(), Vector2(36, 36),
                         Color(0.3f, 0.85f, 0.45f, 1), rounded);
    // Lets a press on the mark reach the box, whose toggle shows and hides it.
    check->SetRaycastTarget(false);
    auto* toggle = box->gameObject()->AddComponent<Toggle>();
    toggle->SetGraphic(check);
    // The caption's left edge is at 170 - 130 = 40 from the box's centre, 12 beyond the box's edge
    // at 28.
    RectTransform* caption = Node("Caption", box->transform(), Vector2(170, 0), Vector2(260, 56));
    auto* ct = caption->gameObject()->AddComponent<Text>();
    ct->SetText("音效 Sound");
    ct->SetFontSize(30);
    ct->SetAlignment(TextAnchor::MiddleLeft);
    ct->SetRaycastTarget(false);
}
} // namespace

// Only stores the builder under its name; nothing is created until the scene is loaded, so call
// this first.
void RegisterUIDemoScene()
{
    SceneManager::RegisterScene(kUIDemoScene, &Build);
}
} // namespace engine
