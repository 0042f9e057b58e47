#pragma once
// ParabolaPath: the ballistic arc of a lobbed shot. Uniform horizontal motion from start to end and
// free fall in y from the launch velocity, rising `height` above the higher end; the arc lands on
// `end` exactly at `totalTime`.
#include "engine/math/Vector3.h"

class ParabolaPath
{
public:
    ParabolaPath() = default;
    ParabolaPath(const engine::Vector3& start, const engine::Vector3& end, float height, float gravity);

    // gravity is negative (downwards). Resets the time to 0 and the position to start.
    void Init(const engine::Vector3& start, const engine::Vector3& end, float height, float gravity);

    // start for t <= 0, end for t >= totalTime, the arc between.
    engine::Vector3 GetPosition(float time) const;

    float time() const { return m_time; }
    // Clamped to [0, totalTime] when isClampStartEnd; moves the position along.
    void SetTime(float value);
    const engine::Vector3& position() const { return m_position; }
    float totalTime() const { return m_totalTime; }

    bool isClampStartEnd = false;

    engine::Vector3 m_start;
    engine::Vector3 m_end;
    float m_height = 0;
    float m_gravity = 0;
    float m_upTime = 0;
    float m_downTime = 0;
    float m_totalTime = 0;
    engine::Vector3 m_velocityStart;
    engine::Vector3 m_position;
    float m_time = 0;
};
