#include "core/widgets/common/PanelPop.h"

#include "engine/tween/TransformTweens.h"

using namespace engine;

Sequence PanelPop::Play(RectTransform* panel, bool unscaled)
{
    if (!panel)
        return {};
    Sequence pop = Sequence::Create();
    pop.Append(TweenScale(panel, 0.0f, 0.1f));
    pop.Append(TweenScale(panel, 1.05f, 0.15f));
    pop.Append(TweenScale(panel, 0.92f, 0.15f));
    pop.Append(TweenScale(panel, 1.0f, 0.15f));
    pop.SetTarget(panel);
    pop.Unscaled(unscaled);
    return pop;
}
