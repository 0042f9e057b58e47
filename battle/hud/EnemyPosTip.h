#pragma once
// EnemyPosTip: the arrow at the edge of the screen that points toward an attackable enemy off
// screen. Every such enemy gets one at its first frame; the enemy's late step calls _Update every
// frame, also while the arrow is hidden. The arrow shows where the line from the screen centre to
// the enemy leaves a frame 0.05 of the screen outside the viewport (an enemy inside that frame has
// no arrow), kept 15 UI units inside its parent's edges, its right side
// pointing from the hero toward the enemy.
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/RectTransform.h"

class BaseActor;

class EnemyPosTip : public engine::Behaviour
{
public:
    // The frame around the viewport, in viewport units.
    static constexpr float _min = -0.05f;
    static constexpr float _max = 1.05f;

    engine::Ref<BaseActor> target;

    void _Update();
    void Init();
    // Whether the line from the viewport centre to v leaves the frame through the side a-b; if so
    // the arrow's place on that side becomes its goal.
    bool CheckEdge(const engine::Vector3& v, const engine::Vector2& a, const engine::Vector2& b);
    static bool GetIntersection(const engine::Vector3& lineAStart, const engine::Vector3& lineAEnd,
                                const engine::Vector3& lineBStart, const engine::Vector3& lineBEnd,
                                engine::Vector3& outPos);
    static bool IsInsideLine(const engine::Vector3& start, const engine::Vector3& end, float x, float y);

    const engine::Vector2& AnchorPos() const { return _anchorPos; }
    float ImgMinX() const { return _imgMinX; }
    float ImgMaxX() const { return _imgMaxX; }
    float ImgMinY() const { return _imgMinY; }
    float ImgMaxY() const { return _imgMaxY; }

    template <class A> void Fields(A& a) { a("target", target); }

private:
    // Moves the shown arrow toward its goal: eased when near, at once when 250 or more away.
    void Ease();

    engine::Ref<engine::RectTransform> _Rect;
    float _imgMinX = 0;
    float _imgMaxX = 0;
    float _imgMinY = 0;
    float _imgMaxY = 0;
    engine::Vector2 _anchorPos{10000, 10000};
    // The frame's sides as point pairs: left, bottom, top, right.
    static constexpr engine::Vector2 _edges[8] = {{_min, _min}, {_min, _max}, {_min, _min}, {_max, _min},
                                                  {_min, _max}, {_max, _max}, {_max, _min}, {_max, _max}};
};
