// treadline: the game's entry point.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace
{
struct Options
{
    bool headless = false;
    int frames = -1;
    float seconds = -1;
    std::string dataDir;
    long seed = -1;
};

bool ParseArgs(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i)
    {
        std::string a = argv[i];
        auto next = [&](const char* what) -> const char* {
            if (i + 1 >= argc)
            {
                std::fprintf(stderr, "treadline: %s needs a value\n", what);
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--headless")
            o.headless = true;
        else if (a == "--no-render")
            ;
        else if (a == "--frames")
        {
            const char* v = next("--frames");
            if (!v)
                return false;
            o.frames = std::atoi(v);
        }
        else if (a == "--seconds")
        {
            const char* v = next("--seconds");
            if (!v)
                return false;
            o.seconds = static_cast<float>(std::atof(v));
        }
        else if (a == "--data-dir")
        {
            const char* v = next("--data-dir");
            if (!v)
                return false;
            o.dataDir = v;
        }
        else if (a == "--seed")
        {
            const char* v = next("--seed");
            if (!v)
                return false;
            o.seed = std::atol(v);
        }
        else
        {
            std::fprintf(stderr, "treadline: unknown option %s\n", a.c_str());
            return false;
        }
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    Options opt;
    if (!ParseArgs(argc, argv, opt))
        return 2;
    if (!opt.dataDir.empty())
        engine::Application::SetPersistentDataPath(opt.dataDir);
    if (opt.seed >= 0)
        engine::Random::InitState(static_cast<uint32_t>(opt.seed));
    engine::Application::SetHeadless(opt.headless);

    engine::App app;
    const float dt = 1.0f / 60.0f;
    int frames = opt.frames;
    if (frames < 0 && opt.seconds >= 0)
        frames = static_cast<int>(opt.seconds / dt + 0.5f);
    if (frames < 0)
        frames = opt.headless ? 60 : 60;
    for (int i = 0; i < frames && !engine::App::QuitRequested(); ++i)
        app.Step(dt);
    return 0;
}
