#pragma once
// The game's command line:
//   treadline [--headless] [--frames N | --seconds S] [--screenshot PATH] [--scene NAME] [--lang zh|en]
//             [--data-dir DIR] [--seed N] [--script FILE] [--platform android|desktop] [--debug] [--size WxH]
//             [--no-render]
// Parsing never exits: a bad line gives false and one message for stderr (the caller exits with 2).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine
{
struct LaunchOptions
{
    bool headless = false;
    bool noRender = false;
    std::optional<int> frames;
    std::optional<double> seconds;
    std::string screenshot;
    std::string scene;
    std::string lang; // "zh", "en" or empty (from the locale)
    std::string dataDir;
    std::optional<uint32_t> seed;
    std::string script;   // the automation script to run instead of --frames / --seconds
    std::string platform; // "android", "desktop" or empty (android)
    bool debug = false;
    int width = 450; // the default window is portrait
    int height = 800;
    bool sizeGiven = false;
    bool help = false;

    // What the last ParseCommandLine call accepted (other modules read --debug and --platform here).
    static const LaunchOptions& Current();
};

bool ParseCommandLine(const std::vector<std::string>& args, LaunchOptions& out, std::string& error);
bool ParseCommandLine(int argc, const char* const* argv, LaunchOptions& out, std::string& error);
// The usage text printed for --help and after an error.
const char* CommandLineUsage();

// Sets the Application's language, platform, data folder, headless flag and the random seed from
// the options.
void ApplyLaunchOptions(const LaunchOptions& options);
} // namespace engine
