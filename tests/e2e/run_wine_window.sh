#!/usr/bin/env bash
# The packaged Windows editor in a real window, under Wine and Xvfb: unzips the package into a
# work folder whose name has a non-ASCII letter, with two acts made by the packaged ffmpeg.exe,
# and launches the editor LAUNCHES times. Each launch must open the window at the full screen
# width, draw the first act's waveform (its colour covers part of the screen) and end with status 0
# once the window is closed. No ffmpeg is on the Windows PATH: the one beside the editor is used.
# Then two more launches, each with its own check:
# - from the subfolder that "Extraire tout" makes, the acts in its parent, which holds a
#   pellorin.ico made here: the parent's act is drawn and the window takes that icon;
# - on a work folder whose Windows path is over 300 characters long, given as the argument: the
#   act is drawn, and Ctrl+S writes its ranges file there.
# The screenshots of the first launch and of the "Extraire tout" one are kept in
# ARTIFACTS/window.png and ARTIFACTS/extraire-tout.png.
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

# Checks run on a shown window before it is closed; each takes the window's id.
no_check() { :; }
# The window's icon is the pellorin.ico of the "Extraire tout" case.
check_icon() { # wid
  local icon=""
  for _ in $(seq 20); do
    icon=$("$tool" icon "$1" || true)
    [[ "$icon" == *" $icon_colour" ]] && return 0
    sleep 0.5
  done
  echo "icon: \"$icon\", not a $icon_colour one from pellorin.ico"
  return 1
}
# Ctrl+S saves the act's ranges file in the long folder.
check_save() { # wid
  xdotool windowfocus --sync "$1" key ctrl+s
  for _ in $(seq 40); do
    [[ -s "$long/json/acte2.json" ]] && return 0
    sleep 0.5
  done
  echo "no $long_windows after Ctrl+S"
  return 1
}

launch() { # label program-folder check [screenshot-to-keep [work-folder-argument]]
  local label=$1 dir=$2 check=$3 keep=${4:-} out="$tmp/launch-$1.out"
  local args=("${@:5}")
  (cd "$dir" && exec wine ./editeur-silences.exe "${args[@]}") >"$out" 2>&1 &
  local pid=$! found
  if ! found=$("$tool" find "$title" 60); then
    echo "FAIL [$label]: no window titled \"$title\""
    tail -n 20 "$out"
    abandon "$pid"
    return 1
  fi
  read -r wid x y width _ screen_width <<<"$found"
  if ((width != screen_width || x != 0)); then
    echo "FAIL [$label]: window at ($x, $y), ${width} wide on a screen ${screen_width} wide"
    abandon "$pid"
    return 1
  fi
  local shot="$tmp/launch-$label.png" share=0
  for _ in $(seq 30); do
    sleep 0.5
    import -window root "$shot" 2>/dev/null
    share=$(wave_share "$shot")
    awk -v s="$share" 'BEGIN { exit !(s > 0.005) }' && break
  done
  [[ -n "$keep" ]] && cp "$shot" "$artifacts/$keep"
  if ! awk -v s="$share" 'BEGIN { exit !(s > 0.005) }'; then
    echo "FAIL [$label]: no waveform on the screen (share of its colour: $share)"
    cp "$shot" "$artifacts/failed-${label// /-}.png"
    abandon "$pid"
    return 1
  fi
  local why
  if ! why=$("$check" "$wid"); then
    echo "FAIL [$label]: $why"
    abandon "$pid"
    return 1
  fi
  # A window that never closes fails its launch instead of holding up the run.
  close_and_wait "$tool" "$wid" "$pid" 10 "[$label]" "$out" || return 1
  echo "[$label] window ${width} px wide at ($x, $y), waveform share $share, exit status 0"
}

# "Extraire tout": the zip's files in a subfolder of the recordings, a real ICO beside these.
icon_colour="#8E24AA"
extracted="$tmp/Spectacle extrait"
mkdir -p "$extracted"
unzip -q "$zip" -d "$extracted/editeur-silences-windows"
cp "$work/acte1.mp3" "$work/acte2.mp4" "$extracted/"
convert -size 48x48 "xc:$icon_colour" "$extracted/pellorin.ico"

# A work folder whose Windows path passes 300 characters, with an act in it, given to the program
# as its argument: Windows starts no program from a path past 260 characters (CreateProcess),
# so ffmpeg.exe and the editor stay in a short one.
long="$tmp"
for part in "Enregistrements de la compagnie, saison complète" "Spectacle de printemps, répétitions générales" \
  "Prises de son de la salle, micros d'ambiance" "Version de travail avant le montage définitif" \
  "Actes à rendre silencieux par l'éditeur" "Copie de sauvegarde des enregistrements du soir"; do
  long="$long/$part"
done
mkdir -p "$long"
cp "$work/acte2.mp4" "$long/"
# Its ranges file's path as Windows sees it, on the drive Z: that Wine maps to "/" (winepath
# stops at 260 characters), and its length in UTF-16 units, as Windows counts it.
long_windows="Z:${long//\//\\}\\json\\acte2.json"
long_length=$(($(printf '%s' "$long_windows" | iconv -f UTF-8 -t UTF-16LE | wc -c) / 2))
if ((long_length < 300)); then
  echo "FAIL: the long path has only $long_length characters: $long_windows"
  exit 1
fi

passed=0
for n in $(seq "$launches"); do
  if launch "launch $n" "$work" no_check "$( ((n == 1)) && echo window.png)"; then
    passed=$((passed + 1))
  fi
done
echo "Fenêtre réelle sous Wine : $passed lancements réussis sur $launches"
status=0
((passed == launches)) || status=1
launch "Extraire tout" "$extracted/editeur-silences-windows" check_icon extraire-tout.png || status=1
launch "chemin de $long_length caractères" "$work" check_save "" "${long_windows%\\json\\acte2.json}" ||
  status=1
exit "$status"
