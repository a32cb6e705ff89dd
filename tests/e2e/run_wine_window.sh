#!/usr/bin/env bash
# The packaged Windows editor in a real window, under Wine and Xvfb: unzips the package into a
# work folder whose name has a non-ASCII letter, with two acts made by the packaged ffmpeg.exe,
# and launches the editor LAUNCHES times. Each launch must open the window at the full screen
# width, draw the first act's waveform (its colour covers part of the screen) and end with status 0
# once the window is closed. No ffmpeg is on the Windows PATH: the one beside the editor is used.
# The first launch's screenshot is kept in ARTIFACTS/window.png.
# Usage: run_wine_window.sh ZIP LAUNCHES ARTIFACTS
# scripts/windows-tests sets WINEPREFIX and DISPLAY (an Xvfb server that Wine's desktop process,
# started with the first Windows program, already uses).
set -euo pipefail

zip=$1
launches=$2
artifacts=$3
here="$(cd "$(dirname "$0")" && pwd)"
title="Pellorin Quenlow - Éditeur de silences"
wave_colour="#1E88E5"

source "$here/x_session.sh"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$artifacts"
tool="$artifacts/x11_window_tool"
g++ -std=c++20 -O1 -o "$tool" "$here/x11_window_tool.cpp" -lX11

work="$tmp/Spectacle é"
mkdir -p "$work"
unzip -q "$zip" -d "$work"
wine "$work/ffmpeg.exe" -loglevel error -y -f lavfi -i "sine=frequency=440:duration=6" -ac 2 \
  "$(winepath -w "$work/acte1.mp3")"
# The first act (MP4 acts come first): a tone that swells and fades, so the waveform has a shape.
wine "$work/ffmpeg.exe" -loglevel error -y -f lavfi -i "color=c=black:s=160x120:d=6" \
  -f lavfi -i "aevalsrc=0.9*sin(2*PI*330*t)*abs(sin(PI*t/3)):s=44100:d=6" \
  -c:v mpeg4 -c:a aac -shortest "$(winepath -w "$work/acte2.mp4")"

# The share of the screen in the waveform's colour.
wave_share() {
  convert "$1" -fill black +opaque "$wave_colour" -fill white -opaque "$wave_colour" \
    -format "%[fx:mean]" info:
}

# Ends a launch that failed a check.
abandon() { # pid
  kill "$1" 2>/dev/null || true
  end_within "$1" 10 || true
}

launch() { # number
  local n=$1 out="$tmp/launch$1.out"
  (cd "$work" && exec wine ./editeur-silences.exe) >"$out" 2>&1 &
  local pid=$! found
  if ! found=$("$tool" find "$title" 60); then
    echo "FAIL [launch $n]: no window titled \"$title\""
    tail -n 20 "$out"
    abandon "$pid"
    return 1
  fi
  read -r wid x y width _ screen_width <<<"$found"
  if ((width != screen_width || x != 0)); then
    echo "FAIL [launch $n]: window at ($x, $y), ${width} wide on a screen ${screen_width} wide"
    abandon "$pid"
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
    abandon "$pid"
    return 1
  fi
  # A window that never closes fails its launch instead of holding up the run.
  close_and_wait "$tool" "$wid" "$pid" 10 "[launch $n]" "$out" || return 1
  echo "[launch $n] window ${width} px wide at ($x, $y), waveform share $share, exit status 0"
}

passed=0
for n in $(seq "$launches"); do
  if launch "$n"; then
    passed=$((passed + 1))
  fi
done
echo "Fenêtre réelle sous Wine : $passed lancements réussis sur $launches"
((passed == launches))
