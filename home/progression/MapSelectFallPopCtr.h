#pragma once
// MapSelectFallPopCtr: what a chapter can drop and which enemies it holds. A grid of cells (the
// diamonds, the coins, then every fragment the chapter drops, in fragment-table order, four to a
// row) over a scrolling list of the chapter's enemy introductions. It only reads tables.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

struct MapVO;

class MapSelectFallPopCtr : public engine::Behaviour
{
public:
    static constexpr const char* kTemplatePath = "UI/Home/MapSelectFallPop";
    static constexpr const char* kCloseButton = "BtnClose";
    static constexpr int kColumns = 4;
    static constexpr float kCellX0 = -10;
    static constexpr float kCellWidth = 140;
    static constexpr float kCellHeight = 190;
    static constexpr float kEnemyRowHeight = 150;
    static constexpr float kEnemyListMargin = 20;
    static constexpr int kEnFontSize = 28;
    // Introductions this short leave room: name and text move down to centre the row.
    static constexpr int kShortIntro = 14;
    static constexpr float kShortNameDrop = 10;
    static constexpr float kShortIntroDrop = 15;

    // Editor-set.
    std::shared_ptr<engine::SpriteAtlas> fragIcons;
    std::shared_ptr<engine::SpriteAtlas> enemyIcons;
    engine::Ref<engine::Image> mask;
    engine::Ref<engine::RectTransform> container;
    engine::Ref<engine::RectTransform> listContainer;
    engine::Ref<engine::RectTransform> itemPrefab;
    engine::Ref<engine::ScrollRect> enemyScrollView;
    engine::Ref<engine::RectTransform> enemyPrefab;

    // Set by the opener before the first frame.
    MapVO* mapVO = nullptr;

    // Anchored position of grid cell p.
    static engine::Vector2 CellPosition(int p);
    // Code points of a UTF-8 text (what "14 characters" counts).
    static int CharacterCount(const std::string& utf8);

    void InitList();
    void InitEnemyList();
    void Close();

    bool isClosing() const { return _closing; }

    template <class A> void Fields(A& a)
    {
        a("fragIcons", fragIcons);
        a("enemyIcons", enemyIcons);
        a("mask", mask);
        a("container", container);
        a("listContainer", listContainer);
        a("itemPrefab", itemPrefab);
        a("enemyScrollView", enemyScrollView);
        a("enemyPrefab", enemyPrefab);
    }

protected:
    void Start() override;

private:
    static engine::Routine OpenRoutine(engine::Ref<MapSelectFallPopCtr> self);
    static engine::Routine CloseAnim(engine::Ref<MapSelectFallPopCtr> self);

    bool _closing = false;
};
