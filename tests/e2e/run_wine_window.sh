#!/usr/bin/env bash
# The packaged Windows editor in a real window, under Wine and Xvfb: unzips the package into a
# work folder whose name has a non-ASCII letter, with two acts made by the packaged ffmpeg.exe,
# and launches the editor LAUNCHES times. Each launch must open the window at the full screen
# width, draw the first act's waveform (its colour covers part of the screen) and end with status 0
# once the window is closed. No ffmpeg is on the Windows PATH: the one beside the editor is used.
# The first launch's screenshot is kept in ARTIFACTS/window.png.
# Usage: run_wine_window.sh ZIP LAUNCHES ARTIFACTS   (WINEPREFIX etc. set by scripts/windows-tests)
set -euo pipefail

zip=$1
launches=$2
artifacts=$3
here="$(cd "$(dirname "$0")" && pwd)"
title="Pellorin Quenlow - Éditeur de silences"
wave_colour="#1E88E5"

tmp=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
mkdir -p "$artifacts"
tool="$artifacts/x11_window_tool"
g++ -std=c++20 -O1 -o "$tool" "$here/x11_window_tool.cpp" -lX11

# The display first: Wine's desktop process, started with the first Windows program, keeps the
# display it found.
wineserver -k 2>/dev/null || true
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s "$tmp/display" ]] && break
  sleep 0.1
done
[[ -s "$tmp/display" ]] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$tmp/display")"

work="$tmp/Spectacle é"
mkdir -p "$work"
unzip -q "$zip" -d "$work"
wine "$work/ffmpeg.exe" -loglevel error -y -f lavfi -i "sine=frequency=440:duration=6" -ac 2 \
  "$(winepath -w "$work/acte1.mp3")"
wine "$work/ffmpeg.exe" -loglevel error -y -f lavfi -i "color=c=black:s=160x120:d=3" \
  -f lavfi -i "sine=frequency=330:duration=3" -c:v mpeg4 -c:a aac -shortest \
  "$(winepath -w "$work/acte2.mp4")"

# The share of the screen in the waveform's colour.
wave_share() {
  convert "$1" -fill black +opaque "$wave_colour" -fill white -opaque "$wave_colour" \
    -format "%[fx:mean]" info:
}

launch() { # number
  local n=$1 out="$tmp/launch$1.out"
  (cd "$work" && exec wine ./editeur-silences.exe) >"$out" 2>&1 &
  local pid=$! found
  if ! found=$("$tool" find "$title" 60); then
    echo "FAIL [launch $n]: no window titled \"$title\""
    tail -n 20 "$out"
    kill "$pid" 2>/dev/null || true
    return 1
  fi
  read -r wid x y width _ screen_width <<<"$found"
  if ((width != screen_width || x != 0)); then
    echo "FAIL [launch $n]: window at ($x, $y), ${width} wide on a screen ${screen_width} wide"
    kill "$pid" 2>/dev/null || true
    return 1
  fi
  local shot="$tmp/launch$n.png" share=0
  for _ in $(seq 30); do
    sleep 0.5
    import -window root "$shot" 2>/dev/null
    share=$(wave_share "$shot")
    awk -v s="$share" 'BEGIN { exit !(s > 0.005) }' && break
  done
  ((n == 1)) && cp "$shot" "$artifacts/window.png"
  if ! awk -v s="$share" 'BEGIN { exit !(s > 0.005) }'; then
    echo "FAIL [launch $n]: no waveform on the screen (share of its colour: $share)"
    kill "$pid" 2>/dev/null || true
    return 1
  fi
  "$tool" close "$wid"
  local status=0
  wait "$pid" || status=$?
  if ((status != 0)); then
    echo "FAIL [launch $n]: exit status $status"
    tail -n 20 "$out"
    return 1
  fi
  echo "[launch $n] window ${width}x at ($x, $y), waveform share $share, exit status 0"
}

passed=0
for n in $(seq "$launches"); do
  if launch "$n"; then
    passed=$((passed + 1))
  fi
  wineserver -k 2>/dev/null || true
done
echo "Fenêtre réelle sous Wine : $passed lancements réussis sur $launches"
((passed == launches))
