#pragma once
// TurntableModel: the six sectors of a lucky-wheel spin. The table "turntable" splits into a free
// wheel (type FREE) and a video wheel (type VIDEO); rows of any other type are dropped. A spin
// holds first the skills the offer rules allow (up to three), then table rows up to six, all in a
// random order. A sector with skill set is won by taking that skill; any other adds its diamonds
// to the run's diamonds (the wheel popup does both).
//
// Created on the first GetInstance(), which loads the table in the device language.
#include <memory>
#include <vector>

#include "core/data/tables/TableLists.h"

class TurntableModel
{
public:
    using MyTurntableListVO = TurntableModelLists::MyTurntableListVO;

    // Sectors per wheel.
    static constexpr int COUNT = 6;

    static TurntableModel& GetInstance();
    // Forgets the instance; the next GetInstance() loads the table again (tests).
    static void ResetInstance();

    // The free wheel: up to three weighted skill offers for the current tank, then free rows.
    std::vector<TurntableVO> GetFrees();
    // The video wheel: up to three supply-station skills, then video rows.
    std::vector<TurntableVO> GetVideos();

    const std::vector<TurntableVO>& FreeTurns() const { return _freeTurns; }
    const std::vector<TurntableVO>& VideoTurns() const { return _videoTurns; }

    TurntableModel(const TurntableModel&) = delete;
    TurntableModel& operator=(const TurntableModel&) = delete;

private:
    TurntableModel();

    std::vector<TurntableVO> _freeTurns;
    std::vector<TurntableVO> _videoTurns;
};
