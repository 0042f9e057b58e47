#!/usr/bin/env bash
# ./play builds the game's executable and nothing else (the tests and benchmarks are ./test's), and
# ./test builds everything. cmake and dpkg-query are stood in for; their calls are recorded.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/repo/tools" "$work/repo/build"
cp "$src/play" "$src/test" "$work/repo/"
cp "$src/tools/setup.sh" "$work/repo/tools/"
cat >"$work/bin/cmake" <<'FAKE'
#!/usr/bin/env bash
echo "cmake $*" >>"$CALLS"
FAKE
cat >"$work/bin/ctest" <<'FAKE'
#!/usr/bin/env bash
echo "ctest $*" >>"$CALLS"
FAKE
cat >"$work/bin/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
printf 'install ok installed'
FAKE
printf '#!/bin/sh\necho "treadline $*" >>"$CALLS"\n' >"$work/repo/build/treadline"
chmod +x "$work/bin/"* "$work/repo/build/treadline"
export CALLS="$work/calls.txt" PATH="$work/bin:$PATH"

"$work/repo/play" --lang en
grep -q -- "--build build --parallel [0-9]* --target treadline$" "$CALLS" || { echo "./play did not build the game alone:"; cat "$CALLS"; exit 1; }
grep -q "^treadline --lang en$" "$CALLS" || { echo "./play did not start the game:"; cat "$CALLS"; exit 1; }

: >"$CALLS"
CI= "$work/repo/test"
if grep -q -- "--target" "$CALLS"; then echo "./test built a single target:"; cat "$CALLS"; exit 1; fi
grep -q -- "--build build --parallel" "$CALLS" || { echo "./test did not build:"; cat "$CALLS"; exit 1; }
echo "ok"
