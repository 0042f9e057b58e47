/*
 * Turns the program's arguments into launch options and pushes those options into the engine's
 * global settings. Parsing fills a local set of options and checks it as a whole; only a complete
 * success reaches the caller and the process-wide copy that LaunchOptions::Current hands out.
 * Applying is a separate step that works on the options it is given, not on the stored copy, so
 * the caller must run it after a successful parse.
 */
#include "engine/app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/Application.h"
#include "engine/core/Time.h"

namespace engine
{
namespace
{
// The static inside the function is built on first use, so a read before any parse finds the
// defaults.
LaunchOptions& CurrentOptions()
{
    static LaunchOptions o;
    return o;
}

// The whole text must be the number: for "12x" from_chars stops at the x, p is not the end, and
// the result is false. Leading spaces and a plus sign fail too. out may already hold the parsed
// number when the range check fails, so use it only on true.
bool ParseInt(const std::string& s, long long lo, long long hi, long long& out)
{
    if (s.empty())
        return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= lo && out <= hi;
}

// strtod also reads "inf" and "nan", which isfinite turns away; comparing end with the end of the
// text refuses trailing characters, as in "5s".
bool ParseSeconds(const std::string& s, double& out)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out) && out >= 0;
}

// "1280x720" splits at index 4 into 1280 and 720. A second x stays in the right half, where
// ParseInt refuses it, and a missing side is an empty text, refused as well. w and h are written
// only when both halves pass.
bool ParseSize(const std::string& s, int& w, int& h)
{
    auto x = s.find_first_of("xX");
    if (x == std::string::npos)
        return false;
    long long a = 0, b = 0;
    if (!ParseInt(s.substr(0, x), 1, 16384, a) || !ParseInt(s.substr(x + 1), 1, 16384, b))
        return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}
} // namespace

const LaunchOptions& LaunchOptions::Current()
{
    return CurrentOptions();
}

const char* CommandLineUsage()
{
    return "usage: treadline [--headless] [--frames N | --seconds S] [--screenshot PATH] [--scene NAME]\n"
           "                 [--lang zh|en] [--data-dir DIR] [--seed N] [--script FILE]\n"
           "                 [--platform android|desktop] [--debug] [--size WxH] [--no-render]\n";
}

bool ParseCommandLine(const std::vector<std::string>& args, LaunchOptions& out, std::string& error)
{
    // Every early return drops this local, so a failed parse leaves out and the stored options as
    // they were. An option given twice keeps its last value.
    LaunchOptions o;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        // Options with a value take the next argument.
        auto value = [&](std::string& v)
        {
            // A following "--" word counts as the next option, so "--lang --debug" reports a
            // missing value. A single dash passes: "--seed -5" gets as far as ParseInt and fails
            // its range.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
            {
                error = a + " needs a value";
                return false;
            }
            // Moves the loop's own index, so the loop's ++i then lands on the next option: with
            // "--scene Menu --debug", i goes from 0 to 1 here and to 2 there.
            v = args[++i];
            // An empty folder or path would silently mean the default one.
            if (v.empty())
            {
                error = a + " needs a value, not an empty text";
                return false;
            }
            return true;
        };
        std::string v;
        // Plain switches only set a field. --help does not end the parse, so a bad option after it
        // still fails.
        if (a == "--headless")
            o.headless = true;
        else if (a == "--no-render")
            o.noRender = true;
        else if (a == "--debug")
            o.debug = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--frames")
        {
            long long n = 0;
            if (!value(v))
                return false;
            // The upper limit fits an int, which keeps the cast below exact.
            if (!ParseInt(v, 0, 100000000, n))
            {
                error = "--frames wants a whole number of frames (0 or more), not '" + v + "'";
                return false;
            }
            o.frames = static_cast<int>(n);
        }
        else if (a == "--seconds")
        {
            double s = 0;
            if (!value(v))
                return false;
            // ParseSeconds has no upper bound of its own, so the cap is here.
            if (!ParseSeconds(v, s) || s > 1e7)
            {
                error = "--seconds wants a number of seconds (0 or more), not '" + v + "'";
                return false;
            }
            o.seconds = s;
        }
        else if (a == "--screenshot")
        {
            if (!value(v))
                return false;
            o.screenshot = v;
        }
        else if (a == "--scene")
        {
            if (!value(v))
                return false;
            o.scene = v;
        }
        else if (a == "--lang")
        {
            if (!value(v))
                return false;
            if (v != "zh" && v != "en")
            {
                error = "--lang is zh or en, not '" + v + "'";
                return false;
            }
            o.lang = v;
        }
        else if (a == "--data-dir")
        {
            if (!value(v))
                return false;
            o.dataDir = v;
        }
        else if (a == "--seed")
        {
            long long n = 0;
            if (!value(v))
                return false;
            if (!ParseInt(v, 0, 4294967295LL, n))
            {
                error = "--seed wants a whole number from 0 to 4294967295, not '" + v + "'";
                return false;
            }
            o.seed = static_cast<uint32_t>(n);
        }
        else if (a == "--platform")
        {
            if (!value(v))
                return false;
            if (v != "android" && v != "desktop")
            {
                error = "--platform is android or desktop, not '" + v + "'";
                return false;
            }
            o.platform = v;
        }
        else if (a == "--size")
        {
            if (!value(v))
                return false;
            if (!ParseSize(v, o.width, o.height))
            {
                error = "--size wants WIDTHxHEIGHT in pixels (1 to 16384 each), not '" + v + "'";
                return false;
            }
            o.sizeGiven = true;
        }
        else if (a == "--script")
        {
            if (!value(v))
                return false;
            o.script = v;
        }
        else
        {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    // Checked after the loop so that the order of the options does not matter.
    if (o.frames && o.seconds)
    {
        error = "--frames and --seconds cannot be used together";
        return false;
    }
    if (!o.script.empty() && (o.frames || o.seconds))
    {
        error = "--script runs its own frames: it cannot be used with --frames or --seconds";
        return false;
    }
    out = o;
    CurrentOptions() = o;
    return true;
}

// Skips argv[0], the program's name; with no further arguments the parse succeeds with the
// defaults.
bool ParseCommandLine(int argc, const char* const* argv, LaunchOptions& out, std::string& error)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return ParseCommandLine(args, out, error);
}

void ApplyLaunchOptions(const LaunchOptions& o)
{
    if (o.lang == "zh")
        Application::SetSystemLanguage(SystemLanguage::ChineseSimplified);
    else if (o.lang == "en")
        Application::SetSystemLanguage(SystemLanguage::English);
    else
        Application::SetSystemLanguage(Application::LanguageFromLocale());
    // Any value but "desktop", an unset one included, selects Android.
    Application::SetPlatform(o.platform == "desktop" ? RuntimePlatform::LinuxPlayer
                                                     : RuntimePlatform::Android);
    if (!o.dataDir.empty())
        Application::SetPersistentDataPath(o.dataDir);
    Application::SetHeadless(o.headless);
    // Tests whether a seed was given, not its value: "--seed 0" seeds the generator too.
    if (o.seed)
        Random::InitState(*o.seed);
    // Fills in 60 only when no positive rate is set yet, so a rate chosen earlier stays.
    if (Application::targetFrameRate() <= 0)
        Application::SetTargetFrameRate(60);
}
} // namespace engine
