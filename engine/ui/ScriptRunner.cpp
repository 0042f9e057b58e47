/*
 * Plays a text script against the running app. Parse turns each line into a command and checks its
 * arguments, so a malformed line is reported before anything runs; Execute then takes the commands
 * in order, feeding simulated input, stepping frames and testing expectations, and stops at the
 * first failure. Time passes for the app only through Frames, which most input commands use to let
 * the game see each change. Added commands live in one table shared by Parse and the run, so they
 * must be registered before the script that uses them is parsed.
 */
#include "engine/ui/ScriptRunner.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "engine/core/App.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/FlatBlocks.h"
#include "engine/render/Graphics.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"

namespace engine
{
namespace
{
using Kind = ScriptCommand::Kind;

// The script's finger, as the device reports it (any id no real device uses).
constexpr int64_t kScriptFinger = 0x5C1F7;

// Also drops the carriage return that a file with CRLF line ends leaves on each line, since Load
// reads in binary mode.
std::string Trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

std::vector<std::string> Words(const std::string& s)
{
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

// The whole word must be used up, so "3s" fails, and so do "inf", "nan" and values too large for a
// double. A leading plus is accepted, as in "+60".
bool Number(const std::string& s, double& out)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// Prints a limit without decimals or exponent: 1e8 becomes 100000000.
std::string BoundText(double limit)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", limit);
    return buf;
}

// One row of the built-in grammar: Parse reads the argument shape from it and quotes usage in its
// errors.
struct Spec
{
    const char* name;
    Kind kind;
    int numbers;      // how many numbers follow (-1: a text argument instead)
    bool nonNegative; // all numbers >= 0
    const char* usage;
};

// Smaller flat squares are details (a white dot, the inside of a letter).
constexpr int kPlaceholderSide = 24;

// A command with a new shape of argument needs more than a row here: Parse holds further checks by
// kind, and Do needs a case for it.
const Spec kSpecs[] = {
    {"wait", Kind::Wait, 1, true, "wait SECONDS"},
    {"frames", Kind::Frames, 1, true, "frames N"},
    {"click", Kind::Click, -1, false, "click /Path/To/Object"},
    {"tap", Kind::Tap, 2, false, "tap X Y"},
    {"drag", Kind::Drag, 5, false, "drag X1 Y1 X2 Y2 SECONDS"},
    {"hold", Kind::Hold, 3, false, "hold X Y SECONDS"},
    {"key", Kind::Key, -1, false, "key NAME"},
    {"type", Kind::Type, -1, false, "type TEXT"},
    {"clock", Kind::Clock, 1, false, "clock +SECONDS"},
    {"clock-freeze", Kind::ClockFreeze, 0, false, "clock-freeze"},
    {"screenshot", Kind::Screenshot, -1, false, "screenshot PATH"},
    {"expect-scene", Kind::ExpectScene, -1, false, "expect-scene NAME"},
    {"expect-exists", Kind::ExpectExists, -1, false, "expect-exists /Path"},
    {"expect-gone", Kind::ExpectGone, -1, false, "expect-gone /Path"},
    {"expect-visible", Kind::ExpectVisible, -1, false, "expect-visible /Path"},
    {"expect-no-placeholder", Kind::ExpectNoPlaceholder, 0, false, "expect-no-placeholder"},
    {"log", Kind::Log, -1, false, "log TEXT"},
    {"scene", Kind::Scene, -1, false, "scene NAME"},
};

struct AddedCommand
{
    std::string usage;
    // -1 accepts any count of words from one up.
    int words = -1;
    ScriptCommandHandler run;
};

// A function's static is built on first use, so commands can be registered while other globals are
// still being constructed.
std::map<std::string, AddedCommand>& Added()
{
    static std::map<std::string, AddedCommand> added;
    return added;
}

// Keeps references to the script, the app and the options, so all three must outlive it.
class ScriptExecution
{
public:
    ScriptExecution(const Script& s, App& a, const ScriptRunOptions& o) : script(s), app(a), options(o) {}

    int Execute()
    {
        // Real-time pacing counts from here, not from the construction of the object.
        next = std::chrono::steady_clock::now();
        for (const ScriptCommand& c : script.commands())
        {
            // Quitting ends the run as a success, and the lines left, expectations included, are
            // not carried out.
            if (App::QuitRequested())
            {
                Debug::Log("script: the game quit before line " + std::to_string(c.line));
                return ScriptRunner::kOk;
            }
            if (!Do(c))
                return ScriptRunner::kFailed;
        }
        Debug::Log("script: " + script.name() + " done");
        return ScriptRunner::kOk;
    }

private:
    std::string Where(const ScriptCommand& c) const
    {
        return script.name() + ":" + std::to_string(c.line) + ": ";
    }

    // Returns false so that a case in Do can log and stop the script in one statement.
    bool Fail(const ScriptCommand& c, const std::string& message)
    {
        Debug::LogError("script: " + Where(c) + message);
        return false;
    }

    // A quit request ends the loop early; the caller gets no sign of it, and Execute notices
    // before the next command.
    void Frames(long long n)
    {
        for (long long i = 0; i < n && !App::QuitRequested(); ++i)
        {
            if (options.realTime)
            {
                // The deadline moves by a fixed step instead of being taken from the current time,
                // so the work of a frame shortens its sleep and small delays do not add up. A dt
                // of 1/60 adds 16666 microseconds; a late frame does not sleep at all.
                next += std::chrono::microseconds(static_cast<long long>(options.dt * 1e6));
                std::this_thread::sleep_until(next);
            }
            app.Step(options.dt);
        }
    }

    // Rounds to the nearest frame: at a dt of 1/60, 0.5 seconds is 30 frames and 0.001 seconds is
    // none.
    long long FramesFor(double seconds) const { return std::llround(seconds / options.dt); }

    // Script points are top-down; the engine's screen is bottom-up.
    static Vector2 ToScreen(double x, double y)
    {
        // On a screen 720 high, a script y of 100 becomes 620.
        return Vector2(static_cast<float>(x), static_cast<float>(Screen::height() - y));
    }

    // Each phase gets a frame of its own; two phases sent within one frame could not be seen apart
    // by code that polls once a frame.
    void Touch(TouchPhase phase, const Vector2& p)
    {
        Input::SimulateTouch(kScriptFinger, phase, p);
        Frames(1);
    }

    // The screen point at the centre of an object.
    static bool CentreOf(GameObject* go, Vector2& out)
    {
        // An object with a rectangle but no canvas above it falls through to the main camera, like
        // any object of the world.
        if (auto* rt = dynamic_cast<RectTransform*>(go->transform()))
            if (Canvas* canvas = go->GetComponentInParent<Canvas>())
            {
                // The rectangle's centre is not its pivot: with pivot x 0 and a width of 100 it
                // lies at local x 50.
                Vector3 world = rt->TransformPoint(Vector3(rt->rect().center().x, rt->rect().center().y, 0));
                Vector3 s = canvas->rootCanvas()->WorldToScreenPoint(world);
                out = Vector2(s.x, s.y);
                return true;
            }
        if (Camera* cam = Camera::main())
        {
            Vector3 s = cam->WorldToScreenPoint(go->transform()->position());
            // A point behind the camera still projects to some x and y, so depth has to rule it
            // out.
            if (s.z <= 0)
                return false;
            out = Vector2(s.x, s.y);
            return true;
        }
        return false;
    }

    // The object at a path, active or not (GameObject::Find sees active objects only).
    static GameObject* FindAny(const std::string& path)
    {
        // "/Canvas/Menu/Play" splits into the root name "Canvas" and the rest "Menu/Play"; the
        // leading slash is optional.
        std::string p = !path.empty() && path[0] == '/' ? path.substr(1) : path;
        auto slash = p.find('/');
        std::string first = p.substr(0, slash);
        std::string rest = slash == std::string::npos ? "" : p.substr(slash + 1);
        for (GameObject* root : detail::AllRoots())
        {
            if (root->name != first)
                continue;
            // Several roots may share a name, so a root without the rest of the path does not end
            // the search.
            Transform* t = rest.empty() ? root->transform() : root->transform()->Find(rest);
            if (t)
                return t->gameObject();
        }
        return nullptr;
    }

    static std::string PathOf(GameObject* go)
    {
        // Built from the object upwards, each parent's name going in front.
        std::string out;
        for (Transform* t = go->transform(); t; t = t->parent())
            out = "/" + t->gameObject()->name + out;
        return out;
    }

    static bool Within(GameObject* go, GameObject* root)
    {
        // The object counts as within itself, and a null one is within nothing.
        for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
            if (t->gameObject() == root)
                return true;
        return false;
    }

    // Whether the target's own graphic is drawn after (over) the other one.
    static bool DrawnOver(GameObject* target, GameObject* other)
    {
        auto* mine = target->GetComponent<Graphic>();
        auto* theirs = other->GetComponent<Graphic>();
        // A target with no graphic of its own, or one with a negative depth, cannot claim to be on
        // top.
        if (!mine || !theirs || !mine->isActiveAndEnabled() || mine->depth() < 0)
            return false;
        Canvas* a = mine->canvas();
        Canvas* b = theirs->canvas();
        if (!a || !b)
            return false;
        // The keys are tried from strongest to weakest: sorting layer, sorting order, then plane
        // distance, where the smaller one is in front. The first that differs decides.
        if (a->effectiveSortingLayer() != b->effectiveSortingLayer())
            return a->effectiveSortingLayer() > b->effectiveSortingLayer();
        if (a->effectiveSortingOrder() != b->effectiveSortingOrder())
            return a->effectiveSortingOrder() > b->effectiveSortingOrder();
        if (a->layerPlaneDistance() != b->layerPlaneDistance())
            return a->layerPlaneDistance() < b->layerPlaneDistance();
        // Depths are compared only under the same drawing canvas; between two layers they say
        // nothing about order.
        return LayerOf(a) == LayerOf(b) && mine->depth() > theirs->depth();
    }

    // Climbs from a nested canvas to the nearest one that draws a layer of its own; null when
    // there is none.
    static const Canvas* LayerOf(const Canvas* c)
    {
        while (c && !c->drawsOwnLayer())
        {
            // The search resumes at the parent object, so that every round moves up and the loop
            // ends.
            Transform* up = c->transform()->parent();
            c = up ? up->gameObject()->GetComponentInParent<Canvas>() : nullptr;
        }
        return c;
    }

    // Why a person could not see or touch the object at its centre; empty when they can. p is the
    // centre in screen pixels (bottom-up).
    // forTouch: the touch must land on the target; otherwise being drawn over a graphic that takes
    // touches is enough to be seen.
    static std::string WhyNotReachable(const std::string& path, GameObject*& go, Vector2& p, bool forTouch)
    {
        // The checks go from existence to activity, place, visibility and cover, so the first
        // reason found is the most basic one. Callers use p only when the reason is empty.
        go = FindAny(path);
        if (!go)
            return "no object at " + path;
        if (!go->activeInHierarchy())
            return path + " is not active";
        if (!CentreOf(go, p))
            return path + " is not on screen";
        const int w = Screen::width(), h = Screen::height();
        // Pixels run from 0 to w - 1, so a centre at exactly w or h is already outside.
        if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h)
        {
            std::ostringstream m;
            // The y is turned back to top-down, so the reported point can be compared with those
            // written in the script.
            m << path << " is off the screen: its centre is at (" << std::lround(p.x) << ", "
              << std::lround(h - p.y) << "), the screen is " << w << " x " << h;
            return m.str();
        }
        // Objects of the world have no canvas or canvas group to hide them and go straight to the
        // cover test.
        const bool ui = dynamic_cast<RectTransform*>(go->transform()) && go->GetComponentInParent<Canvas>();
        if (ui)
        {
            Canvas* canvas = go->GetComponentInParent<Canvas>();
            if (canvas && !canvas->isActiveAndEnabled())
                return path + " is not drawn: its canvas " + PathOf(canvas->gameObject()) + " is switched off";
            // Group alphas multiply up the whole line of parents: 0.5 under 0.5 gives 0.25, and a
            // single 0 hides the object.
            float alpha = 1;
            for (Transform* t = go->transform(); t; t = t->parent())
                if (auto* group = t->gameObject()->GetComponent<CanvasGroup>())
                    alpha *= group->alpha();
            if (alpha <= 0)
                return path + " is transparent (canvas group alpha 0)";
        }
        EventSystem* events = EventSystem::current();
        // With no event system there is nothing to ask about cover, so the object passes on the
        // checks above.
        if (!events)
            return "";
        PointerEventData data;
        data.position = p;
        std::vector<RaycastResult> hits;
        events->RaycastAll(data, hits);
        // The first hit is taken as the topmost. No hit at all leaves top null, which counts as
        // not covered.
        GameObject* top = hits.empty() ? nullptr : hits.front().gameObject.get();
        // A touch on a label lands on the button around it: only a graphic outside the target's
        // own line of objects covers it, and only when it is drawn over the target (a tip that
        // takes no touches still shows above the icon under it).
        if (top && !Within(top, go) && !Within(go, top) && (forTouch || !DrawnOver(go, top)))
            return path + " is covered at its centre by " + PathOf(top);
        return "";
    }

    // Indexes the numbers without checking, because Parse has already matched their count to the
    // command. False comes back only through Fail, which has logged the reason.
    bool Do(const ScriptCommand& c)
    {
        const auto& n = c.numbers;
        switch (c.kind)
        {
        case Kind::Wait:
            Frames(FramesFor(n[0]));
            return true;
        case Kind::Frames:
            // The cast loses nothing: Parse lets through only whole numbers up to 1e8.
            Frames(static_cast<long long>(n[0]));
            return true;
        case Kind::Click:
        {
            // A person can tap only what they see: a target off the screen, covered by another
            // graphic that would take the touch, or switched off fails instead of tapping nothing.
            GameObject* go = nullptr;
            Vector2 p;
            std::string why = WhyNotReachable(c.text, go, p, true);
            if (!why.empty())
                return Fail(c, "click: " + why);
            Debug::Log("script: " + Where(c) + "click " + c.text);
            Touch(TouchPhase::Began, p);
            Touch(TouchPhase::Ended, p);
            return true;
        }
        case Kind::Tap:
        {
            // Unlike click, a tap aims at bare coordinates and checks nothing under them.
            Vector2 p = ToScreen(n[0], n[1]);
            Touch(TouchPhase::Began, p);
            Touch(TouchPhase::Ended, p);
            return true;
        }
        case Kind::Drag:
        {
            Vector2 a = ToScreen(n[0], n[1]), b = ToScreen(n[2], n[3]);
            // At least one move is sent, so a drag of 0 seconds jumps to its end in a single
            // frame.
            long long steps = std::max(1LL, FramesFor(n[4]));
            Touch(TouchPhase::Began, a);
            // Starting at 1 makes the last move land on b: 4 steps go to 0.25, 0.5, 0.75 and 1 of
            // the way, and the finger lifts where it already is.
            for (long long i = 1; i <= steps; ++i)
                Touch(TouchPhase::Moved,
                      Vector2::Lerp(a, b, static_cast<float>(i) / static_cast<float>(steps)));
            Touch(TouchPhase::Ended, b);
            return true;
        }
        case Kind::Hold:
        {
            Vector2 p = ToScreen(n[0], n[1]);
            Touch(TouchPhase::Began, p);
            // These frames come on top of the one that Began has taken, so even a hold of 0
            // seconds is down for a frame.
            Frames(FramesFor(n[2]));
            Touch(TouchPhase::Ended, p);
            return true;
        }
        case Kind::Key:
        {
            KeyCode k = Input::KeyCodeFromName(c.text);
            Input::SimulateKey(k, true);
            // The frame between press and release lets the game find the key down.
            Frames(1);
            Input::SimulateKey(k, false);
            Frames(1);
            return true;
        }
        case Kind::Type:
            // Typing with no field focused would go nowhere a player could see.
            if (!InputField::focused())
                return Fail(c, "type: no text field has the keyboard focus");
            Input::SimulateText(c.text);
            Frames(1);
            return true;
        case Kind::Clock:
            // Whole seconds only: 1.5 moves the clock by 2. A negative number passes Parse as well
            // and is handed on as it is.
            Clock::Advance(static_cast<int64_t>(std::llround(n[0])));
            return true;
        case Kind::ClockFreeze:
            // A slow run otherwise lets wall-clock timers fire between any two lines.
            Clock::Set(Clock::NowSeconds());
            return true;
        case Kind::Screenshot:
        {
            std::filesystem::path path(c.text);
            std::error_code ec;
            // A bare file name has no folder to create. An error in creating one is not reported
            // here; the failed write below tells of it.
            if (path.has_parent_path())
                std::filesystem::create_directories(path.parent_path(), ec);
            // A screenshot function given in the options replaces the engine's own.
            bool ok = options.screenshot ? options.screenshot(c.text) : Graphics::Screenshot(path);
            if (!ok)
                return Fail(c, "screenshot " + c.text + " not written");
            Debug::Log("script: " + Where(c) + "screenshot " + c.text);
            return true;
        }
        case Kind::ExpectScene:
        {
            const std::string& active = SceneManager::GetActiveScene().name();
            if (active != c.text)
                return Fail(c, "expected scene " + c.text + ", the active scene is " + active);
            return true;
        }
        case Kind::ExpectExists:
            // Find sees active objects only, so one that exists but is switched off fails here.
            if (!GameObject::Find(c.text))
                return Fail(c, "expected an active object at " + c.text);
            return true;
        case Kind::ExpectGone:
            // For the same reason an object that is merely inactive counts as gone.
            if (GameObject::Find(c.text))
                return Fail(c, "expected " + c.text + " to be gone, it is active");
            return true;
        case Kind::ExpectVisible:
        {
            GameObject* go = nullptr;
            Vector2 p;
            // Passing false relaxes the cover test: a target drawn over the graphic that takes the
            // touch still counts as visible.
            std::string why = WhyNotReachable(c.text, go, p, false);
            if (!why.empty())
                return Fail(c, "expected " + c.text + " to be visible: " + why);
            return true;
        }
        case Kind::ExpectNoPlaceholder:
        {
            int w = 0, h = 0;
            std::vector<Color32> pixels;
            if (!Graphics::ReadPixels(w, h, pixels))
                return Fail(c, "expect-no-placeholder: no frame to read");
            const auto blocks = FindFlatBlocks(w, h, pixels, kPlaceholderSide);
            if (blocks.empty())
                return true;
            std::string where;
            // Lists every block found, so one run shows all the places to look at.
            for (const FlatBlock& b : blocks)
                where += " " + std::to_string(b.side) + "px at (" + std::to_string(b.x) + ", " + std::to_string(b.y) + ")";
            return Fail(c, "flat gray squares where art belongs:" + where);
        }
        case Kind::Log:
            Debug::Log("script: " + c.text);
            return true;
        case Kind::Added:
        {
            // The command holds just the name, and the table may have been cleared since parsing,
            // so it is looked up again at run time.
            auto it = Added().find(c.added);
            if (it == Added().end())
                return Fail(c, c.added + ": the command is no longer there");
            std::string failure;
            // A handler may return false without filling in a reason; the message then says
            // "failed".
            if (!it->second.run(c.text, failure))
                return Fail(c, c.added + ": " + (failure.empty() ? std::string("failed") : failure));
            return true;
        }
        case Kind::Scene:
            SceneManager::LoadScene(c.text);
            // The load gets one frame to take effect before the active scene's name is compared.
            Frames(1);
            if (SceneManager::GetActiveScene().name() != c.text)
                return Fail(c, "scene " + c.text + " did not load");
            return true;
        }
        return true;
    }

    const Script& script;
    App& app;
    const ScriptRunOptions& options;
    // When the next frame is due; read only in real-time runs.
    std::chrono::steady_clock::time_point next;
};
} // namespace

// Works on a local script and moves it out at the end, so out stays untouched when a line is bad.
// A text with no commands is valid and runs as a success.
bool Script::Parse(const std::string& text, const std::string& sourceName, Script& out, std::string& error)
{
    Script s;
    s.name_ = sourceName;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    // Fills in error with the current line and returns false, for use in a return statement.
    auto bad = [&](const std::string& m)
    {
        error = sourceName + ":" + std::to_string(line) + ": " + m;
        return false;
    };
    while (std::getline(in, raw))
    {
        // Counted before blank lines and comments are skipped, so that messages give the line as
        // an editor shows it.
        ++line;
        std::string l = Trim(raw);
        // A # starts a comment only at the head of a line; in "log a # b" it is part of the text.
        if (l.empty() || l[0] == '#')
            continue;
        size_t sp = l.find_first_of(" \t");
        std::string word = l.substr(0, sp);
        // The first blank splits the line: "tap 10 20" gives the word "tap" and the rest "10 20".
        // Without a blank the whole line is the word.
        std::string rest = sp == std::string::npos ? "" : Trim(l.substr(sp));
        const Spec* spec = nullptr;
        for (const Spec& k : kSpecs)
            if (word == k.name)
                spec = &k;
        // Added commands are tried only for words that the built-in table lacks.
        if (!spec)
        {
            auto it = Added().find(word);
            if (it == Added().end())
                return bad("unknown command '" + word + "'");
            const AddedCommand& a = it->second;
            if (rest.empty() || (a.words >= 0 && static_cast<int>(Words(rest).size()) != a.words))
                return bad("expected: " + a.usage);
            ScriptCommand c;
            c.kind = Kind::Added;
            c.line = line;
            c.text = rest;
            c.added = word;
            s.commands_.push_back(std::move(c));
            continue;
        }
        ScriptCommand c;
        c.kind = spec->kind;
        c.line = line;
        if (spec->numbers < 0)
        {
            if (rest.empty())
                return bad("expected: " + std::string(spec->usage));
            // These three take the rest of the line, spaces included. Other text arguments are a
            // single word, so a path with a space in it is refused.
            const bool freeText = spec->kind == Kind::Log || spec->kind == Kind::Key || spec->kind == Kind::Type;
            if (!freeText && Words(rest).size() != 1)
                return bad("expected: " + std::string(spec->usage));
            // Rejected here so that Do never simulates KeyCode::None.
            if (spec->kind == Kind::Key && Input::KeyCodeFromName(rest) == KeyCode::None)
                return bad("unknown key '" + rest + "'");
            c.text = rest;
        }
        else
        {
            std::vector<std::string> w = Words(rest);
            if (static_cast<int>(w.size()) != spec->numbers)
                return bad("expected: " + std::string(spec->usage));
            for (const std::string& x : w)
            {
                double v = 0;
                if (!Number(x, v))
                    return bad("'" + x + "' is not a number (" + spec->usage + ")");
                c.numbers.push_back(v);
            }
            // Bounds keep every step inside what the clocks and the frame counter can hold.
            for (size_t k = 0; k < c.numbers.size(); ++k)
            {
                // In drag and hold the time is the last number: for "drag 10 20 30 40 0.5" that is
                // k = 4, held to 86400, while the four coordinates are held to 1e6.
                const bool seconds = (spec->kind == Kind::Wait) ||
                                     ((spec->kind == Kind::Drag || spec->kind == Kind::Hold) && k + 1 == c.numbers.size());
                const double limit = spec->kind == Kind::Frames  ? 1e8
                                     : spec->kind == Kind::Clock ? 1e10
                                     : seconds                   ? 86400.0
                                                                 : 1e6;
                // The size is compared without its sign, so a large negative clock step is refused
                // too.
                if (std::fabs(c.numbers[k]) > limit)
                    return bad(std::string(spec->name) + ": " + w[k] + " is beyond " + BoundText(limit) + " (" +
                               spec->usage + ")");
            }
            // Testing the first number is enough because the commands with this flag take exactly
            // one. A command with no numbers must not set it, as there would be nothing to index.
            if (spec->nonNegative && c.numbers[0] < 0)
                return bad(std::string(spec->name) + " cannot be negative");
            // 2.5 differs from its floor of 2 and is refused, instead of being cut down silently
            // by the cast in Do.
            if (spec->kind == Kind::Frames && c.numbers[0] != std::floor(c.numbers[0]))
                return bad("frames wants a whole number");
            // Coordinates may be negative, the time may not.
            if ((spec->kind == Kind::Drag || spec->kind == Kind::Hold) && c.numbers.back() < 0)
                return bad(std::string(spec->name) + ": the time cannot be negative");
        }
        s.commands_.push_back(std::move(c));
    }
    out = std::move(s);
    return true;
}

void Script::AddCommand(const std::string& name, const std::string& usage, int words, ScriptCommandHandler run)
{
    // Parse looks at the built-in names first, so an added command of the same name could never be
    // reached.
    for (const Spec& k : kSpecs)
        if (name == k.name)
        {
            Debug::LogError("script: '" + name + "' is a built-in command");
            return;
        }
    // Adding a name a second time replaces the earlier command.
    Added()[name] = AddedCommand{usage, words, std::move(run)};
}

// Scripts already parsed keep the names of these commands and fail on reaching one, unless it has
// been added again.
void Script::RemoveAddedCommands() { Added().clear(); }

// The path serves as the source name, so it appears in parse errors and in the run's log lines.
bool Script::Load(const std::filesystem::path& path, Script& out, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = path.string() + ": cannot read the script";
        return false;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    return Parse(buf.str(), path.string(), out, error);
}

int ScriptRunner::Run(const Script& script, App& app, const ScriptRunOptions& options)
{
    // Comes before the first command, since touches, keys and text are all sent through Input.
    Input::Install();
    ScriptExecution run(script, app, options);
    return run.Execute();
}

int ScriptRunner::RunFile(const std::filesystem::path& path, App& app, const ScriptRunOptions& options)
{
    Script s;
    std::string error;
    if (!Script::Load(path, s, error))
    {
        Debug::LogError("script: " + error);
        // Tells a script that could not be read or parsed, where nothing was played, from one that
        // failed while running.
        return kBadScript;
    }
    return Run(s, app, options);
}
} // namespace engine
