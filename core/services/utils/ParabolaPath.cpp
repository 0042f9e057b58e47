#include "core/services/utils/ParabolaPath.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"

using engine::Vector3;

ParabolaPath::ParabolaPath(const Vector3& start, const Vector3& end, float height, float gravity)
{
    Init(start, end, height, gravity);
}

void ParabolaPath::Init(const Vector3& start, const Vector3& end, float height, float gravity)
{
    m_start = start;
    m_end = end;
    m_height = height;
    m_gravity = gravity;
    m_upTime = m_downTime = m_totalTime = 0;
    m_velocityStart = Vector3::zero();

    if (!(gravity < 0) || !std::isfinite(gravity))
    {
        // Without a downward pull there is no arc: the shot sits at start and lands at once.
        engine::Debug::LogWarning("ParabolaPath: gravity must be negative, got " + std::to_string(gravity));
    }
    else
    {
        float apexY = std::max(start.y, end.y) + height;
        // A negative height can put the apex below an end; such an arc has no rise there.
        m_upTime = std::sqrt(std::max(0.0f, (-2.0f / gravity) * (apexY - start.y)));
        m_downTime = std::sqrt(std::max(0.0f, (-2.0f / gravity) * (apexY - end.y)));
        m_totalTime = m_upTime + m_downTime;
        if (m_totalTime > 0)
            m_velocityStart = Vector3((end.x - start.x) / m_totalTime, -gravity * m_upTime,
                                      (end.z - start.z) / m_totalTime);
    }

    m_time = 0;
    m_position = start;
}

Vector3 ParabolaPath::GetPosition(float t) const
{
    if (t <= 0)
        return m_start;
    if (t >= m_totalTime)
        return m_end;
    return m_start + m_velocityStart * t + Vector3(0, 0.5f * m_gravity * t * t, 0);
}

void ParabolaPath::SetTime(float value)
{
    if (isClampStartEnd)
        value = std::clamp(value, 0.0f, m_totalTime);
    m_time = value;
    m_position = GetPosition(value);
}
