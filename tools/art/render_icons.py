#!/usr/bin/env python3
"""Renders the icons of 3D things (tanks, drones, boxes) from the game's own models and records what
they were made from:

    cmake --build build --target treadline_icons
    python3 tools/art/render_icons.py [--build build]   # writes assets-src/renders/, then
    python3 tools/art/build.py                          # lays the level cues over them and packs

treadline_icons (tools/icons/main.cpp) draws on the engine's offscreen renderer every tank at every
merge level from its show model ("HeroTank/Tank{id}_{stage}_Show", painted with
"TankSkin/Tank{id}_{level}"), every drone's display model ("Drone/Drone{id}_Show"), every chapter
box as it drops in battle ("Drop/Box{id}") and the merge board's crates ("Crate/Crate{n}", written
by tools/art/crates.py just before). The renders are committed with a manifest, assets-src/renders/renders.json,
holding a hash of everything they were made from (the models, the skins, their tables, the tool's
source) and
of each PNG: `tools/art/build.py --check` compares both, so it needs neither a GPU nor the tool.
"""
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import crates  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL_SOURCE = os.path.join(os.path.dirname(HERE), "icons", "main.cpp")
ICON_SIZE = (220, 180)  # the merge atlas's sprites; the tool renders at twice this and halves


def renders_dir(root):
    return os.path.join(root, "assets-src", "renders")


def manifest_path(root):
    return os.path.join(renders_dir(root), "renders.json")


def input_files(root):
    """Every file a render depends on, in a fixed order."""
    res = os.path.join(root, "assets", "resources")
    files = [TOOL_SOURCE]
    for folder, prefix, suffix in (("HeroTank", "", "_Show.json"), ("TankSkin", "", ".png"),
                                   ("Drone", "", "_Show.json"), ("Drop", "Box", ".json"),
                                   ("Crate", "Crate", ".json")):
        d = os.path.join(res, folder)
        names = sorted(n for n in os.listdir(d) if n.startswith(prefix) and n.endswith(suffix)) \
            if os.path.isdir(d) else []
        files += [os.path.join(d, n) for n in names]
    files += [os.path.join(res, t + ".json") for t in ("tank", "drone", "box")]
    return files


def inputs_hash(root):
    digest = hashlib.sha256()
    for path in input_files(root):
        rel = os.path.relpath(path, root) if path != TOOL_SOURCE else "tools/icons/main.cpp"
        digest.update(rel.replace(os.sep, "/").encode() + b"\n")
        with open(path, "rb") as fh:
            digest.update(fh.read())
    return digest.hexdigest()


def sha_file(path):
    with open(path, "rb") as fh:
        return hashlib.sha256(fh.read()).hexdigest()


def stale(root):
    """Problems with the committed renders, as lines; empty when they are up to date."""
    path = manifest_path(root)
    if not os.path.exists(path):
        return ["assets-src/renders: no renders.json (run tools/art/render_icons.py)"]
    with open(path, encoding="utf-8") as fh:
        manifest = json.load(fh)
    problems = []
    if manifest.get("inputs") != inputs_hash(root):
        problems.append("assets-src/renders: the renders are older than the tank, drone or box models, the "
                        "skins, their tables or tools/icons/main.cpp (run tools/art/render_icons.py)")
    for name, digest in sorted(manifest.get("images", {}).items()):
        png = os.path.join(renders_dir(root), name)
        if not os.path.exists(png):
            problems.append(f"assets-src/renders/{name}: missing")
        elif sha_file(png) != digest:
            problems.append(f"assets-src/renders/{name}: changed after it was rendered")
    return problems


def render(root, build_dir):
    exe = os.path.join(build_dir, "treadline_icons")
    if not os.path.exists(exe):
        raise SystemExit(f"{exe} not found: cmake --build {build_dir} --target treadline_icons")
    out = renders_dir(root)
    crates.write_all(root)
    with tempfile.TemporaryDirectory() as tmp:
        images = os.path.join(tmp, "icons")
        env = dict(os.environ, TREADLINE_ICONS_OUT=images, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        size = f"{2 * ICON_SIZE[0]}x{2 * ICON_SIZE[1]}"
        subprocess.run([exe, "--headless", "--size", size, "--scene", "TempScene", "--data-dir",
                        os.path.join(tmp, "data")], env=env, check=True, cwd=tmp)
        names = sorted(n for n in os.listdir(images) if n.endswith(".png"))
        if not names:
            raise SystemExit("treadline_icons wrote no icons")
        os.makedirs(out, exist_ok=True)
        for old in os.listdir(out):
            if old.endswith(".png") and old not in names:
                os.remove(os.path.join(out, old))
        for n in names:
            shutil.copyfile(os.path.join(images, n), os.path.join(out, n))
    manifest = {
        "comment": "Made by tools/art/render_icons.py; do not edit by hand.",
        "inputs": inputs_hash(root),
        "images": {n: sha_file(os.path.join(out, n)) for n in names},
    }
    with open(manifest_path(root), "w", encoding="utf-8") as fh:
        json.dump(manifest, fh, indent=1, sort_keys=True)
        fh.write("\n")
    print(f"assets-src/renders: {len(names)} icons")


if __name__ == "__main__":
    root = os.path.dirname(os.path.dirname(HERE))
    build_dir = os.path.join(root, "build")
    if "--build" in sys.argv[1:]:
        build_dir = os.path.abspath(sys.argv[sys.argv.index("--build") + 1])
    render(root, build_dir)
