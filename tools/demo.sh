#!/usr/bin/env bash
# Starts the example host: by hand on the user's display, or played by visit.exe when there is none.
set -euo pipefail
source "$(dirname "$0")/wine.sh"

display=${DISPLAY:-}
WINE_LOCALE=en_US start_wine win64 "demo${display:+-by-hand}" "$display"
cp veltplindo.eng "$WINEPREFIX/drive_c/windows/system32"

if [[ -n $display ]]; then
  say "press fingers in the window \"Simulated sensor\"; close the host to end the demo"
  "${WINE[@]}" sensor.exe &
  wine host.exe
else
  say "there is no display, so the demo plays one visit by itself"
  rm -rf "$ROOT/build/demo"
  mkdir "$ROOT/build/demo"
  wine visit.exe | cat
  cp ./*.png "$ROOT/build/demo"
  say "pictures of the dialogs are in build/demo"
fi
