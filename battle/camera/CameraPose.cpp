/*
 * Remembers the inputs a camera mapping was computed from and compares them with the current ones.
 * Read flattens them into two lists, one lens per camera and one run of links per transform chain,
 * and Same walks those lists in the same order. Callers must therefore pass cameras and chains to
 * both in the same order, and call Read again whenever Same answers false.
 */
#include "battle/camera/CameraPose.h"

#include <cstring>

#include "engine/render/Screen.h"

using namespace engine;

namespace
{
// Comparing bytes lets a NaN match itself, while 0 and -0 differ; that mismatch only costs a new
// reading.
bool SameBits(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }
} // namespace

CameraPose::Lens CameraPose::LensOf(const Camera* c)
{
    Lens lens;
    lens.camera = c;
    if (!c)
        return lens;
    lens.revision = c->lensRevision();
    lens.orthographic = c->orthographic();
    const Rect& r = c->rect();
    const float v[] = {c->orthographicSize(), c->fieldOfView(), c->nearClipPlane(), c->farClipPlane(), c->aspect(),
                       r.x, r.y, r.width, r.height};
    static_assert(sizeof(v) == sizeof(lens.values));
    std::memcpy(lens.values, v, sizeof(v));
    return lens;
}

bool CameraPose::SameLens(const Lens& a, const Lens& b)
{
    // The revision is left out, so a lens that was changed and set back still matches.
    return a.camera == b.camera && a.orthographic == b.orthographic && SameBits(a.values, b.values, sizeof(a.values));
}

bool CameraPose::StillLens(Lens& kept, const Camera* c)
{
    if (kept.camera != c)
        return false;
    if (!c || kept.revision == c->lensRevision())
        return true;
    const Lens now = LensOf(c);
    if (!SameLens(kept, now))
        return false;
    kept.revision = now.revision;
    return true;
}

// i is a cursor shared by all chains. On success it stands just past this chain's null link, where
// the next chain begins; a chain that has grown or shrunk fails against that null link.
bool CameraPose::SameChain(size_t& i, const Transform* t) const
{
    for (; t; t = t->parent(), ++i)
    {
        if (i >= _links.size())
            return false;
        const Link& l = _links[i];
        if (l.t != t || !SameBits(&l.position, &t->localPosition(), sizeof(Vector3)) ||
            !SameBits(&l.scale, &t->localScale(), sizeof(Vector3)) ||
            !SameBits(&l.rotation, &t->localRotation(), sizeof(Quaternion)))
            return false;
    }
    return i < _links.size() && !_links[i++].t;
}

void CameraPose::ReadChain(const Transform* t)
{
    for (; t; t = t->parent())
        _links.push_back({t, t->localPosition(), t->localScale(), t->localRotation()});
    _links.push_back({});
}

bool CameraPose::Same(std::initializer_list<const Camera*> cameras,
                      std::initializer_list<const Transform*> chains) const
{
    if (!_read || _screenWidth != Screen::width() || _screenHeight != Screen::height() ||
        cameras.size() != _lenses.size())
        return false;
    size_t lens = 0, i = 0;
    for (const Camera* c : cameras)
        if (!StillLens(_lenses[lens++], c) || (c && !SameChain(i, c->transform())))
            return false;
    for (const Transform* t : chains)
        if (!SameChain(i, t))
            return false;
    // Links left over mean fewer chains were passed than Read recorded.
    return i == _links.size();
}

void CameraPose::Read(std::initializer_list<const Camera*> cameras, std::initializer_list<const Transform*> chains)
{
    _read = true;
    _screenWidth = Screen::width();
    _screenHeight = Screen::height();
    _lenses.clear();
    _links.clear();
    for (const Camera* c : cameras)
    {
        _lenses.push_back(LensOf(c));
        if (c)
            ReadChain(c->transform());
    }
    for (const Transform* t : chains)
        ReadChain(t);
}
