#pragma once
// Engine-internal: the SDL window and its GL context (ES 3.0 first, GL 3.3 core second).
#include <string>

#include "engine/render/Graphics.h"

struct SDL_Window;

namespace engine
{
class Display
{
public:
    // False (reason in error) when no window or no context could be had.
    bool Open(const GraphicsConfig& config, std::string& error);
    void Close();
    bool isOpen() const { return window_ != nullptr; }
    bool isES() const { return es_; }
    bool offscreen() const { return offscreen_; }

    // The context is current on one thread at a time: the one that opened it, until it lets go
    // and another takes it.
    void ReleaseContext();
    // False when the context could not be made current on this thread.
    bool TakeContext();

    void DrawableSize(int& w, int& h) const;
    void Swap();
    void SetSwapInterval(int interval);
    void Resize(int w, int h, bool fullscreen);
    void SetTitle(const std::string& title);
    float Dpi() const;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool es_ = true;
    bool offscreen_ = false;
    bool ownsVideo_ = false;
};
} // namespace engine
