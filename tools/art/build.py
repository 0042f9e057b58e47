#!/usr/bin/env python3
"""Rebuilds the game's sprite atlases from the SVG sources under assets-src/art/.

    python3 tools/art/build.py           # regenerate the drawn sources, rasterise, pack, write;
                                         # draw the battle grounds (tools/art/grounds.py) if stale
    python3 tools/art/build.py --check   # fail when a source, an atlas PNG or its XML is stale

Each folder assets-src/art/<Atlas>/ holds one SVG per sprite; the file name without ".svg" is the
sprite name. The folders listed in ATLASES become assets/resources/<res>.png and .xml in the
TextureAtlas format the resource loader reads. The XML records a hash of everything the PNG was
made from and a hash of the PNG itself, so the check needs neither the rasteriser nor a PNG
decoder: a changed source, a hand-edited PNG or a forgotten rebuild all fail it.

Rasterising needs rsvg-convert (Debian librsvg2-bin) and the shipped font (fonts-wqy-microhei);
a player's build never runs this, the PNGs are committed.
"""
import base64
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SRC = os.path.join(ROOT, "assets-src", "art")
OUT = os.path.join(ROOT, "assets", "resources")


def set_root(root):
    """Works on another copy of the tree (the checker's own tests use one)."""
    global SRC, OUT
    SRC = os.path.join(root, "assets-src", "art")
    OUT = os.path.join(root, "assets", "resources")

sys.path.insert(0, HERE)
import crates  # noqa: E402
import grounds  # noqa: E402
import render_icons  # noqa: E402
import sources  # noqa: E402

# Atlas folder, resource path (without extension), atlas width. Heights grow in steps of 256.
ATLASES = [
    ("Merge", "UI/Atlas/Merge", 2048),
    ("Common", "UI/Atlas/Common", 1024),
    ("SkillIcons", "UI/Game/SkillIcons", 1024),
    ("Battle", "UI/Atlas/Battle", 1024),
    ("BonusPops", "UI/Atlas/BonusPops", 2048),
    ("Guide", "UI/Atlas/Guide", 512),
    ("Garage", "UI/Atlas/Garage", 512),
]

PAD = 2  # transparent pixels between sprites, so linear filtering never bleeds a neighbour in

# The home screen's two big atlases are cut into pages, each its own PNG ("Merge.png",
# "Merge_1.png", ...), which the game decodes side by side: the 2048 x 2304 merge atlas took about
# 100 ms to decode on one thread. The atlas is packed and drawn whole as before and cut between two
# shelves, so no sprite straddles a page and every pixel stays what it was.
PAGES = {"Merge": 3, "Common": 2}
SVG_NS = "http://www.w3.org/2000/svg"


def sprite_files(folder):
    d = os.path.join(SRC, folder)
    if not os.path.isdir(d):
        return []
    return sorted(f for f in os.listdir(d) if f.endswith(".svg"))


def svg_size(text, path):
    root = ET.fromstring(text)
    try:
        w = int(float(root.get("width")))
        h = int(float(root.get("height")))
    except (TypeError, ValueError):
        raise SystemExit(f"{path}: the root <svg> needs integer width and height (pixels)")
    border = root.get("data-border")  # nine-slice border: left,bottom,right,top in pixels
    return w, h, border


def pack(sprites, width):
    """Shelf packing, tallest first: returns {name: (x, y)} and the atlas height."""
    order = sorted(sprites, key=lambda s: (-s["h"], -s["w"], s["name"]))
    x = y = shelf = 0
    pos = {}
    for s in order:
        if s["w"] + PAD > width:
            raise SystemExit(f"sprite {s['name']} is wider than its atlas")
        if x + s["w"] + PAD > width:
            x, y, shelf = 0, y + shelf, 0
        pos[s["name"]] = (x + PAD // 2, y + PAD // 2)
        x += s["w"] + PAD
        shelf = max(shelf, s["h"] + PAD)
    height = y + shelf
    return pos, max(256, (height + 255) // 256 * 256)


ID_RE = re.compile(r'\bid="([^"]+)"')
# A sprite may lay a rendered picture under its drawing: <image href="../../renders/x.png">, the path
# relative to its own SVG file. The packer inlines the picture; its bytes count in the atlas's hash.
IMAGE_RE = re.compile(r'(<image\b[^>]*\bhref=")([^"#:]+\.png)(")')


def linked_images(text, svg_path):
    """The PNG files a sprite's SVG links to, as absolute paths."""
    base = os.path.dirname(svg_path)
    return [os.path.normpath(os.path.join(base, m.group(2))) for m in IMAGE_RE.finditer(text)]


def inline_images(text, svg_path):
    base = os.path.dirname(svg_path)

    def data(m):
        path = os.path.normpath(os.path.join(base, m.group(2)))
        with open(path, "rb") as fh:
            return m.group(1) + "data:image/png;base64," + base64.b64encode(fh.read()).decode() + m.group(3)
    return IMAGE_RE.sub(data, text)


def scoped(text, prefix):
    """The inner markup of one sprite's SVG, its ids prefixed so sprites cannot share a gradient."""
    ids = ID_RE.findall(text)
    for i in ids:
        text = re.sub(r'\bid="%s"' % re.escape(i), f'id="{prefix}{i}"', text)
        text = text.replace(f"url(#{i})", f"url(#{prefix}{i})").replace(f'href="#{i}"', f'href="#{prefix}{i}"')
    text = re.sub(r"<\?xml[^>]*\?>", "", text)
    text = re.sub(r"<!--.*?-->", "", text, flags=re.S)
    m = re.search(r"<svg\b[^>]*>(.*)</svg>\s*$", text, flags=re.S)
    return m.group(1)


def viewbox(text):
    root = ET.fromstring(text)
    return root.get("viewBox") or f"0 0 {root.get('width')} {root.get('height')}"


def load_atlas(folder, width):
    if not sprite_files(folder):
        raise SystemExit(f"assets-src/art/{folder}: no SVG sources")
    sprites = []
    for f in sprite_files(folder):
        path = os.path.join(SRC, folder, f)
        with open(path, encoding="utf-8") as fh:
            text = fh.read()
        w, h, border = svg_size(text, path)
        sprites.append({"name": f[:-4], "w": w, "h": h, "border": border, "text": text, "path": path})
    pos, height = pack(sprites, width)
    for s in sprites:
        s["x"], s["y"] = pos[s["name"]]
    cuts = page_cuts(sprites, height, PAGES.get(folder, 1))
    for s in sprites:
        s["page"] = max(i for i, c in enumerate(cuts) if c <= s["y"])
    digest = hashlib.sha256()
    digest.update(f"{width}x{height} pad {PAD}\n".encode())
    if len(cuts) > 1:
        digest.update(f"pages at {' '.join(map(str, cuts))}\n".encode())
    for s in sorted(sprites, key=lambda s: s["name"]):
        digest.update(f"{s['name']} {s['x']} {s['y']} {s['w']} {s['h']} {s['border']}\n".encode())
        digest.update(s["text"].encode("utf-8"))
        for image in linked_images(s["text"], s["path"]):
            if not os.path.exists(image):
                raise SystemExit(f"{s['path']}: links to {image}, which does not exist")
            digest.update(sha_file(image).encode())
    return sprites, height, cuts, digest.hexdigest()


def page_cuts(sprites, height, pages):
    """The first row of each page: shelf tops (the padding row above a shelf, empty), each the one
    nearest an even share of the height."""
    tops = sorted({s["y"] - PAD // 2 for s in sprites})
    # A shelf top is a row no sprite covers.
    tops = [t for t in tops if t > 0 and not any(s["y"] <= t < s["y"] + s["h"] + PAD // 2 for s in sprites)]
    cuts = [0]
    for k in range(1, pages):
        if not tops:
            break
        best = min(tops, key=lambda t: abs(t - height * k / pages))
        if best > cuts[-1]:
            cuts.append(best)
    return cuts


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def cut_png(path, cuts, out_paths):
    """Cuts rsvg-convert's PNG (8-bit RGBA) into pages of rows starting at cuts. Each page starts
    with a row filtered on its own (an empty padding row), so the filtered rows are copied as they
    are and every pixel decodes exactly as in the whole image."""
    with open(path, "rb") as fh:
        data = fh.read()
    at, ihdr, idat = 8, None, b""
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            ihdr = body
        elif kind == b"IDAT":
            idat += body
        at += length + 12
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", ihdr)
    if depth != 8 or colour != 6 or interlace != 0:
        raise SystemExit(f"{path}: expected an 8-bit RGBA PNG that is not interlaced")
    rows = zlib.decompress(idat)
    stride = width * 4 + 1
    for i, (top, out) in enumerate(zip(cuts, out_paths)):
        bottom = cuts[i + 1] if i + 1 < len(cuts) else height
        if rows[top * stride] not in (0, 1):
            raise SystemExit(f"{path}: row {top} depends on the row above; cannot start a page there")
        head = struct.pack(">IIBBBBB", width, bottom - top, 8, 6, 0, 0, 0)
        with open(out, "wb") as fh:
            fh.write(b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", head) +
                     png_chunk(b"IDAT", zlib.compress(rows[top * stride:bottom * stride], 9)) +
                     png_chunk(b"IEND", b""))


def composite(sprites, width, height):
    parts = [f'<svg xmlns="{SVG_NS}" xmlns:xlink="http://www.w3.org/1999/xlink" width="{width}" '
             f'height="{height}" viewBox="0 0 {width} {height}">']
    for i, s in enumerate(sprites):
        parts.append(f'<svg x="{s["x"]}" y="{s["y"]}" width="{s["w"]}" height="{s["h"]}" '
                     f'viewBox="{viewbox(s["text"])}" overflow="hidden">')
        parts.append(scoped(inline_images(s["text"], s["path"]), f"s{i}_"))
        parts.append("</svg>")
    parts.append("</svg>")
    return "\n".join(parts)


def page_file(stem, page):
    """Page 0 keeps the atlas's own name; the others add _1, _2, ..."""
    return f"{stem}.png" if page == 0 else f"{stem}_{page}.png"


def atlas_xml(stem, sprites, cuts, source_hash, image_hashes):
    """A sprite's y is from the top of its page; a page after the first is named by the sprite's
    "page" attribute (the first page, the root's imagePath, when absent)."""
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<!-- Made by tools/art/build.py from assets-src/art; do not edit by hand. -->",
             f'<TextureAtlas imagePath="{stem}.png" sourceHash="{source_hash}" imageHash="{image_hashes[0]}">']
    for page in range(1, len(image_hashes)):
        lines.append(f'    <Page imagePath="{page_file(stem, page)}" imageHash="{image_hashes[page]}"/>')
    for s in sorted(sprites, key=lambda s: s["name"]):
        name = s["name"].replace("&", "&amp;").replace('"', "&quot;").replace("<", "&lt;")
        border = f' border="{s["border"]}"' if s["border"] else ""
        page = f' page="{s["page"]}"' if s["page"] else ""
        lines.append(f'    <SubTexture name="{name}" x="{s["x"]}" y="{s["y"] - cuts[s["page"]]}" width="{s["w"]}" '
                     f'height="{s["h"]}"{border}{page}/>')
    lines.append("</TextureAtlas>")
    return "\n".join(lines) + "\n"


def sha_file(path):
    with open(path, "rb") as fh:
        return hashlib.sha256(fh.read()).hexdigest()


def out_paths(res, pages=1):
    """The page PNGs and the XML."""
    base = os.path.join(OUT, *res.split("/"))
    stem = os.path.basename(base)
    return [os.path.join(os.path.dirname(base), page_file(stem, p)) for p in range(pages)], base + ".xml"


def build():
    tool = shutil.which("rsvg-convert")
    if not tool:
        raise SystemExit("rsvg-convert not found: apt-get install librsvg2-bin")
    sources.write_all(SRC)
    # The grounds take a while to draw: only when they changed.
    tree = os.path.dirname(os.path.dirname(SRC))
    if grounds.stale(tree):
        grounds.write_all(tree)
    for folder, res, width in ATLASES:
        sprites, height, cuts, source_hash = load_atlas(folder, width)
        pngs, xml = out_paths(res, len(cuts))
        os.makedirs(os.path.dirname(xml), exist_ok=True)
        with tempfile.TemporaryDirectory() as tmp:
            svg = os.path.join(tmp, "atlas.svg")
            with open(svg, "w", encoding="utf-8") as fh:
                fh.write(composite(sprites, width, height))
            whole = pngs[0] if len(cuts) == 1 else os.path.join(tmp, "atlas.png")
            subprocess.run([tool, "-w", str(width), "-h", str(height), "-o", whole, svg], check=True)
            if len(cuts) > 1:
                cut_png(whole, cuts, pngs)
        with open(xml, "w", encoding="utf-8") as fh:
            fh.write(atlas_xml(os.path.basename(res), sprites, cuts, source_hash, [sha_file(p) for p in pngs]))
        pages = f" in {len(cuts)} pages" if len(cuts) > 1 else ""
        print(f"{res}: {len(sprites)} sprites, {width}x{height}{pages}")


def check():
    tree = os.path.dirname(os.path.dirname(SRC))
    problems = crates.stale(tree) + render_icons.stale(tree) + grounds.stale(tree) + sources.stale(SRC)
    for folder, res, width in ATLASES:
        sprites, _, cuts, source_hash = load_atlas(folder, width)
        pngs, xml = out_paths(res, len(cuts))
        if not all(os.path.exists(p) for p in pngs) or not os.path.exists(xml):
            problems.append(f"{res}: atlas missing")
            continue
        root = ET.parse(xml).getroot()
        if root.get("sourceHash") != source_hash:
            problems.append(f"{res}: atlas is older than its sources in assets-src/art/{folder}")
        recorded = [root.get("imageHash")] + [p.get("imageHash") for p in root.findall("Page")]
        for png, want in zip(pngs, recorded + [None] * len(pngs)):
            if want != sha_file(png):
                problems.append(f"{res}: {os.path.basename(png)} was changed after it was built")
    for p in problems:
        print(p)
    if problems:
        print("Run: python3 tools/art/build.py")
        return 1
    print("atlases up to date")
    return 0


if __name__ == "__main__":
    if "--root" in sys.argv[1:]:
        set_root(sys.argv[sys.argv.index("--root") + 1])
    if "--check" in sys.argv[1:]:
        sys.exit(check())
    build()
