#pragma once
// AnimationClip: keyframed curves of an object tree and the events of one clip. A clip is written
// inline in an Animator's template fields or as its own file, assets/resources/<Path>.json, loaded with
// Resources::Load<AnimationClip>("<Path>"). Both use the same fields:
//
//   {"name": "TurretSpin", "loop": true, "length": 2,
//    "curves": [{"path": "Turret", "property": "localEulerAngles",
//                "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 360, 0]}]}],
//    "events": [{"time": 0.5, "function": "OnStoryEnd"}]}
//
// - path: child path from the animator's object ("Turret/Barrel"); "" is the object itself.
// - property (values per key):
//     "localPosition", "localScale" (3); "localEulerAngles" or "localRotation" (3, Euler degrees, so
//     0 -> 360 spins a full turn); "active" (1: on at 0.5 and above; it switches, never blends);
//     "color" (r g b a, or "#RRGGBB"; alpha 1 when three are given) and "alpha" (1): the colour of the
//     object's graphic (AnimationColorTargets); "material.<name>" (1): a float property of the
//     materials of the object's renderers, e.g. "material._RimPower".
// - interpolation: "linear" (default), "smooth" (eases through the keys: Catmull-Rom slopes, flat at
//   the first and last key) or "step" (holds each key).
// - loop: false plays once and holds the last pose; true wraps.
// - length: seconds; 0 (or missing) takes the time of the last key or event.
// - events: at "time" seconds the handler registered under "function" (AnimationEvents) is called,
//   once per pass over that time; "stringParameter", "floatParameter", "intParameter" go with it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine
{
// One key's value: 1 to 4 numbers.
struct KeyValue
{
    float v[4] = {0, 0, 0, 0};
    int count = 0;
};

// Declared against the JSON library's forward header, so the many files that include an animator
// do not compile the library itself; the files that read or write clips include engine/json/Json.h.
template <class T> struct JsonTraits;
template <> struct JsonTraits<KeyValue>
{
    static constexpr bool kCustom = true;
    // A number, an array of 1 to 4 numbers, or a colour text "#RRGGBB(AA)".
    static bool Read(const nlohmann::ordered_json& v, KeyValue& out);
    static nlohmann::ordered_json Write(const KeyValue& v);
};

struct Keyframe
{
    float time = 0;
    KeyValue value;

    template <class A> void Fields(A& a)
    {
        a("time", time);
        a("value", value);
    }
};

enum class AnimatedProperty : uint8_t
{
    None, // unknown: the curve is skipped
    LocalPosition,
    LocalEulerAngles,
    LocalScale,
    Active,
    Color,
    Alpha,
    MaterialFloat,
};

enum class CurveInterpolation : uint8_t
{
    Linear,
    Smooth,
    Step,
};

struct AnimationCurve
{
    std::string path;
    std::string property;
    std::string interpolation;
    std::vector<Keyframe> keys;

    template <class A> void Fields(A& a)
    {
        a("path", path);
        a("property", property);
        a("interpolation", interpolation);
        a("keys", keys);
    }

    // Filled by AnimationClip::Prepare from the texts above.
    AnimatedProperty kind = AnimatedProperty::None;
    CurveInterpolation mode = CurveInterpolation::Linear;
    int dims = 0;                 // numbers per value
    std::string materialProperty; // for MaterialFloat

    // The value at a clip time (held before the first and after the last key); writes dims numbers.
    void Evaluate(float time, float out[4]) const;
};

struct AnimationEvent
{
    float time = 0;
    std::string function;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;

    template <class A> void Fields(A& a)
    {
        a("time", time);
        a("function", function);
        a("stringParameter", stringParameter);
        a("floatParameter", floatParameter);
        a("intParameter", intParameter);
    }
};

class AnimationClip
{
public:
    // Declared in the order an animator's advance reads them (events at every advance); the
    // order in a file is the Fields order.
    std::vector<AnimationEvent> events;
    std::vector<AnimationCurve> curves;
    bool loop = false;
    float length = 0;
    std::string name;

    template <class A> void Fields(A& a)
    {
        a("name", name);
        a("loop", loop);
        a("length", length);
        a("curves", curves);
        a("events", events);
    }

    // Reads the property and interpolation texts, sorts keys and events by time and works out the
    // length. Problems (unknown property, wrong number of values) are logged as warnings naming the
    // clip, and the curve is skipped. Call again after editing a prepared clip.
    void Prepare();
    bool prepared() const { return prepared_; }
    // Seconds of one pass (after Prepare).
    float duration() const { return duration_; }

    // A clip from the text of a clip file; null (logged) when the text is not a JSON object.
    static std::shared_ptr<AnimationClip> FromJsonText(const std::string& text,
                                                       const std::string& sourceName);
    // Makes Resources::Load<AnimationClip> read .json clip files. Safe to call more than once.
    static void RegisterLoader();

private:
    bool prepared_ = false;
    float duration_ = 0;
};
} // namespace engine
