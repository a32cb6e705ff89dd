#!/usr/bin/env bash
# End-to-end run of the real editor executable in a real X window (Xvfb):
#  1. a work folder with two generated acts: the window opens at the full screen width with the
#     first act's waveform; a screenshot is kept; closing it ends the process with status 0;
#  2. the same while a decode is still running: the process still ends at once with status 0;
#  3. a work folder without any act: the window opens and the process ends cleanly on close.
# Exits 77 (skipped) when Xvfb or ffmpeg is missing.
set -euo pipefail

app=$1
tool=$2
artifacts=$3
title="Pellorin Quenlow - Éditeur de silences"

for prog in Xvfb ffmpeg; do
  if ! command -v "$prog" >/dev/null; then
    echo "SKIPPED: $prog is not installed; the end-to-end test needs it (scripts/install-deps)."
    exit 77
  fi
done

source "$(dirname "$0")/x_session.sh"
tmp=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [[ -f "$tmp/slow.pid" ]] && kill "$(cat "$tmp/slow.pid")" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

start_xvfb "$tmp" 1600x900 || { echo "FAIL: Xvfb did not start"; exit 1; }
export QT_QPA_PLATFORM=xcb
mkdir -p "$artifacts"

make_work_dir() { # dir, with_acts
  mkdir -p "$1"
  cp "$app" "$1/editeur-silences"
  if [[ "$2" == yes ]]; then
    ffmpeg -loglevel error -y -f lavfi -i "sine=frequency=440:duration=6" -ac 2 "$1/acte1.mp3"
    ffmpeg -loglevel error -y -f lavfi -i "testsrc=size=160x120:rate=5:duration=3" \
      -f lavfi -i "sine=frequency=330:duration=3" -c:v mpeg4 -c:a aac -shortest "$1/acte2.mp4"
  fi
}

# Starts the editor of a work folder, checks its window, then closes it and checks the exit.
# run_case NAME DIR SETTLE_SECONDS
run_case() {
  local name=$1 dir=$2 settle=$3
  "$dir/editeur-silences" >"$tmp/$name.out" 2>&1 &
  local pid=$!
  local found
  if ! found=$("$tool" find "$title" 30); then
    echo "FAIL [$name]: no window titled \"$title\""
    cat "$tmp/$name.out"
    kill "$pid" 2>/dev/null || true
    return 1
  fi
  read -r wid x y width height screen_width <<<"$found"
  echo "[$name] window $wid at ($x, $y), ${width}x${height}, screen width $screen_width"
  if ((width != screen_width || x != 0 || y != 0)); then
    echo "FAIL [$name]: the window does not span the screen width from the top-left corner"
    kill "$pid" 2>/dev/null || true
    return 1
  fi
  sleep "$settle"
  import -window root "$artifacts/$name.png" 2>/dev/null || echo "[$name] (no screenshot: ImageMagick missing)"
  close_and_wait "$tool" "$wid" "$pid" 3 "[$name]" "$tmp/$name.out" || return 1
  echo "[$name] closed, exit status 0 after $closed_after_ms ms"
}

make_work_dir "$tmp/acts" yes
run_case two_acts "$tmp/acts" 3

# A stand-in ffmpeg beside the executable keeps the decode running while the window closes.
make_work_dir "$tmp/decoding" yes
cat >"$tmp/decoding/ffmpeg" <<STANDIN
#!/bin/sh
echo \$\$ > "$tmp/slow.pid.part"
mv "$tmp/slow.pid.part" "$tmp/slow.pid"
exec sleep 60
STANDIN
chmod +x "$tmp/decoding/ffmpeg"
run_case closing_while_decoding "$tmp/decoding" 1
[[ -f "$tmp/slow.pid" ]] || { echo "FAIL [closing_while_decoding]: no decode was started"; exit 1; }

make_work_dir "$tmp/empty" no
run_case no_act "$tmp/empty" 1

echo "screenshots in $artifacts"
