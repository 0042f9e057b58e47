#pragma once
// QPXShotScreen: saves the screen as a PNG named by the Unix time in seconds, in the folder above the
// game's assets folder (the assets path without its last 6 characters, "assets").
#include <cstdint>
#include <filesystem>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class QPXShotScreen : public engine::Behaviour
{
public:
    // The main camera's picture only (no overlay UI), at the end of this frame.
    void ShotScreen();
    // The whole frame as shown, UI included.
    void ShotScreenUI();

    // Where a shot taken at that stamp goes.
    static std::filesystem::path ShotPath(int64_t unixSeconds);
    // The file the last finished capture wrote (empty until one did).
    const std::filesystem::path& lastShot() const { return lastShot_; }

private:
    static engine::Routine Capture(QPXShotScreen* self, bool withUI);
    std::filesystem::path lastShot_;
};
