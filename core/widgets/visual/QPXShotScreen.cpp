/*
 * Saves screenshots through one coroutine that both public methods start. It waits for the end of
 * the frame, fixes the file name from the clock, then either captures the main camera or reads
 * back the whole frame.
 */
#include "core/widgets/visual/QPXShotScreen.h"

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture2D.h"

using namespace engine;

REGISTER_COMPONENT(QPXShotScreen);

std::filesystem::path QPXShotScreen::ShotPath(int64_t unixSeconds)
{
    std::string folder = Application::assetsPath().string();
    // Trailing slashes go first, so that the six characters cut next are the folder name:
    // "/g/demo/assets/" ends as "/g/demo/". A path of six characters or fewer becomes ".".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    folder.resize(folder.size() > 6 ? folder.size() - 6 : 0);
    const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
    return dir / (std::to_string(unixSeconds) + ".png");
}

void QPXShotScreen::ShotScreen()
{
    StartCoroutine(Capture(this, false));
}

void QPXShotScreen::ShotScreenUI()
{
    StartCoroutine(Capture(this, true));
}

Routine QPXShotScreen::Capture(QPXShotScreen* self, bool withUI)
{
    // The component can be destroyed during the waits below, so it is held by a Ref and tested
    // before lastShot_ is written.
    Ref<QPXShotScreen> owner(self);
    co_await EndOfFrame();
    const std::filesystem::path path = ShotPath(Clock::NowSeconds());
    bool written = false;
    if (!withUI)
    {
        Camera* cam = Camera::main();
        if (!cam)
            Debug::LogWarning("QPXShotScreen: no main camera, nothing captured");
        else
            written = ScreenCapture::CaptureCamera(*cam, path);
    }
    else
    {
        // Reading and writing are spread over separate frames; the path keeps the time stamp taken
        // before them.
        co_await EndOfFrame();
        int w = 0, h = 0;
        std::vector<Color32> pixels;
        const bool read = Graphics::ReadPixels(w, h, pixels);
        co_await EndOfFrame();
        if (!read)
            Debug::LogWarning("QPXShotScreen: no frame to read, nothing captured");
        else
            written = WritePNG(path, w, h, pixels);
    }
    if (written && owner)
        owner->lastShot_ = path;
}
