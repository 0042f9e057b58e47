#pragma once
// MultiLifeProgressBar: a life bar whose ratio is split over two or three stacked fills that empty
// one after another, the first (target) on top and emptying first. Three layers split at 0.666 and
// 0.333 (not exact thirds), two at 0.5. A fill is shown only while its share is not used up, and is
// switched on or off only when that has to change.
#include "battle/hud/LifeProgressBar.h"

class MultiLifeProgressBar : public LifeProgressBar
{
public:
    // The second and third fills (target is the first, the top layer).
    engine::Ref<engine::RectTransform> target2;
    engine::Ref<engine::RectTransform> target3;

    void TweeenProgress(float pro, float value) override;
    void InitProgress(float pro, float value) override;
    void InitProgress(float pro, float value, float maxValue) override;

    // 3 with target3, 2 with only target2, else 1.
    int Layers() const;
    // The ratio of the fill of the given layer (0 = target) at the bar's ratio pro.
    float LayerRatio(int layer, float pro) const;
    // Whether that fill shows at pro.
    bool LayerShown(int layer, float pro) const;
    float CalWidthByPro(int layer, float pro) const;

    template <class A> void Fields(A& a)
    {
        LifeProgressBar::Fields(a);
        a("target2", target2);
        a("target3", target3);
    }

private:
    engine::RectTransform* Fill(int layer) const;
    void Show(int layer, float pro);
};
