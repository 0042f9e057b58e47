#!/bin/bash
# The tables' generator, rerun into an empty folder, writes every table exactly as it is committed:
# a hand edit of a written table (a localisation key added to localization.json alone, which the
# next rerun would drop) shows up as a difference.
set -eu
src=$(cd "$(dirname "$0")/../.." && pwd)
if ! command -v python3 > /dev/null; then
    echo "python3 is not installed: skipped"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$src/tools/gen_tables.py" "$work" > /dev/null
status=0
while IFS= read -r file; do
    cmp -s "$work/$file" "$src/assets/resources/$file" || { echo "differs: assets/resources/$file"; status=1; }
done < <(cd "$work" && find . -type f | sed 's|^\./||' | sort)
if [ $status -ne 0 ]; then
    echo "rerun python3 tools/gen_tables.py assets/resources and commit what it writes (or move the hand edit into the generator)"
fi
exit $status
