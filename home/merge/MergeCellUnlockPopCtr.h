#pragma once
// MergeCellUnlockPopCtr: the offer to open one locked cell of the merge board for 200 diamonds or a
// rewarded video. The cell (through HomeUICtr::ShowCellUnlockPop) creates it, sets CellIndex and
// Callback; Callback(paid) runs once the popup has closed, and the cell then plays its unlock.
//
// Paying opens the cell's record at once: the diamonds, the open cell and the saved board are
// written in one flush at the tap, so a game killed during the closing animation has lost nothing
// and the cell is open when it starts again. The cell's own unlock after the close repeats the
// record change harmlessly.
#include <functional>

#include "core/widgets/common/ButtonEffect.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "home/shell/PopupHandOvers.h"

class MergeCellUnlockPopCtr : public engine::Behaviour, public CellUnlockHandOver
{
public:
    static constexpr const char* kTemplatePath = "UI/Home/MergeCellUnlockPop";
    static constexpr int kPrice = 200;

    // Editor-set.
    engine::Ref<engine::Image> mask;
    engine::Ref<engine::RectTransform> container;
    engine::Ref<engine::GameObject> block;
    engine::Ref<ButtonEffect> btnDiamond;
    engine::Ref<ButtonEffect> btnVideo;
    engine::Ref<ButtonEffect> btnClose;

    // Set by the opener: the board cell offered (-1: none) and who hears the outcome.
    int CellIndex = -1;
    std::function<void(bool)> Callback;
    void TakeCellUnlock(int cellIndex, std::function<void(bool)> callback) override
    {
        CellIndex = cellIndex;
        Callback = std::move(callback);
    }

    void OnClickDimaond();
    void OnClickVideo();
    void OnClickClose();

    bool flag() const { return _flag; }
    bool closing() const { return _closing; }

    template <class A> void Fields(A& a)
    {
        a("mask", mask);
        a("container", container);
        a("block", block);
        a("btnDiamond", btnDiamond);
        a("btnVideo", btnVideo);
        a("btnClose", btnClose);
    }

protected:
    void Start() override;

private:
    static engine::Routine OpenRoutine(engine::Ref<MergeCellUnlockPopCtr> self);
    static engine::Routine Close(engine::Ref<MergeCellUnlockPopCtr> self);
    void StartClose();
    // The offered cell's record opened and the board saved, without a flush of its own.
    void OpenRecord();

    bool _flag = false;
    bool _closing = false;
};
