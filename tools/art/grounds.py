"""The battle's ground textures and their materials, one per chapter look, drawn from a few
parameters (docs/art.md, "Battle ground"):

    assets/resources/Ground/<Look>.png         a 256 x 256 texture that tiles seamlessly
    assets/resources/Materials/Ground<Look>.mat the lit material that lays it on a floor, tiled

Looks: Sand, Snow, Jungle, Rust. A level's floor names its chapter's material in its renderer's
"materials" ("Materials/GroundSand") and sets no colour of its own: the texture carries it.

`write_all(root)` writes them and a manifest, assets-src/grounds.json, with a hash of this file and
of each PNG; `stale(root)` compares both and each material's text (drawing the textures again takes
a while in plain Python), so a hand edit or a change here without a rebuild fails the art check.
"""
import hashlib
import json
import math
import os
import struct
import zlib

SIZE = 256
# Floors are 12 x 24 world units; a texture tile covers 4 x 4 of them, about 210 px of a phone's
# screen at the battle camera's zoom: near one texel a pixel, so the unfiltered minification of a
# texture without mipmaps does not shimmer.
TILE_WORLD = 4.0
FLOOR = (12.0, 24.0)


def _hash(ix, iy, seed):
    """A lattice value in [0, 1), the same on every machine."""
    h = (ix * 374761393 + iy * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65536.0


def _noise(x, y, period, seed):
    """Value noise with `period` cells across the texture, wrapping at its edges (so it tiles)."""
    fx, fy = x * period, y * period
    ix, iy = int(math.floor(fx)), int(math.floor(fy))
    tx, ty = fx - ix, fy - iy
    tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
    x0, y0, x1, y1 = ix % period, iy % period, (ix + 1) % period, (iy + 1) % period
    a, b = _hash(x0, y0, seed), _hash(x1, y0, seed)
    c, d = _hash(x0, y1, seed), _hash(x1, y1, seed)
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty


def _fbm(x, y, period, octaves, seed):
    total, amp, norm = 0.0, 1.0, 0.0
    for o in range(octaves):
        total += _noise(x, y, period << o, seed + o) * amp
        norm += amp
        amp *= 0.5
    return total / norm


def _mix(c0, c1, t):
    t = max(0.0, min(1.0, t))
    return tuple(a + (b - a) * t for a, b in zip(c0, c1))


def _rgb(hex_colour):
    return tuple(int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))


def _soft(t, lo, hi):
    """0 below lo, 1 above hi, smooth between: soft-edged patches instead of square cells."""
    t = max(0.0, min(1.0, (t - lo) / (hi - lo)))
    return t * t * (3 - 2 * t)


# The battle's sun lights a floor at about 1.15 times its texture (docs/art.md): the colours here stay
# below 85 % so nothing clips to white, and red warning zones stand out on every look.

def _sand(u, v):
    # Warm sand: low dunes, wind ripples across them that fade on the crests, a fine grain.
    dune = _fbm(u, v, 4, 3, 11)
    warp = _fbm(u, v, 4, 2, 12)
    ripple = 0.5 + 0.5 * math.sin(2 * math.pi * (5 * u + 2 * v) + 7 * warp)
    c = _mix(_rgb("#b89155"), _rgb("#d6b67c"), dune * 1.3 - 0.15)
    c = _mix(c, _rgb("#9c7844"), 0.35 * ripple * ripple * (1.1 - dune))
    grain = _fbm(u, v, 64, 2, 13)
    return _mix(c, _rgb("#e0c592"), 0.25 * _soft(grain, 0.55, 0.75))


def _snow(u, v):
    # Bluish snow (never neutral gray: a flat light gray is what a missing sprite looks like), soft
    # drifts, blue hollows and brighter crusts.
    drift = _fbm(u, v, 4, 4, 21)
    c = _mix(_rgb("#a9bbd6"), _rgb("#cfdbed"), drift * 1.3 - 0.1)
    crust = _fbm(u, v, 16, 2, 22)
    c = _mix(c, _rgb("#d9e3f2"), 0.5 * _soft(crust, 0.6, 0.75))
    hollow = _fbm(u, v, 8, 3, 23)
    return _mix(c, _rgb("#98abcb"), 0.45 * _soft(0.38 - hollow, 0.0, 0.1))


def _jungle(u, v):
    # Jungle floor under the canopy: deep, cool moss mottled with bluer shade, a few lighter tufts,
    # dark earth here and there. Darker and bluer than the olive camouflage of the first hero tank,
    # which vanished on a mid-green floor.
    patch = _fbm(u, v, 4, 4, 31)
    c = _mix(_rgb("#1f4630"), _rgb("#2f5f3a"), patch * 1.3 - 0.15)
    tufts = _fbm(u, v, 16, 3, 32)
    c = _mix(c, _rgb("#3f7346"), 0.35 * _soft(tufts, 0.58, 0.74))
    dirt = _fbm(u, v, 8, 3, 33)
    return _mix(c, _rgb("#3e3122"), 0.6 * _soft(0.34 - dirt, 0.0, 0.08))


def _rust(u, v):
    # Wasteland: brown earth with rust stains, thin dried cracks and a little gray gravel; browner
    # than red, so a red warning zone still reads on it.
    base = _fbm(u, v, 4, 3, 41)
    c = _mix(_rgb("#5e4636"), _rgb("#7e5a44"), base * 1.3 - 0.15)
    stain = _fbm(u, v, 8, 2, 42)
    c = _mix(c, _rgb("#9a5a36"), 0.55 * _soft(stain, 0.6, 0.74))
    ridge = abs(_fbm(u, v, 6, 2, 43) - 0.5)
    c = _mix(c, _rgb("#35251c"), 0.5 * _soft(0.014 - ridge, 0.0, 0.01))
    gravel = _fbm(u, v, 32, 2, 44)
    return _mix(c, _rgb("#7a736c"), 0.35 * _soft(gravel, 0.72, 0.8))


LOOKS = {"Sand": _sand, "Snow": _snow, "Jungle": _jungle, "Rust": _rust}


def pixels(look):
    """The texture's rows, top first, as RGB bytes."""
    fn = LOOKS[look]
    rows = []
    for y in range(SIZE):
        row = bytearray()
        for x in range(SIZE):
            r, g, b = fn(x / SIZE, y / SIZE)
            row += bytes((int(round(r)), int(round(g)), int(round(b))))
        rows.append(bytes(row))
    return rows


def png_bytes(rows):
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def material(look):
    tiles = [FLOOR[0] / TILE_WORLD, FLOOR[1] / TILE_WORLD]
    return json.dumps({"shader": "Lit", "texture": f"Ground/{look}", "tiling": tiles}, indent=1) + "\n"


def paths(root, look):
    res = os.path.join(root, "assets", "resources")
    return os.path.join(res, "Ground", f"{look}.png"), os.path.join(res, "Materials", f"Ground{look}.mat")


def manifest_path(root):
    return os.path.join(root, "assets-src", "grounds.json")


def _sha(data):
    return hashlib.sha256(data).hexdigest()


def _source_hash():
    with open(os.path.abspath(__file__), "rb") as fh:
        return _sha(fh.read())


def write_all(root):
    images = {}
    for look in LOOKS:
        png, mat = paths(root, look)
        os.makedirs(os.path.dirname(png), exist_ok=True)
        os.makedirs(os.path.dirname(mat), exist_ok=True)
        data = png_bytes(pixels(look))
        with open(png, "wb") as fh:
            fh.write(data)
        with open(mat, "w", encoding="utf-8") as fh:
            fh.write(material(look))
        images[f"Ground/{look}.png"] = _sha(data)
    with open(manifest_path(root), "w", encoding="utf-8") as fh:
        json.dump({"comment": "Made by tools/art/grounds.py; do not edit by hand.", "source": _source_hash(),
                   "images": images}, fh, indent=1, sort_keys=True)
        fh.write("\n")
    print(f"Ground: {len(LOOKS)} textures and materials")


def stale(root):
    """Problems with the committed grounds, as lines; empty when they are up to date."""
    try:
        with open(manifest_path(root), encoding="utf-8") as fh:
            manifest = json.load(fh)
    except FileNotFoundError:
        return ["assets-src/grounds.json: missing (run tools/art/build.py)"]
    problems = []
    if manifest.get("source") != _source_hash():
        problems.append("assets/resources/Ground: the textures are older than tools/art/grounds.py")
    for look in LOOKS:
        png, mat = paths(root, look)
        rel_png, rel_mat = (os.path.relpath(p, root).replace(os.sep, "/") for p in (png, mat))
        try:
            with open(png, "rb") as fh:
                if _sha(fh.read()) != manifest.get("images", {}).get(f"Ground/{look}.png"):
                    problems.append(f"{rel_png}: changed after it was drawn")
        except FileNotFoundError:
            problems.append(f"{rel_png}: missing")
        try:
            with open(mat, encoding="utf-8") as fh:
                if fh.read() != material(look):
                    problems.append(f"{rel_mat}: differs from what tools/art/grounds.py writes")
        except FileNotFoundError:
            problems.append(f"{rel_mat}: missing")
    return problems
