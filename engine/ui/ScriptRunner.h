#pragma once
// The automation script (treadline --script FILE): one command a line, run frame by frame.
//
//   wait 1.5                      run 1.5 s of frames (at the runner's fixed step, 1/60 s)
//   frames 30                     run 30 frames
//   click /Canvas/Path/To/Button  tap the centre of that object (UI rectangle, or a scene object
//                                 seen by the main camera); fails when it is missing or not active,
//                                 when its centre is off the screen, when its canvas is switched off
//                                 or its canvas group is transparent, or when another graphic that
//                                 would take the touch covers its centre
//   tap X Y                       press and release at a screen point
//   drag X1 Y1 X2 Y2 SECONDS      press at the first point, move to the second over the time, release
//   hold X Y SECONDS              press, keep the finger still for the time, release
//   key NAME                      press and release a key ("space", "escape", "a", "f1", ...)
//   type TEXT                     type the rest of the line into the focused text field (one
//                                 frame); fails when no field has the keyboard focus
//   clock +3600                   move the wall clock by seconds (signed)
//   screenshot PATH               write the last drawn frame as a PNG (folders are created)
//   expect-scene NAME             the active scene is NAME
//   expect-exists /Path           an active object is found at the path
//   expect-gone /Path             no active object is at the path (absent, or switched off)
//   expect-visible /Path          the object could be clicked: active, centre on screen, drawn, and
//                                 not covered at its centre
//   expect-no-placeholder         the last frame has no flat light-gray or white square of 24 px or
//                                 more (an image without its sprite); fails naming where it is
//   log TEXT                      write TEXT to the log
//   scene NAME                    load a scene (applied at the end of a frame); fails when it did not load
// The game adds commands of its own (Script::AddCommand) for what the engine cannot see: analytics
// events, the log, the saved store.
// Blank lines and lines starting with # are ignored. Screen points are pixels with the origin at the
// top-left corner of the screen, x to the right and y down (the engine's input is bottom-up; the
// runner converts). Touches are a finger, as on the phone; press and release take a frame each.
//
// Exit codes: 0 when every command ran, 1 at the first failed expectation, unreachable click target or
// screenshot that could not be written (the run stops there), 2 for a script that does not parse
// (reported with its line number before anything runs).
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine
{
class App;

struct ScriptCommand
{
    enum class Kind
    {
        Wait,
        Frames,
        Click,
        Tap,
        Drag,
        Hold,
        Key,
        Type,
        Clock,
        ClockFreeze,
        Screenshot,
        ExpectScene,
        ExpectExists,
        ExpectGone,
        ExpectVisible,
        ExpectNoPlaceholder,
        Log,
        Scene,
        Added, // a command added by the game; text holds its arguments
    };
    Kind kind = Kind::Wait;
    int line = 0;
    std::vector<double> numbers;
    std::string text;
    std::string added; // the added command's name
};

// Runs an added command with the text after its name; false fails the script with failure as the
// reason.
using ScriptCommandHandler = std::function<bool(const std::string& args, std::string& failure)>;

class Script
{
public:
    // False with "NAME:LINE: message" in error for the first bad line.
    static bool Parse(const std::string& text, const std::string& sourceName, Script& out,
                      std::string& error);
    static bool Load(const std::filesystem::path& path, Script& out, std::string& error);

    // Adds a command (before the script is parsed): words is how many words must follow the name,
    // or -1 for any non-empty text. A second command of one name replaces the first; the built-in
    // names cannot be taken.
    static void AddCommand(const std::string& name, const std::string& usage, int words,
                           ScriptCommandHandler run);
    static void RemoveAddedCommands();

    const std::vector<ScriptCommand>& commands() const { return commands_; }
    const std::string& name() const { return name_; }

private:
    std::vector<ScriptCommand> commands_;
    std::string name_;
};

struct ScriptRunOptions
{
    float dt = 1.0f / 60.0f;
    // Pace the frames to the wall clock (a window someone watches); headless runs go flat out.
    bool realTime = false;
    // Writes the last frame; default: the renderer's screenshot.
    std::function<bool(const std::string& path)> screenshot;
};

class ScriptRunner
{
public:
    static constexpr int kOk = 0;
    static constexpr int kFailed = 1;
    static constexpr int kBadScript = 2;

    // Runs the commands on the app's frames; returns the exit code (kOk or kFailed).
    static int Run(const Script& script, App& app, const ScriptRunOptions& options = {});
    // Load and run; kBadScript when the file cannot be read or parsed.
    static int RunFile(const std::filesystem::path& path, App& app, const ScriptRunOptions& options = {});
};
} // namespace engine
