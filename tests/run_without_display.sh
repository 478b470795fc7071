#!/bin/sh
# tools/run where no display is: it must not try the window, but say so in its first line, make one
# maze with the window's defaults through zxmaze-cli in the folder it was started from, and say how to
# get the window and the CLI. The zxmaze-cli given is used as built (ZXMAZE_RUN_CLI), so nothing is
# installed or built here.
#   tests/run_without_display.sh TOOLS_RUN ZXMAZE-CLI
set -eu
run=$1
cli=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/zxmaze-run-without-display.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "tools/run without a display: $*" >&2
  exit 1
}

cd "$work"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ZXMAZE_RUN_CLI="$cli" sh "$run" >out 2>err || status=$?
[ "$status" -eq 0 ] || fail "status $status; stderr: $(cat err)"
[ ! -s err ] || fail "stderr: $(cat err)"

head -n 1 out | grep -q "^tools/run: no display, so no window" || fail "the first line does not say why: $(head -n 1 out)"
seed=$(sed -n 's/^seed \([0-9]*\): Maximal volume of nodes: [0-9]*$/\1/p' out)
[ -n "$seed" ] || fail "no run line: $(cat out)"
grep -q "xvfb-run" out || fail "no word on how to get the window"
grep -qF "export PATH=\"$(dirname "$cli"):\$PATH\"" out || fail "no word on how to call the CLI"

# The window's defaults: the same maze as zxmaze-cli with nothing but the seed.
[ "$(ls)" = "$(printf 'err\nlabirint.txt\nmaze.png\nout')" ] || fail "other files than labirint.txt and maze.png: $(ls)"
mkdir again
(cd again && "$cli" --seed "$seed" --png maze.png >/dev/null)
cmp -s labirint.txt again/labirint.txt || fail "labirint.txt is not the default maze of seed $seed"
cmp -s maze.png again/maze.png || fail "maze.png is not the default maze's picture"
