"""The atlas checker on a copy of the tree: what a maintainer can get wrong must fail it."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.join(ROOT, "tools", "art", "build.py")


def check(root):
    r = subprocess.run([sys.executable, BUILD, "--root", root, "--check"], capture_output=True, text=True)
    return r.returncode, r.stdout


class AtlasCheckTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        shutil.copytree(os.path.join(ROOT, "assets-src"), os.path.join(self.tmp, "assets-src"))
        # The atlases, what the tank, drone, box and crate renders are made from, and the battle grounds.
        for folder in ("UI", "HeroTank", "TankSkin", "Drone", "Drop", "Crate", "Ground", "Materials"):
            shutil.copytree(os.path.join(ROOT, "assets", "resources", folder),
                            os.path.join(self.tmp, "assets", "resources", folder))
        for table in ("tank.json", "drone.json", "box.json"):
            shutil.copy(os.path.join(ROOT, "assets", "resources", table),
                        os.path.join(self.tmp, "assets", "resources", table))

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def path(self, *parts):
        return os.path.join(self.tmp, *parts)

    def replace_in(self, parts, old, new, count=-1):
        # One small edit in a copied source, as a hand edit would make it.
        p = self.path(*parts)
        with open(p) as fh:
            text = fh.read()
        with open(p, "w") as fh:
            fh.write(text.replace(old, new, count))

    def test_committed_atlases_match_their_sources(self):
        code, out = check(ROOT)
        self.assertEqual(code, 0, out)

    def test_each_kind_of_stale_atlas_fails(self):
        def edit_hand_source():
            with open(self.path("assets-src", "art", "Merge", "box1.svg"), "a") as fh:
                fh.write("<!-- moved a line -->\n")

        def edit_generated_source():
            self.replace_in(("assets-src", "art", "Merge", "Tank1_1.svg"), "#d08a4a", "#d08a4b")

        def add_source():
            shutil.copy(self.path("assets-src", "art", "Merge", "box1.svg"),
                        self.path("assets-src", "art", "Merge", "box9.svg"))

        def touch_png():
            with open(self.path("assets", "resources", "UI", "Atlas", "Merge.png"), "ab") as fh:
                fh.write(b"\0")

        def touch_later_page():
            with open(self.path("assets", "resources", "UI", "Atlas", "Merge_2.png"), "ab") as fh:
                fh.write(b"\0")

        def drop_page():
            os.remove(self.path("assets", "resources", "UI", "Atlas", "Common_1.png"))

        def drop_atlas():
            os.remove(self.path("assets", "resources", "UI", "Atlas", "Merge.xml"))

        def change_model():
            self.replace_in(("assets", "resources", "HeroTank", "Tank1_1_Show.json"), "1.35", "1.4", 1)

        def change_skin():
            with open(self.path("assets", "resources", "TankSkin", "Tank2_7.png"), "ab") as fh:
                fh.write(b"\0")

        def change_drone():
            self.replace_in(("assets", "resources", "Drone", "Drone2_Show.json"), "0.5", "0.55", 1)

        def edit_crate():
            # A hand edit of a model tools/art/crates.py writes: it differs, and the render is stale.
            self.replace_in(("assets", "resources", "Crate", "Crate2.json"), "0.66", "0.7", 1)

        def edit_ground():
            with open(self.path("assets", "resources", "Ground", "Snow.png"), "ab") as fh:
                fh.write(b"\0")

        def edit_ground_material():
            self.replace_in(("assets", "resources", "Materials", "GroundSand.mat"), "3.0", "2.0")

        def edit_render():
            with open(self.path("assets-src", "renders", "Tank3_3.png"), "ab") as fh:
                fh.write(b"\0")

        cases = [
            ("hand-written source changed", edit_hand_source, "older than its sources"),
            ("generated source edited by hand", edit_generated_source, "Tank1_1.svg: differs"),
            ("new source not built", add_source, "older than its sources"),
            ("PNG changed after the build", touch_png, "changed after it was built"),
            ("a later page changed after the build", touch_later_page, "Merge_2.png was changed after it was built"),
            ("atlas missing", drop_atlas, "atlas missing"),
            ("a page missing", drop_page, "UI/Atlas/Common: atlas missing"),
            ("tank model changed, not rendered", change_model, "renders are older than"),
            ("tank skin changed, not rendered", change_skin, "renders are older than"),
            ("render edited by hand", edit_render, "Tank3_3.png: changed after it was rendered"),
            ("drone model changed, not rendered", change_drone, "renders are older than"),
            ("crate model edited by hand", edit_crate, "Crate2.json: differs"),
            ("crate model changed, not rendered", edit_crate, "renders are older than"),
            ("ground texture edited by hand", edit_ground, "Ground/Snow.png: changed after it was drawn"),
            ("ground material edited by hand", edit_ground_material, "GroundSand.mat: differs"),
        ]
        for name, damage, message in cases:
            with self.subTest(name):
                self.tearDown()
                self.setUp()
                damage()
                code, out = check(self.tmp)
                self.assertNotEqual(code, 0, out)
                self.assertIn(message, out)


sys.path.insert(0, os.path.join(ROOT, "tools", "art"))
import build  # noqa: E402


def rows_of(path):
    """The unfiltered rows of an 8-bit RGBA PNG (small images: plain Python)."""
    with open(path, "rb") as fh:
        data = fh.read()
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            idat += body
        at += length + 12
    raw, stride, rows, prev = zlib.decompress(idat), width * 4, [], bytes(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + prev[i]) & 255
        rows.append(bytes(line))
        prev = line
    return rows


class PageCutTest(unittest.TestCase):
    """An atlas cut into pages must decode to exactly the rows of the whole image."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def whole(self, filters):
        # 3 pixels wide, one row per filter type; each row's pixels differ from the row above.
        width, raw = 3, b""
        for y, kind in enumerate(filters):
            row = bytes((y * 40 + i * 7) & 255 for i in range(width * 4))
            if kind == 2 and y > 0:
                above = bytes(((y - 1) * 40 + i * 7) & 255 for i in range(width * 4))
                row = bytes((a - b) & 255 for a, b in zip(row, above))
            raw += bytes([kind]) + row
        path = os.path.join(self.tmp, "whole.png")
        head = struct.pack(">IIBBBBB", width, len(filters), 8, 6, 0, 0, 0)
        with open(path, "wb") as fh:
            fh.write(b"\x89PNG\r\n\x1a\n" + build.png_chunk(b"IHDR", head) +
                     build.png_chunk(b"IDAT", zlib.compress(raw)) + build.png_chunk(b"IEND", b""))
        return path

    def test_pages_hold_the_whole_images_rows(self):
        whole = self.whole([0, 2, 2, 0, 2, 0, 2])
        pages = [os.path.join(self.tmp, f"p{i}.png") for i in range(3)]
        build.cut_png(whole, [0, 3, 5], pages)
        rows = rows_of(whole)
        self.assertEqual([rows_of(p) for p in pages], [rows[0:3], rows[3:5], rows[5:7]])

    def test_a_page_cannot_start_on_a_row_filtered_against_the_one_above(self):
        whole = self.whole([0, 2, 2, 0])
        with self.assertRaises(SystemExit):
            build.cut_png(whole, [0, 2], [os.path.join(self.tmp, "a.png"), os.path.join(self.tmp, "b.png")])

    def test_cuts_fall_between_shelves(self):
        # Shelves of 10 rows (a sprite 8 high and its padding) : cuts land on a shelf's top row.
        sprites = [{"y": 1 + 10 * i, "h": 8} for i in range(6)]
        self.assertEqual(build.page_cuts(sprites, 60, 3), [0, 20, 40])
        self.assertEqual(build.page_cuts(sprites, 60, 1), [0])


if __name__ == "__main__":
    unittest.main()
