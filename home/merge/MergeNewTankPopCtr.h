#pragma once
// MergeNewTankPopCtr: the celebration of a merge level reached for the first time. Two pictures of
// the old level slide together, a star flashes, they turn into the new level, and the panel pops
// with the new tank as a 3D model and its stats. The model's renderers draw on the "UI" sorting
// layer just above the popup's canvas (on that layer too), so the model stands on the panel and the
// labels of the nested canvas above it (order + 2 and nearer) stay readable over it.
//
// HomeUICtr::ShowMergeNewTankPop creates it and sets CellVO (already at the new level) and
// OnClosed. During the home tutorial it also completes the merge step: no banner, the overlay is
// switched off while it opens, the merge step is marked done during the panel pop and the hand
// points at OK; on close OnClosed runs, then the use-tank step (HomeUICtr::GuideTankUse). Once both
// of those steps are done it leaves the overlay alone.
#include <functional>
#include <memory>

#include "core/data/models/MergeModel.h"
#include "core/widgets/common/ButtonEffect.h"
#include "core/widgets/visual/Particle2DQrix.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "home/shell/PopupHandOvers.h"

class TankInfoViewCtr;

class MergeNewTankPopCtr : public engine::Behaviour, public MergeNewTankHandOver
{
public:
    static constexpr const char* kTemplatePath = "UI/Home/MergeNewTankPop";
    static constexpr const char* kSound = "Audio/merge_new_level_tank";
    // Pictures wider than this after native sizing are shown at half size.
    static constexpr float kMaxImageWidth = 200;

    // Editor-set.
    engine::Ref<engine::Image> mask;
    engine::Ref<engine::Image> tankImg1;
    engine::Ref<engine::Image> tankImg2;
    engine::Ref<engine::Image> mergeLighting;
    engine::Ref<engine::Image> star;
    engine::Ref<engine::RectTransform> container;
    engine::Ref<ButtonEffect> btnOk;
    engine::Ref<ButtonEffect> btnClose;
    engine::Ref<TankInfoViewCtr> infoViewCtr;
    engine::Ref<engine::Transform> tankContainer;
    engine::Ref<Particle2DQrix> mergeParticle;

    // Set by the opener.
    MergeCellVO CellVO;
    std::function<void()> OnClosed;
    void TakeMergeNewTank(const MergeCellVO& cell, std::function<void()> onClosed) override
    {
        CellVO = cell;
        OnClosed = std::move(onClosed);
    }

    void OnClickClose();

    // "Tank" + id + "_" + level from the board's atlas; null without one.
    static std::shared_ptr<engine::Sprite> TankSprite(int tankId, int level);
    // Both pictures at native size, halved together when the first is wider than kMaxImageWidth.
    void SizeImages();

    bool buttonsLive() const { return _live; }
    bool bannerShown() const { return _banner; }
    engine::Transform* Model() const { return _model.get(); }

    template <class A> void Fields(A& a)
    {
        a("mask", mask);
        a("tankImg1", tankImg1);
        a("tankImg2", tankImg2);
        a("mergeLighting", mergeLighting);
        a("star", star);
        a("container", container);
        a("btnOk", btnOk);
        a("btnClose", btnClose);
        a("infoViewCtr", infoViewCtr);
        a("tankContainer", tankContainer);
        a("mergeParticle", mergeParticle);
    }

protected:
    void Start() override;

private:
    static engine::Routine OpenRoutine(engine::Ref<MergeNewTankPopCtr> self);
    static engine::Routine CloseAnim(engine::Ref<MergeNewTankPopCtr> self);
    void SetLive(bool on);
    void ShowModel();
    void SetImages(int level);

    engine::Ref<engine::Transform> _model;
    bool _live = false;
    bool _banner = false;
    bool _closing = false;
    // Opened while the tutorial's merge or use step was open: the overlay is its to use.
    bool _guide = false;
};
