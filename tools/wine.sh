# A Wine of the project's own: its prefix, its display and its settings all live under build/.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# start_wine WIDTH NAME [DISPLAY]: afterwards `wine` runs programs, in a folder of the prefix that holds the
# build's files, with both servers registered. Without a display, one is made. All of it ends with the script.
start_wine() {
  local width=$1 home=$ROOT/build/wine/$2 display=${3:-}
  mkdir -p "$home/prefix" "$home/locales"
  export WINEPREFIX=$home/prefix WINEARCH=$width WINEDEBUG=-all
  # No downloads, no menu entries, and a crash ends the program instead of opening a debugger.
  export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe,winedbg.exe="
  if [[ $width == win64 ]]; then
    export WINELOADER=/usr/lib/wine/wine64 WINESERVER=/usr/lib/wine/wineserver64
  else
    export WINELOADER=/usr/lib/wine/wine WINESERVER=/usr/lib/wine/wineserver32
  fi
  trap '"$WINESERVER" -k 2>/dev/null || true; "$WINESERVER" -w; end_jobs' EXIT

  # A sound device that swallows what it is given.
  echo 'pcm.!default { type null }' >"$home/alsa.conf"
  export ALSA_CONFIG_PATH=$home/alsa.conf PULSE_SERVER=none
  # The locale decides Wine's code page.
  local locale=${WINE_LOCALE:-zh_CN}.UTF-8
  [[ -d $home/locales/$locale ]] || localedef -i "${locale%.*}" -f UTF-8 "$home/locales/$locale"
  WINE=(env LOCPATH="$home/locales" LC_ALL="$locale" "$WINELOADER")

  export DISPLAY=$display
  if [[ -z $display ]]; then
    rm -f "$home/display"
    mkfifo "$home/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$home/display" >"$home/xvfb.log" 2>&1 &
    read -r DISPLAY <"$home/display" || die "Xvfb didn't start; see $home/xvfb.log"
    DISPLAY=:$DISPLAY
  fi

  # Kept running, so that it doesn't restart between programs.
  "$WINESERVER" -p
  if [[ ! -e $WINEPREFIX/ready ]]; then
    say "making the $width Wine prefix"
    wine wineboot --init >"$home/boot.log" 2>&1 || die "wineboot failed; see $home/boot.log"
    # The glyphs of the frames' buttons.
    cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts"
    # With no window manager, Wine has to draw the windows' frames itself.
    [[ -n $display ]] || wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
    touch "$WINEPREFIX/ready"
  fi

  local folder=$WINEPREFIX/drive_c/plindo
  rm -rf "$folder" "$WINEPREFIX"/drive_c/windows/system32/{veltplindo.*,sorbane.ocx,*.wav}
  mkdir "$folder"
  cp "$ROOT/build/$width"/*.{ocx,exe,dll} "$ROOT"/examples/*.{vbs,eng} "$folder"
  cd "$folder"
  wine regsvr32 /s 'C:\plindo\sorbane.ocx' 'C:\plindo\veltplindo.ocx' || die "the registration failed"
}

wine() { interruptible "${WINE[@]}" "$@" </dev/null; }
