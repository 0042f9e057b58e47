/*
 * Opens one SDL window with a GL context, and guards the later calls by whether that window and
 * context exist. Open first closes what was open, settles the video driver, then tries an ES 3.0
 * and after it a 3.3 core context, with a fresh window for each. Close gives everything back in
 * reverse order, stopping SDL video only if Open started it. The context can pass between threads
 * through ReleaseContext on the old thread followed by TakeContext on the new one.
 */
#include "engine/render/Display.h"

#include <SDL2/SDL.h>

#include "engine/core/Debug.h"

namespace engine
{
namespace
{
// SDL reads these attributes when it creates the window and the context, so this has to run before
// SDL_CreateWindow on each attempt.
void AskForContext(bool es)
{
    SDL_GL_ResetAttributes();
    if (es)
    {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    }
    else
    {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    // We draw into our own frame buffer: the window's needs neither depth nor samples.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}
} // namespace

bool Display::Open(const GraphicsConfig& config, std::string& error)
{
    Close();
    offscreen_ = config.mode == GraphicsMode::Offscreen;
    // SDL picks its driver when video starts, so a running driver other than "offscreen" has to
    // stop before the hint below can take effect.
    if (SDL_WasInit(SDL_INIT_VIDEO) && offscreen_)
    {
        const char* current = SDL_GetCurrentVideoDriver();
        if (!current || std::string(current) != "offscreen")
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // Video that is already running is used as it is; ownsVideo_ then stays false and Close leaves
    // it running.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
    {
        // Headless is offscreen whatever the environment asks for; a window takes SDL's usual choice.
        if (offscreen_)
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        else
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            error = std::string("SDL video: ") + SDL_GetError();
            return false;
        }
        ownsVideo_ = true;
    }
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (offscreen_)
        flags |= SDL_WINDOW_HIDDEN;
    else if (config.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    // error keeps the latest failure and is not cleared when the second attempt succeeds, so
    // callers must go by the return value.
    for (bool es : {true, false})
    {
        AskForContext(es);
        window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   config.width, config.height, flags);
        if (!window_)
        {
            error = std::string("SDL window: ") + SDL_GetError();
            continue;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (context_)
        {
            es_ = es;
            SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
            return true;
        }
        error = std::string(es ? "GL ES 3.0 context: " : "GL 3.3 core context: ") + SDL_GetError();
        // The window was created with the attributes of the failed attempt, so the next one needs
        // a new window.
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    Close();
    return false;
}

void Display::Close()
{
    // The context goes before its window, and both before the video subsystem they depend on.
    if (context_)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_)
        SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    if (ownsVideo_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ownsVideo_ = false;
}

void Display::ReleaseContext()
{
    // context_ keeps its value, which is what lets another thread bind it later.
    if (window_ && context_)
        SDL_GL_MakeCurrent(window_, nullptr);
}

bool Display::TakeContext()
{
    if (!window_ || !context_)
        return false;
    return SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) == 0;
}

void Display::DrawableSize(int& w, int& h) const
{
    w = h = 0;
    if (window_)
        SDL_GL_GetDrawableSize(window_, &w, &h);
}

void Display::Swap()
{
    if (window_)
        SDL_GL_SwapWindow(window_);
}

void Display::SetSwapInterval(int interval)
{
    // The interval applies to the context current on the calling thread. A refused 0 passes
    // silently; other refused values are logged.
    if (context_ && SDL_GL_SetSwapInterval(interval) != 0 && interval != 0)
        Debug::LogWarning(std::string("Vertical sync not available: ") + SDL_GetError());
}

void Display::Resize(int w, int h, bool fullscreen)
{
    if (!window_)
        return;
    // Desktop full screen keeps the desktop's resolution, so w and h count only for a windowed
    // display, and full screen is left before they are applied.
    SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullscreen)
        SDL_SetWindowSize(window_, w, h);
}

void Display::SetTitle(const std::string& title)
{
    if (window_)
        SDL_SetWindowTitle(window_, title.c_str());
}

// Zero means unknown: no window, offscreen mode, or a failed SDL query.
float Display::Dpi() const
{
    float ddpi = 0;
    if (window_ && !offscreen_ &&
        SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &ddpi, nullptr, nullptr) == 0)
        return ddpi;
    return 0;
}
} // namespace engine
