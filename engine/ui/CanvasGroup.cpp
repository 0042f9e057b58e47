#include "engine/ui/CanvasGroup.h"

#include "engine/math/Mathf.h"

namespace engine
{
void CanvasGroup::SetAlpha(float a)
{
    alpha_ = Mathf::Clamp01(a);
}
} // namespace engine
