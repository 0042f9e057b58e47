/*
 * Loads keyframe clips from JSON and samples their curves. The loader reads the file, FromJsonText
 * parses it and fills in a name, and Prepare resolves each curve's property, checks and sorts its
 * keys and works out the duration. Evaluate relies on that work: it needs sorted keys and the dims
 * set there. A curve Prepare rejects stays in the list with kind None, so one bad curve does not
 * cost the whole clip.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/json/Json.h"
#include "engine/math/Color.h"

namespace engine
{
// Accepts a number (one component), an HTML colour string (four) or an array of one to four
// numbers. out is assigned only once the form has been accepted, so a refused value leaves it as
// it was.
bool JsonTraits<KeyValue>::Read(const OrderedJson& v, KeyValue& out)
{
    if (v.is_number())
    {
        out = KeyValue();
        out.v[0] = v.get<float>();
        out.count = 1;
        return true;
    }
    if (v.is_string())
    {
        Color c;
        if (!Color::TryParseHtmlString(v.get<std::string>(), c))
            return false;
        out = KeyValue();
        out.v[0] = c.r;
        out.v[1] = c.g;
        out.v[2] = c.b;
        out.v[3] = c.a;
        out.count = 4;
        return true;
    }
    if (!v.is_array() || v.empty() || v.size() > 4)
        return false;
    for (auto& e : v)
        if (!e.is_number())
            return false;
    KeyValue k;
    for (size_t i = 0; i < v.size(); ++i)
        k.v[i] = v[i].get<float>();
    k.count = static_cast<int>(v.size());
    out = k;
    return true;
}

// The short forms are not all kept: a colour string comes back as an array of four numbers, and a
// one-element array as a plain number.
OrderedJson JsonTraits<KeyValue>::Write(const KeyValue& v)
{
    if (v.count == 1)
        return json_detail::WriteFloat(v.v[0]);
    OrderedJson a = OrderedJson::array();
    for (int i = 0; i < v.count; ++i)
        a.push_back(json_detail::WriteFloat(v.v[i]));
    return a;
}

namespace
{
// Ties a property name in the file to its kind and to the number of components each key must have.
struct PropertyName
{
    const char* text;
    AnimatedProperty kind;
    int dims;
};

// localRotation is another name for localEulerAngles, so its keys hold three angles, not a
// four-part quaternion.
constexpr PropertyName kProperties[] = {
    {"localPosition", AnimatedProperty::LocalPosition, 3},
    {"localEulerAngles", AnimatedProperty::LocalEulerAngles, 3},
    {"localRotation", AnimatedProperty::LocalEulerAngles, 3},
    {"localScale", AnimatedProperty::LocalScale, 3},
    {"active", AnimatedProperty::Active, 1},
    {"color", AnimatedProperty::Color, 4},
    {"alpha", AnimatedProperty::Alpha, 1},
};

constexpr const char* kMaterialPrefix = "material.";

// Hermite slope at key i: Catmull-Rom over the neighbours, flat at the ends.
float Slope(const std::vector<Keyframe>& keys, size_t i, int c)
{
    if (i == 0 || i + 1 >= keys.size())
        return 0;
    // The slope is per unit of time: neighbours 0 at time 0 and 10 at time 2 give 5. Neighbours
    // sharing one time give 0 instead of a division by zero.
    float dt = keys[i + 1].time - keys[i - 1].time;
    return dt > 0 ? (keys[i + 1].value.v[c] - keys[i - 1].value.v[c]) / dt : 0;
}
} // namespace

void AnimationCurve::Evaluate(float time, float out[4]) const
{
    // Components beyond dims stay 0, as does the whole result for a curve without keys.
    for (int c = 0; c < 4; ++c)
        out[c] = 0;
    if (keys.empty())
        return;
    // Before the first key, and after the last one below, the end value is held; nothing is
    // extrapolated.
    if (keys.size() == 1 || time <= keys.front().time)
    {
        for (int c = 0; c < dims; ++c)
            out[c] = keys.front().value.v[c];
        return;
    }
    if (time >= keys.back().time)
    {
        for (int c = 0; c < dims; ++c)
            out[c] = keys.back().value.v[c];
        return;
    }
    // The segment holding the time: the first key after it, and the one before.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    // The returns above leave a time between the first and last key, so both neighbours exist.
    // With keys at 0, 1 and 3, time 1.5 gives i1 = 2, i0 = 1, h = 2 and s = 0.25.
    const size_t i1 = static_cast<size_t>(it - keys.begin());
    const size_t i0 = i1 - 1;
    const Keyframe& a = keys[i0];
    const Keyframe& b = keys[i1];
    const float h = b.time - a.time;
    const float s = h > 0 ? (time - a.time) / h : 1;
    for (int c = 0; c < dims; ++c)
    {
        switch (mode)
        {
        case CurveInterpolation::Step:
            out[c] = a.value.v[c];
            break;
        case CurveInterpolation::Linear:
            out[c] = a.value.v[c] + (b.value.v[c] - a.value.v[c]) * s;
            break;
        case CurveInterpolation::Smooth:
        {
            // Cubic Hermite weights. Slopes are multiplied by h because s runs from 0 to 1 over
            // the segment while they are per unit of time. At s = 0.5 the values weigh 0.5 each
            // and the slopes 0.125 and -0.125.
            const float s2 = s * s, s3 = s2 * s;
            const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s;
            const float h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
            out[c] = h00 * a.value.v[c] + h10 * h * Slope(keys, i0, c) + h01 * b.value.v[c] +
                     h11 * h * Slope(keys, i1, c);
            break;
        }
        }
    }
}

void AnimationClip::Prepare()
{
    const std::string who = "AnimationClip '" + name + "'";
    float last = 0;
    for (AnimationCurve& curve : curves)
    {
        // Derived fields are reset first, so Prepare can run again after a curve's property has
        // changed.
        curve.kind = AnimatedProperty::None;
        curve.dims = 0;
        curve.materialProperty.clear();
        const std::string where = who + " curve '" + curve.path + ":" + curve.property + "'";
        for (const PropertyName& p : kProperties)
            if (curve.property == p.text)
            {
                curve.kind = p.kind;
                curve.dims = p.dims;
            }
        // Matches the prefix only at the start and needs a name after it: "material._Glow" gives
        // "_Glow", while a bare "material." stays unknown.
        if (curve.property.rfind(kMaterialPrefix, 0) == 0 &&
            curve.property.size() > std::string(kMaterialPrefix).size())
        {
            curve.kind = AnimatedProperty::MaterialFloat;
            curve.dims = 1;
            curve.materialProperty = curve.property.substr(std::string(kMaterialPrefix).size());
        }
        if (curve.kind == AnimatedProperty::None)
        {
            Debug::LogWarning(where + ": unknown property; the curve is skipped");
            continue;
        }

        if (curve.interpolation.empty() || curve.interpolation == "linear")
            curve.mode = CurveInterpolation::Linear;
        else if (curve.interpolation == "smooth")
            curve.mode = CurveInterpolation::Smooth;
        else if (curve.interpolation == "step")
            curve.mode = CurveInterpolation::Step;
        else
        {
            Debug::LogWarning(where + ": unknown interpolation '" + curve.interpolation +
                              "'; linear is used");
            curve.mode = CurveInterpolation::Linear;
        }
        // Switches never blend between keys.
        if (curve.kind == AnimatedProperty::Active)
            curve.mode = CurveInterpolation::Step;

        // A curve without keys counts as unfit, which also makes the keys.back() below valid.
        bool valuesFit = !curve.keys.empty();
        for (Keyframe& k : curve.keys)
        {
            // A colour given as r g b is opaque.
            if (curve.kind == AnimatedProperty::Color && k.value.count == 3)
            {
                k.value.v[3] = 1;
                k.value.count = 4;
            }
            // One bad key rejects the whole curve, such as a localPosition key with two numbers.
            // Refusing non-finite times also keeps the sort below well defined, since NaN has no
            // order.
            if (k.value.count != curve.dims || !std::isfinite(k.time))
                valuesFit = false;
        }
        if (!valuesFit)
        {
            Debug::LogWarning(where + ": every key needs a time and " + std::to_string(curve.dims) +
                              " value(s); the curve is skipped");
            curve.kind = AnimatedProperty::None;
            continue;
        }
        // The stable sort keeps file order for keys at the same time, which allows a jump: linear
        // keys 0 at time 0, 0 at 1, 10 at 1 and 10 at 2 stay at 0 until time 1, then read 10.
        std::stable_sort(curve.keys.begin(), curve.keys.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
        // Only curves that passed the checks extend the clip.
        last = std::max(last, curve.keys.back().time);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    for (const AnimationEvent& e : events)
        if (std::isfinite(e.time))
            last = std::max(last, e.time);
    // A positive, finite length wins even when keys lie beyond it. Otherwise the latest key or
    // event decides: a last key at 1.2 and an event at 1.5 give 1.5.
    duration_ = length > 0 && std::isfinite(length) ? length : last;
    prepared_ = true;
}

std::shared_ptr<AnimationClip> AnimationClip::FromJsonText(const std::string& text,
                                                           const std::string& sourceName)
{
    auto clip = std::make_shared<AnimationClip>();
    std::string error;
    if (!FromJson(text, *clip, &error))
    {
        Debug::LogError("AnimationClip " + sourceName + ": " + error);
        return nullptr;
    }
    // A successful parse can still leave text in error, which is logged as a warning while the
    // clip is kept.
    if (!error.empty())
        Debug::LogWarning("AnimationClip " + sourceName + ": " + error);
    // The name falls back to the last part of the source path, so "units/hero/idle" gives "idle".
    // It is set before Prepare, whose warnings quote it.
    if (clip->name.empty())
    {
        const auto slash = sourceName.rfind('/');
        clip->name = slash == std::string::npos ? sourceName : sourceName.substr(slash + 1);
    }
    clip->Prepare();
    return clip;
}

void AnimationClip::RegisterLoader()
{
    // Makes repeated calls harmless: only the first registers the loader.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Resources::RegisterLoader<AnimationClip>(
        {".json"},
        [](const std::filesystem::path& file, const std::string& path) -> std::shared_ptr<AnimationClip>
        {
            std::ifstream in(file, std::ios::binary);
            // A file that cannot be opened yields null without a message here, whereas parse
            // errors are logged in FromJsonText.
            if (!in)
                return nullptr;
            std::ostringstream text;
            text << in.rdbuf();
            return FromJsonText(text.str(), path);
        });
}
} // namespace engine
