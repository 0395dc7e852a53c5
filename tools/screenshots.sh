#!/usr/bin/env bash
# Takes the README's screenshots of the real program under Xvfb: the worksheet
# with the worked example typed in, the results viewer after "Berechnen", and
# the picture page of the PDF that "Als PDF speichern..." writes (rendered by
# pdftoppm). Needs xvfb, xdotool, imagemagick and poppler-utils; run after a
# build.
set -euo pipefail
cd "$(dirname "$0")/.."

display=:57
program=build/app/talvern
out=docs
mkdir -p "$out"
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

Xvfb "$display" -screen 0 1024x700x24 >/dev/null 2>&1 &
sleep 1
export DISPLAY=$display
# A copy of the program in a scratch folder, so that its control-data file
# lands there and not in the build.
cp "$program" "$work/"
(cd "$work" && LANG=de_DE.UTF-8 ./talvern >/dev/null 2>&1 &)
sleep 2

worksheet=$(xdotool search --sync --name "TALVERN_Deutsche" | head -1)
xdotool windowactivate --sync "$worksheet" 2>/dev/null || true
for value in 100 15 100 15 .5 20 60 100; do
  xdotool type --delay 30 "$value"
  xdotool key Tab
done
sleep 0.5
import -window "$worksheet" "$out/worksheet.png"

# Tab through the radio button and the notes to "Berechnen" and press it.
xdotool key Tab Tab space
sleep 2
viewer=$(xdotool search --sync --name "Results viewer" | head -1)
import -window "$viewer" "$out/results.png"

# "Als PDF speichern..." by its key; the file dialog proposes results.pdf,
# selected, so typing a path replaces it.
xdotool windowactivate --sync "$viewer" 2>/dev/null || true
xdotool key ctrl+shift+s
sleep 1.5
xdotool type --delay 20 "$work/bericht.pdf"
xdotool key Return
for _ in $(seq 50); do [ -s "$work/bericht.pdf" ] && break; sleep 0.2; done
# Page 1 holds the report's text, page 2 its picture.
pdftoppm -png -r 60 -f 2 -l 2 -singlefile "$work/bericht.pdf" "$out/report-pdf"
echo "written: $out/worksheet.png $out/results.png $out/report-pdf.png"
