#pragma once
// StorePopCtr: the offers store, a full-screen panel with one offer cell per row of the store table.
// It opens and closes through a fade to white, and hides the screens behind it while open
// (HomeBaseFullPop). Opened by HomeUICtr::ShowStorePop; it destroys itself when closed.
#include <memory>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "home/shell/HomeBaseFullPop.h"

class TankStoreBoxItemCtr;

class StorePopCtr : public HomeBaseFullPop
{
public:
    static constexpr const char* kTemplatePath = "UI/Home/StorePop";
    static constexpr const char* kShowEvent = "view_show_store";
    static constexpr float kFade = 0.15f;
    static constexpr float kNotchBack = 50;
    static constexpr float kNotchTop = 60;
    static constexpr float kWideRow = 780;
    static constexpr float kWideShift = 30;

    // Editor-set.
    std::shared_ptr<engine::SpriteAtlas> commAtlas;
    engine::Ref<engine::Image> mask;
    engine::Ref<engine::Image> block;
    engine::Ref<engine::RectTransform> container;
    engine::Ref<engine::Image> btnBack;
    std::vector<engine::Ref<TankStoreBoxItemCtr>> itemCtrs;

    // Binds offer row i to cell i; rows beyond the cells are logged and left out, cells beyond the
    // rows are hidden.
    void Init();
    void OnClickClose();

    bool isOpen() const { return _open; }
    bool isClosing() const { return _closing; }

    template <class A> void Fields(A& a)
    {
        a("commAtlas", commAtlas);
        a("mask", mask);
        a("block", block);
        a("container", container);
        a("btnBack", btnBack);
        a("itemCtrs", itemCtrs);
    }

protected:
    void Start() override;

private:
    static engine::Routine OpenRoutine(engine::Ref<StorePopCtr> self);
    static engine::Routine CloseRoutine(engine::Ref<StorePopCtr> self);
    void FitScreen();

    bool _open = false;
    bool _closing = false;
};
