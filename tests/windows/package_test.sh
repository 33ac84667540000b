#!/usr/bin/env bash
# Makes the zip and the installer from the Windows build, then tries each in a new Wine prefix of
# its own, with no WINEPATH: a DLL or plugin the package lacks stops its programs there.
#   the zip: what it holds (programs at the top, licence texts, every import of every program
#     and DLL either shipped or Windows' own, no DLL nobody imports, nothing unstripped), then
#     each program run from it, the simulator reading a JPEG and a GIF picture, and the
#     viewer's window opened;
#   the installer: silent install into Program Files, the viewer run from there, the Start-menu
#     shortcut, the uninstaller, then a silent uninstall that leaves nothing behind.
# Run under an X server (xvfb-run). Usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
name=varnock-$version-win64

work=$(mktemp -d)
prefixes=()
cleanup() {
  local p
  for p in "${prefixes[@]}"; do WINEPREFIX=$p wineserver -k 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
# Wine links the prefix's user folders to the home folder's and turns Start-menu shortcuts into
# desktop entries there: a home of its own keeps the real one out of it.
export HOME=$work/home
mkdir -p "$HOME"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WINEPATH WINEPREFIX

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

new_prefix() {
  export WINEPREFIX=$work/$1
  prefixes+=("$WINEPREFIX")
  wineboot -i >/dev/null 2>&1
  wineserver -w
}

# Runs a Windows program in the current prefix; its output without Wine's CRs. When it fails,
# Wine's loader says why (a DLL it could not find) in a second run.
run() {
  local out status=0
  out=$(wine "$@" 2>&1) || status=$?
  if [ "$status" -ne 0 ]; then
    out+=${out:+$'\n'}"exit status $status; "$(WINEDEBUG=err+module wine "$@" 2>&1 | grep -m 3 'err:module')
  fi
  tr -d '\r' <<<"$out"
  return "$status"
}

# The viewer's window, waited for by its title: Qt shows it only with its platform plugin.
window_opens() {
  local exe=$1 pid
  wine "$exe" >"$work/viewer.log" 2>&1 &
  pid=$!
  for _ in $(seq 600); do
    if xwininfo -root -tree | grep -q '" Lumera(V1.1)"'; then
      wineserver -k
      wait "$pid" 2>/dev/null || true
      return 0
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "the viewer ended before its window appeared:"
      cat "$work/viewer.log"
      WINEDEBUG=err+module wine "$exe" 2>&1 | grep -m 3 'err:module' || true
      return 1
    fi
    sleep 0.1
  done
  echo "no window titled \" Lumera(V1.1)\" within 60 s; the windows there:"
  xwininfo -root -tree | grep '"' | head -20
  wineserver -k
  wait "$pid" 2>/dev/null || true
  return 1
}

# The programs, what each is run with, and the start of what it must print.
programs=(
  "varnock.exe|--version|Varnock $version"
  "varnock-capture.exe|--help|Usage: varnock-capture "
  "varnock-sim.exe|--help|Usage: varnock-sim "
  "varnock-ports.exe|--help|Usage: varnock-ports "
)
run_programs() {
  local folder=$1 entry exe arg expected out
  for entry in "${programs[@]}"; do
    IFS='|' read -r exe arg expected <<<"$entry"
    if ! out=$(run "$folder\\$exe" "$arg"); then
      fail "$exe $arg from $folder failed: $out"
    elif [[ "$(head -n 1 <<<"$out")" != "$expected"* ]]; then
      fail "$exe $arg from $folder printed '$(head -n 1 <<<"$out")', not '$expected...'"
    fi
  done
}

# --- The packages ---------------------------------------------------------------------------
for generator in ZIP NSIS; do
  start=$(date +%s%N)
  (cd "$build" && cpack -G $generator -B "$work/out") >"$work/cpack-$generator.log" 2>&1 \
    || { cat "$work/cpack-$generator.log"; echo "FAIL: cpack -G $generator"; exit 1; }
  echo "cpack -G $generator: $((($(date +%s%N) - start) / 1000000)) ms"
done
zip=$work/out/$name.zip
installer=$work/out/$name.exe
ls -l "$zip" "$installer" | awk '{print $5, $NF}'

# --- What the zip holds ---------------------------------------------------------------------
new_prefix prefix-zip
(cd "$WINEPREFIX/drive_c" && cmake -E tar xf "$zip")
top=$WINEPREFIX/drive_c/$name
[ -d "$top" ] || { echo "FAIL: the zip has no $name folder"; exit 1; }
(cd "$top" && find . -type f | sed 's|^\./||' | sort) >"$work/zip-files"

# Each licence text, and a line that shows it is the right one.
licences=(
  "LICENSE.txt|MIT License"
  "NOTICE.txt|SPDX-License-Identifier: MIT"
  "NOTICE.txt|apt-get source qt6-base="
  "licenses/LGPL-3.0-only.txt|GNU LESSER GENERAL PUBLIC LICENSE"
  "licenses/GPL-3.0-only.txt|GNU GENERAL PUBLIC LICENSE"
  "licenses/GCC-exception-3.1.txt|GCC RUNTIME LIBRARY EXCEPTION"
  "licenses/mingw-w64-copyright.txt|mingw-w64-libraries/winpthreads"
  "licenses/Qt-third-party.txt|libpng"
  "licenses/qt6-translations-copyright.txt|qttranslations"
  "NOTICE.txt|translations\\qtbase_zh_CN.qm"
  "licenses/Qt-third-party.txt|LibJPEG-turbo"
  "NOTICE.txt|imageformats\\qjpeg.dll"
)
for entry in "${licences[@]}"; do
  IFS='|' read -r file text <<<"$entry"
  grep -qF "$text" "$top/$file" 2>/dev/null || fail "the zip's $file is missing or does not say '$text'"
done

# Nothing but the programs, DLLs, plugins, Qt's Chinese texts and texts: no bin/, share/ or man pages.
while read -r file; do
  case $file in
    *.exe | *.dll | *.txt | platforms/*.dll | styles/*.dll | imageformats/*.dll | licenses/*.txt | translations/qtbase_zh_CN.qm) ;;
    *) fail "the zip holds $file" ;;
  esac
  case $file in
    */*) case $file in platforms/* | styles/* | imageformats/* | licenses/* | translations/*) ;; *) fail "the zip holds $file" ;; esac ;;
  esac
done <"$work/zip-files"
cmp -s "$top/translations/qtbase_zh_CN.qm" /usr/share/qt6/translations/qtbase_zh_CN.qm \
  || fail "the zip's translations/qtbase_zh_CN.qm is missing or not Qt's"
for entry in "${programs[@]}" "platforms/qwindows.dll||" "imageformats/qjpeg.dll||" "imageformats/qgif.dll||"; do
  exe=${entry%%|*}
  [ -f "$top/$exe" ] || fail "the zip has no $exe"
done

# The DLL closure: every import of every program and DLL is shipped at the top or is Windows'
# own (what the new prefix's system32 holds, or an API set), and every DLL at the top is
# imported by something.
lower() { tr '[:upper:]' '[:lower:]'; }
(cd "$WINEPREFIX/drive_c/windows/system32" && ls -- *.dll | lower | sort -u) >"$work/windows-dlls"
(cd "$top" && ls -- *.dll | lower | sort) >"$work/shipped-dlls"
: >"$work/imported"
while read -r file; do
  case $file in *.exe | *.dll) ;; *) continue ;; esac
  dump=$(x86_64-w64-mingw32-objdump -p "$top/$file")
  if x86_64-w64-mingw32-objdump -h "$top/$file" | grep -q ' \.debug_'; then
    fail "$file is not stripped"
  fi
  while read -r dll; do
    echo "$dll" >>"$work/imported"
    if ! grep -qxF "$dll" "$work/shipped-dlls" "$work/windows-dlls" && [[ $dll != api-ms-* && $dll != ext-ms-* ]]; then
      fail "$file imports $dll, which is neither in the zip nor Windows' own"
    fi
  done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump" | lower)
done <"$work/zip-files"
while read -r dll; do
  grep -qxF "$dll" "$work/imported" || fail "the zip ships $dll, which nothing imports"
done <"$work/shipped-dlls"

# --- The zip's programs, run from it --------------------------------------------------------
run_programs "C:\\$name"
# Each program's --help points to its manual, a text beside it that the zip holds; the tools'
# help tells Windows' ports before the options.
for program in varnock varnock-capture varnock-sim varnock-ports; do
  # groff justifies the NAME line, so the blanks around its dash may be doubled.
  grep -qE "^ +$program +- " "$top/$program.txt" 2>/dev/null || fail "the zip has no manual $program.txt"
  out=$(run "C:\\$name\\$program.exe" --help) || true
  [[ $out == *"The manual tells more: $program.txt, beside $program.exe."* ]] \
    || fail "$program.exe --help does not point to $program.txt: $out"
  [[ $out == *"man $program"* ]] && fail "$program.exe --help sends a Windows user to man"
  if [ "$program" != varnock ]; then
    windows=$(grep -n -m 1 'On Windows\|^Windows has' <<<"$out" | cut -d: -f1)
    first_option=$(grep -n -m 1 '^  --' <<<"$out" | cut -d: -f1)
    [ -n "$windows" ] && [ "$windows" -lt "${first_option:-0}" ] \
      || fail "$program.exe --help does not tell Windows' ways before the options"
  fi
done
# The pictures are read before the port is opened: with a port that does not exist, a picture
# read is told by the port's refusal, one Qt cannot read by its own message.
images=$(cd "$(dirname "$0")/images" && pwd)
for picture in gradient.jpg gradient.gif; do
  cp "$images/$picture" "$WINEPREFIX/drive_c/$picture"
  out=$(run "C:\\$name\\varnock-sim.exe" --image "C:\\$picture" --cols 8 --rows 6 --device COM99) || true
  [[ $out == *"cannot use the device"* ]] || fail "varnock-sim.exe --image $picture from the zip: $out"
done
window_opens "C:\\$name\\varnock.exe" || fail "the viewer's window did not open from the zip"

# --- The installer --------------------------------------------------------------------------
new_prefix prefix-installer
wine "$installer" /S
wineserver -w
installed=$WINEPREFIX/drive_c/Program\ Files/Varnock
if [ ! -f "$installed/varnock.exe" ]; then
  echo "FAIL: nothing installed in Program Files\\Varnock; drive C holds:"
  (cd "$WINEPREFIX/drive_c" && find . -maxdepth 3 | sort)
  exit 1
fi
echo "Installed in C:\\Program Files\\Varnock:"
(cd "$installed" && find . -type f | sed 's|^\./||' | sort) | tee "$work/installed-files" | sed 's/^/  /'
# The same files as the zip, and the uninstaller.
diff <(sort "$work/zip-files" <(echo Uninstall.exe)) "$work/installed-files" \
  || fail "the installer's files differ from the zip's (< zip, > installed)"
run_programs 'C:\Program Files\Varnock'

shortcut=$(find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/Varnock/Varnock.lnk' | head -n 1)
if [ -z "$shortcut" ]; then
  fail "no Start-menu shortcut Varnock\\Varnock.lnk"
elif ! grep -aqi 'varnock\.exe' "$shortcut"; then
  fail "the Start-menu shortcut does not point to varnock.exe"
fi
# The English one: the viewer with --language en (the link holds its arguments in UTF-16, whose
# zero bytes go before the search).
english=$(find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/Varnock/Varnock (English).lnk' | head -n 1)
if [ -z "$english" ]; then
  fail "no Start-menu shortcut Varnock\\Varnock (English).lnk"
elif ! grep -aqi 'varnock\.exe' "$english" || ! tr -d '\000' <"$english" | grep -aq -- '--language en'; then
  fail "the English Start-menu shortcut does not start varnock.exe --language en"
fi

# The installer keeps its folder under the vendor's key; the uninstaller takes both away.
vendor_key='HKLM\Software\Varnock developers'
wine reg query "$vendor_key" >/dev/null 2>&1 || fail "the installer wrote no $vendor_key"
wine 'C:\Program Files\Varnock\Uninstall.exe' /S
wineserver -w
if wine reg query "$vendor_key" >/dev/null 2>&1; then
  fail "the uninstaller left $vendor_key"
fi
[ ! -e "$installed" ] || fail "the uninstaller left $(cd "$installed" && find . | tr '\n' ' ')"
[ -z "$shortcut" ] || [ ! -e "$shortcut" ] || fail "the uninstaller left the Start-menu shortcut"
[ -z "$english" ] || [ ! -e "$english" ] || fail "the uninstaller left the English Start-menu shortcut"

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "both packages run from new Wine prefixes"
