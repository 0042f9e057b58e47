/*
 * Adds the game's own commands to the engine's script runner. Each handler returns true on
 * success, or fills in failure and returns false. The two commands for saved values share Split
 * and KindOf, so a value is given the same type when it is checked as when it was written.
 * Registering also starts a log capture, held in one slot for the whole process, which expect-log
 * searches and UnregisterScriptCommands empties.
 */
#include "core/startup/ScriptCommands.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/data/GameData.h"
#include "core/data/models/MapModel.h"
#include "core/data/models/TankLevelModel.h"
#include "engine/core/Debug.h"
#include "engine/host/HostActivity.h"
#include "engine/store/Prefs.h"
#include "engine/ui/ScriptRunner.h"

namespace treadline
{
namespace
{
// Returns the slot, not the capture: it is empty until RegisterScriptCommands fills it. Only the
// slot is permanent; a reset still destroys the capture inside.
std::unique_ptr<engine::LogCapture>& Capture()
{
    // Never destroyed: at exit the log it listens to may already be gone.
    static auto* capture = new std::unique_ptr<engine::LogCapture>();
    return *capture;
}

// KEY and VALUE: the first word and the rest.
void Split(const std::string& args, std::string& key, std::string& value)
{
    // The first run of blanks divides the two, so "name  two words" gives "name" and "two words".
    // With no blank, find_first_of returns npos, the key is the whole text and the value is empty.
    size_t sp = args.find_first_of(" \t");
    key = args.substr(0, sp);
    value = sp == std::string::npos ? "" : args.substr(args.find_first_not_of(" \t", sp));
}

enum class ValueKind
{
    Int,
    Float,
    Text,
};

// Writes only the output that matches the returned kind. "12" is Int and "1.5" is Float; "12a",
// "1e5" (no point) and "3000000000" (beyond 32 bits) are Text.
ValueKind KindOf(const std::string& v, long& asInt, float& asFloat)
{
    if (v.empty())
        return ValueKind::Text;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an older error would otherwise
    // reject a good number.
    errno = 0;
    if (v.find('.') == std::string::npos)
    {
        long i = std::strtol(v.c_str(), &end, 10);
        // The end pointer must reach the last character, or "12a" would pass as 12. The explicit
        // range matters where long has 64 bits and strtol accepts more than an int holds.
        if (end == v.c_str() + v.size() && errno == 0 && i >= INT32_MIN && i <= INT32_MAX)
        {
            asInt = i;
            return ValueKind::Int;
        }
        return ValueKind::Text;
    }
    float f = std::strtof(v.c_str(), &end);
    // Overflow gives infinity, so "1.0e99" is treated as text.
    if (end == v.c_str() + v.size() && std::isfinite(f))
    {
        asFloat = f;
        return ValueKind::Float;
    }
    return ValueKind::Text;
}
} // namespace

void RegisterScriptCommands()
{
    using engine::Script;
    // A repeated registration keeps the running capture and the lines it already holds.
    if (!Capture())
        Capture() = std::make_unique<engine::LogCapture>();

    Script::AddCommand("expect-event", "expect-event NAME", 1, [](const std::string& name, std::string& failure) {
        // The name must match exactly; one occurrence is enough, and neither count nor order is
        // checked.
        for (const auto& e : engine::host::HostActivity::loggedEvents())
            if (e.name == name)
                return true;
        failure = "no event " + name + " was sent";
        return false;
    });
    Script::AddCommand("expect-log", "expect-log TEXT", -1, [](const std::string& text, std::string& failure) {
        if (Capture() && Capture()->Contains(text))
            return true;
        failure = "no log line contains '" + text + "'";
        return false;
    });
    Script::AddCommand("set-pref", "set-pref KEY VALUE", 2, [](const std::string& args, std::string& failure) {
        std::string key, value;
        Split(args, key, value);
        long i = 0;
        float f = 0;
        switch (KindOf(value, i, f))
        {
        case ValueKind::Int:
            // The cast loses nothing, as KindOf returns Int only for values within 32 bits.
            engine::Prefs::SetInt(key, static_cast<int>(i));
            break;
        case ValueKind::Float:
            engine::Prefs::SetFloat(key, f);
            break;
        case ValueKind::Text:
            engine::Prefs::SetString(key, value);
            break;
        }
        // A failed save counts only while the store is open; without an open store the command
        // still passes.
        if (!engine::Prefs::Save() && engine::Prefs::IsOpen())
        {
            failure = "the store did not take " + key;
            return false;
        }
        return true;
    });
    // What chapter selection does when a chapter is picked: the saved chapter and its level list.
    Script::AddCommand("set-chapter", "set-chapter ID", 1, [](const std::string& id, std::string& failure) {
        // Tested before anything is written, so an unknown id leaves the saved chapter as it was.
        if (!MapModel::GetInstance().GetMapById(id))
        {
            failure = "no chapter " + id + " in the map table";
            return false;
        }
        // The chapter is set first because the level list is then loaded for it.
        GameData::SetCurrMap(id);
        TankLevelModel::GetInstance().LoadLevelConfig();
        return true;
    });
    Script::AddCommand("expect-pref", "expect-pref KEY VALUE", 2, [](const std::string& args, std::string& failure) {
        std::string key, value;
        Split(args, key, value);
        if (!engine::Prefs::HasKey(key))
        {
            failure = "no saved value " + key;
            return false;
        }
        long i = 0;
        float f = 0;
        switch (KindOf(value, i, f))
        {
        case ValueKind::Int:
        {
            // The default must differ from the expected number, or an unreadable value would pass.
            // Flipping the lowest bit does that (12 gives 13, 7 gives 6) and, unlike adding 1,
            // cannot overflow.
            int got = engine::Prefs::GetInt(key, static_cast<int>(i) ^ 1);
            if (got == i)
                return true;
            // A number the game saves as text (the coins) is compared as that text.
            if (std::string text = engine::Prefs::GetString(key, value + "?"); text == value)
                return true;
            failure = key + " is " + std::to_string(got) + ", not " + value;
            return false;
        }
        case ValueKind::Float:
        {
            float got = engine::Prefs::GetFloat(key, f + 1);
            // The tolerance is 1e-4 up to a size of 1 and grows with the number beyond it: 0.00025
            // for 2.5, 0.02 for 200.
            if (std::fabs(got - f) <= 1e-4f * std::max(1.0f, std::fabs(f)))
                return true;
            failure = key + " is " + std::to_string(got) + ", not " + value;
            return false;
        }
        case ValueKind::Text:
        {
            // VALUE with "?" added can never equal VALUE, so a returned default fails the check.
            std::string got = engine::Prefs::GetString(key, value + "?");
            if (got == value)
                return true;
            failure = key + " is '" + got + "', not '" + value + "'";
            return false;
        }
        }
        // Each case above returns; this is reached only by a kind outside the enum.
        return false;
    });
}

void UnregisterScriptCommands()
{
    engine::Script::RemoveAddedCommands();
    Capture().reset();
}
} // namespace treadline
