#pragma once
// OpenBoxPopCtr: one reward box opened on screen. The animated box of its kind opens, its rewards
// come out into a grid one by one, and the box is paid exactly once: plainly (x1, the late collect
// text) or doubled after a rewarded video (x2). The merge board's red box, the chapters' pass boxes
// and the store's box offers open it through HomeUICtr::ShowOpenBox, which sets the inputs below
// before the first frame; the popup then runs by itself and destroys itself after paying.
//
// Rewards are the texts of MapRewardVO::type: "金币" coins, "钻石" diamonds, "碎片" fragments
// (type_id = fragment id). Any other kind (a tank) is shown with the item template's defaults and
// not paid.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data/tables/MapRows.h"
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "home/shell/PopupHandOvers.h"

struct MapVO;

class OpenBoxPopCtr : public engine::Behaviour, public OpenBoxHandOver
{
public:
    // The four box kinds; each names its animated box template under kBoxPath.
    static constexpr const char* BAI = "baibox";
    static constexpr const char* HONG = "hongbox";
    static constexpr const char* JIN = "jinbox";
    static constexpr const char* LV = "lvbox";
    static constexpr const char* kTemplatePath = "UI/Home/OpenBoxPop";
    static constexpr const char* kBoxPath = "UI/OpenBox/";
    // The grid: three columns, items 0.2 s apart.
    static constexpr int kColumns = 3;
    static constexpr float kColumnStep = 225;
    static constexpr float kRowStep = 260.1f;
    static constexpr float kRevealStep = 0.2f;

    // Editor-set.
    std::shared_ptr<engine::SpriteAtlas> fragIcons;
    engine::Ref<engine::Image> mask;
    engine::Ref<engine::GameObject> block;
    engine::Ref<engine::Text> txtTitle;
    engine::Ref<engine::Text> btnCollect;
    engine::Ref<engine::Image> btnVideo;
    engine::Ref<engine::RectTransform> listContainer;
    engine::Ref<engine::RectTransform> itemPrefab;
    engine::Ref<engine::RectTransform> openBox;

    // Set by the opener before the first frame. mapVO only says whether this is a chapter's box.
    MapVO* mapVO = nullptr;
    MapBoxVO* boxVO = nullptr;
    // The box's rewards in table order, copied (the opener skipped the missing ones).
    std::vector<MapRewardVO> Rewards;
    std::string OpenBoxType = BAI;
    std::string EventBoxType;
    std::function<void()> OnCollected;

    void TakeOpenBox(MapVO* map, MapBoxVO* box, std::vector<MapRewardVO> rewards, const std::string& boxType,
                     const std::string& evtType, std::function<void()> onCollected) override
    {
        mapVO = map;
        boxVO = box;
        Rewards = std::move(rewards);
        OpenBoxType = boxType;
        EventBoxType = evtType;
        OnCollected = std::move(onCollected);
    }

    // Where reward i sits in the list container.
    static engine::Vector2 GridPosition(int i);
    // The title's key for a box kind; empty for a kind the template's title stays for.
    static std::string TitleKey(const std::string& boxType);

    void OnClickClose();
    void OnClickVideo();
    // Pays every reward rate times, saves the received flag, then calls OnCollected.
    void Collect(int rate);
    void InitList();
    void ShowList();

    bool paid() const { return _paid; }
    // The collect text takes touches (2 s after the video button).
    bool collectLive() const;
    engine::Animator* boxAnim() const { return _boxAnim.get(); }

    template <class A> void Fields(A& a)
    {
        a("fragIcons", fragIcons);
        a("mask", mask);
        a("block", block);
        a("txtTitle", txtTitle);
        a("btnCollect", btnCollect);
        a("btnVideo", btnVideo);
        a("listContainer", listContainer);
        a("itemPrefab", itemPrefab);
        a("openBox", openBox);
    }

protected:
    void Start() override;

private:
    static engine::Routine OpenRoutine(engine::Ref<OpenBoxPopCtr> self);
    static engine::Routine CloseAnim(engine::Ref<OpenBoxPopCtr> self);
    void StartClose();
    std::shared_ptr<engine::Sprite> Icon(const std::string& name) const;

    engine::Ref<engine::Animator> _boxAnim;
    bool _paid = false;
};
