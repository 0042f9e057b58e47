#!/bin/bash
# The battle generators, rerun in their order on a copy of the assets, write exactly the assets as
# they stand: a hand edit of a generated file (which the next rerun would drop), or a generator
# that undoes another's content, shows up as a difference.
set -eu
src=$(cd "$(dirname "$0")/../.." && pwd)
if ! command -v python3 > /dev/null; then
    echo "python3 is not installed: skipped"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$src/tools" "$src/assets" "$src/assets-src" "$work/"
(cd "$work" && python3 tools/gen_battle.py > /dev/null)
status=0
for d in assets assets-src; do
    diff -rq "$src/$d" "$work/$d" || status=1
done
if [ $status -ne 0 ]; then
    echo "rerun python3 tools/gen_battle.py and commit what it writes (or move the hand edit into its generator)"
fi
exit $status
