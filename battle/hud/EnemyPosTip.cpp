#include "battle/hud/EnemyPosTip.h"

#include <algorithm>
#include <cmath>

#include "battle/camera/CameraPose.h"
#include "battle/manager/TankGameManager.h"
#include "battle/units/BaseActor.h"
#include "core/services/utils/PathCollect.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"

REGISTER_COMPONENT(EnemyPosTip);

using namespace engine;

namespace
{
constexpr float kMargin = 15;
constexpr float kJumpDistance = 250;
constexpr float kSideX = 80;

// Every arrow maps its enemy and the hero through the battle camera each frame, so the camera's
// matrices are read once per pose instead of twice per arrow.
const Camera::ScreenMapping& ViewportMapping(const Camera* cam)
{
    static CameraPose pose;
    static Camera::ScreenMapping mapping;
    if (!pose.Same({cam}, {}))
    {
        pose.Read({cam}, {});
        mapping = cam->WorldToScreenMapping();
    }
    return mapping;
}

// The arrows place their crossings in the same rectangle through the UI camera: its ray mapping
// and the rectangle's plane are read once per pose of both (finding them per arrow was most of
// an arrow's frame).
struct RectanglePlane
{
    Camera::ScreenRayMapping toRay;
    Vector3 normal, origin;
};

const RectanglePlane& PlaneFor(const Camera* ui, const RectTransform* rect)
{
    static CameraPose pose;
    static RectanglePlane plane;
    if (!pose.Same({ui}, {rect}))
    {
        pose.Read({ui}, {rect});
        plane.toRay = ui->ScreenPointToRayMapping();
        plane.normal = rect->rotation() * Vector3::back();
        plane.origin = rect->position();
    }
    return plane;
}

// As RectTransformUtility::ScreenPointToLocalPointInRectangle through ui, with the kept plane.
Vector2 LocalPointInRectangle(const RectTransform* rect, const Vector3& screen, const Camera* ui)
{
    const RectanglePlane& plane = PlaneFor(ui, rect);
    Ray ray = plane.toRay(Vector3(screen.x, screen.y, 0));
    float denom = Vector3::Dot(ray.direction, plane.normal);
    if (std::fabs(denom) < 1e-6f)
        return Vector2::zero();
    float enter = Vector3::Dot(plane.origin - ray.origin, plane.normal) / denom;
    if (enter <= 0)
        return Vector2::zero();
    return Vector2(rect->InverseTransformPoint(ray.GetPoint(enter)));
}
} // namespace

bool EnemyPosTip::GetIntersection(const Vector3& lineAStart, const Vector3& lineAEnd, const Vector3& lineBStart,
                                  const Vector3& lineBEnd, Vector3& outPos)
{
    return PathCollect::FindIntersection(lineAStart, lineAEnd, lineBStart, lineBEnd, outPos);
}

bool EnemyPosTip::IsInsideLine(const Vector3& start, const Vector3& end, float x, float y)
{
    return PathCollect::IsInsideLine(start, end, x, y);
}

void EnemyPosTip::Init()
{
    _Rect = Ref<RectTransform>(dynamic_cast<RectTransform*>(transform()));
    auto* parent = dynamic_cast<RectTransform*>(transform()->parent());
    if (!parent)
        return;
    float w = parent->rect().width, h = parent->rect().height;
    _imgMinX = kMargin - w / 2;
    _imgMaxX = w / 2 - kMargin;
    _imgMinY = kMargin - h / 2;
    // Only an iPhone's notch would take more room at the top; the game runs on Android (and the
    // desktop build), where the top margin is the same as the others.
    _imgMaxY = h / 2 - kMargin;
}

void EnemyPosTip::Ease()
{
    RectTransform* r = _Rect.get();
    if (!r || !gameObject()->activeSelf())
        return;
    Vector2 at = r->anchoredPosition();
    if (Vector2::Distance(at, _anchorPos) < kJumpDistance)
        r->SetAnchoredPosition(Vector2::Lerp(at, _anchorPos, Time::deltaTime() * 8));
    else
        r->SetAnchoredPosition(_anchorPos);
}

bool EnemyPosTip::CheckEdge(const Vector3& v, const Vector2& a, const Vector2& b)
{
    Vector3 cross;
    if (!GetIntersection(Vector3(0.5f, 0.5f, 0), Vector3(v.x, v.y, 0), Vector3(a.x, a.y, 0), Vector3(b.x, b.y, 0),
                         cross))
        return false;
    TankGameManager* m = TankGameManager::Instance();
    Camera* ui = m ? m->uiCamera.get() : nullptr;
    auto* parent = ComponentCast<RectTransform>(transform()->parent());
    Vector2 p;
    if (ui && parent)
        p = LocalPointInRectangle(parent, ui->ViewportToScreenPoint(cross), ui);
    p.x = std::clamp(p.x, _imgMinX, std::max(_imgMinX, _imgMaxX));
    p.y = std::clamp(p.y, _imgMinY, std::max(_imgMinY, _imgMaxY));
    _anchorPos = p;
    if (RectTransform* r = _Rect.get())
        r->SetAnchoredPosition(Vector2(p.x >= 0 ? kSideX : -kSideX, 0));
    return true;
}

void EnemyPosTip::_Update()
{
    Ease();
    BaseActor* enemy = target.get();
    if (!enemy || enemy->IsDead)
    {
        gameObject()->SetActive(false);
        return;
    }
    if (!_Rect)
        Init();
    TankGameManager* m = TankGameManager::Instance();
    Camera* cam = m ? m->mainCamera.get() : nullptr;
    if (!cam)
        return;
    const Camera::ScreenMapping& view = ViewportMapping(cam);
    Vector3 v = view.Viewport(enemy->transform()->position());
    bool shown = false;
    for (int side = 0; side < 4 && !shown; ++side)
        shown = CheckEdge(v, _edges[2 * side], _edges[2 * side + 1]);
    gameObject()->SetActive(shown);
    if (!shown)
        return;
    if (Tank* hero = m->leader.get())
    {
        Vector3 h = view.Viewport(hero->transform()->position());
        Vector3 toEnemy(v.x - h.x, v.y - h.y, 0);
        if (toEnemy.sqrMagnitude() > 0)
            transform()->SetLocalRotation(Quaternion::FromToRotation(Vector3(-1, 0, 0), Vector3(h.x - v.x, h.y - v.y, 0)));
    }
    Ease();
}
