# Runs every battle generator in the one order that keeps all of their content:
#   1. gen_battle_content.py's templates (units, shells, hero tanks, drops, the scene): the others
#      build on its shapes and shells;
#   2. the generators of the other units, projectiles, fixtures and popups, and the first chapter's
#      levels they own;
#   3. gen_battle_content.py's chapter levels, which copy the units of 1 and 2 into every chapter at
#      its life and attack and keep the levels of 2.
# Usage: python3 tools/gen_battle.py   (from the repository root; then python3 tools/art/build.py
# when a popup's art changed)
import importlib, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

MIDDLE = ["gen_battle_projectiles", "gen_battle_fliers", "gen_battle_waves", "gen_battle_skills",
          "gen_battle_traps", "gen_battle_lasers", "gen_battle_bars", "gen_battle_popups",
          "gen_battle_end_popups", "gen_battle_bonus_popups"]


def main():
    # A new battle generator must take its place in the order above.
    here = os.path.dirname(os.path.abspath(__file__))
    found = {f[:-3] for f in os.listdir(here) if f.startswith("gen_battle_") and f.endswith(".py")}
    unlisted = found - set(MIDDLE) - {"gen_battle_content"}
    if unlisted:
        raise SystemExit("tools/gen_battle.py: place %s in the order" % ", ".join(sorted(unlisted)))
    content = importlib.import_module("gen_battle_content")
    content.templates()
    for name in MIDDLE:
        importlib.import_module(name).main()
    content.chapter_levels()


if __name__ == "__main__":
    main()
