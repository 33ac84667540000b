#!/usr/bin/env bash
# Installs a build into a scratch prefix and packages it into a scratch folder,
# then checks what users rely on: the programs, the desktop entry, metainfo,
# icons and man pages, the package's fields and file list, and the programs
# of the unpacked package running without a display.
# Usage: install_test.sh BUILD_DIR ICO_FILE CMAKE CPACK
set -uo pipefail
build=$1 ico=$2 cmake=$3 cpack=$4

# The installed programs; a new program adds its name here (and its man page).
programs=(varnock varnock-sim varnock-ports varnock-capture)
app_id=io.github.varnock.Varnock

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config
mkdir -p "$XDG_CONFIG_HOME"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
step() { echo "== $*"; }

# PNG width and height from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'; }

# The sides of the images in the .ico resource, one "NxN" a line, sorted.
ico_sizes() {
  local count i side
  count=$(od -An -tu2 -j4 -N2 "$1" | tr -d ' ')
  for ((i = 0; i < count; i++)); do
    side=$(od -An -tu1 -j$((6 + 16 * i)) -N1 "$1" | tr -d ' ')
    [ "$side" = 0 ] && side=256
    echo "${side}x${side}"
  done | sort -uV
}

# Checks one tree holding usr-like folders (bin/, share/) at $1.
check_tree() {
  local root=$1 p word
  for p in "${programs[@]}"; do
    [ -x "$root/bin/$p" ] || fail "$root/bin/$p is missing or not executable"
  done
  [ "$(ls "$root/bin" | sort)" = "$(printf '%s\n' "${programs[@]}" | sort)" ] \
    || fail "bin/ holds $(ls "$root/bin" | tr '\n' ' '), expected ${programs[*]}"

  local desktop=$root/share/applications/varnock.desktop
  desktop-file-validate "$desktop" || fail "desktop-file-validate refuses $desktop"
  # The entry and each of its actions (the English window) start an installed program.
  [ "$(grep -c '^Exec=' "$desktop")" = 2 ] || fail "the desktop entry should have two Exec lines (the entry and its English action)"
  for word in $(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop"); do
    [ -x "$root/bin/$word" ] || fail "the desktop entry's Exec=$word names no installed program"
  done
  grep -qx 'Exec=varnock --language en' "$desktop" || fail "the desktop entry has no English action"

  local metainfo=$root/share/metainfo/$app_id.metainfo.xml
  appstreamcli validate --no-net "$metainfo" >"$work/validate.log" 2>&1 \
    || { cat "$work/validate.log"; fail "appstreamcli validate refuses $metainfo"; }
  grep -q "<launchable type=\"desktop-id\">varnock.desktop</launchable>" "$metainfo" \
    || fail "the metainfo does not launch varnock.desktop"

  local icon sizes
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  sizes=$(cd "$root/share/icons/hicolor" 2>/dev/null && ls -d ./*/apps/"$icon.png" | cut -d/ -f2 | sort -uV)
  [ "$sizes" = "$(ico_sizes "$ico")" ] \
    || fail "hicolor icons in sizes $(echo $sizes), the icon resource has $(ico_sizes "$ico" | tr '\n' ' ')"
  for size in $sizes; do
    [ "$(png_size "$root/share/icons/hicolor/$size/apps/$icon.png")" = "$size" ] \
      || fail "hicolor/$size/apps/$icon.png is $(png_size "$root/share/icons/hicolor/$size/apps/$icon.png")"
  done

  local page
  for p in "${programs[@]}"; do
    page=$root/share/man/man1/$p.1.gz
    if [ ! -f "$page" ]; then
      fail "no man page $page"
      continue
    fi
    zcat "$page" | groff -k -man -Tutf8 -ww -z 2>"$work/groff.log"
    [ -s "$work/groff.log" ] && { cat "$work/groff.log"; fail "groff warns about $p.1"; }
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$work/man.txt" 2>"$work/man.log"
    [ -s "$work/man.log" ] && { cat "$work/man.log"; fail "man warns about $p.1"; }
    grep -q "^NAME" "$work/man.txt" || fail "man -l $p.1 renders no NAME section"
    # Every option the program's --help names is in its page. (The page is
    # read once: grep -q leaving a pipe early would fail it under pipefail.)
    local text
    text=$(zcat "$page" | sed 's/\\-/-/g')
    for word in $("$root/bin/$p" --help | grep -oE -- '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,' | sort -u); do
      grep -qF -- "$word" <<<"$text" || fail "$p --help names $word, its man page does not"
    done
  done

  # The licence and the changelog, as Debian's policy places them.
  grep -q "^License: MIT$" "$root/share/doc/varnock/copyright" 2>/dev/null || fail "no MIT copyright file in share/doc/varnock"
  local first
  first=$(zcat "$root/share/doc/varnock/changelog.gz" 2>/dev/null | sed -n 1p)
  [[ "$first" == "varnock (1.0.0.1) "* ]] || fail "share/doc/varnock/changelog.gz starts with: $first"
  [ "$("$root/bin/varnock" --version)" = "Varnock 1.0.0.1" ] || fail "$root/bin/varnock --version: $("$root/bin/varnock" --version 2>&1)"
  "$root/bin/varnock-sim" --help | head -1 | grep -q "^Usage: varnock-sim" || fail "$root/bin/varnock-sim --help"
  "$root/bin/varnock-ports" >/dev/null || fail "$root/bin/varnock-ports: exit status $?"
  "$root/bin/varnock-capture" --version | grep -q "^varnock-capture (Varnock) 1.0.0.1$" || fail "$root/bin/varnock-capture --version"
}

step "cmake --install into a scratch prefix"
prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 \
  || { cat "$work/install.log"; fail "cmake --install"; exit 1; }
check_tree "$prefix"

step "cpack -G DEB into a scratch folder"
(cd "$work" && "$cpack" -G DEB -B "$work/pkg" --config "$build/CPackConfig.cmake") >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; fail "cpack"; exit 1; }
debs=("$work"/pkg/*.deb)
arch=$(dpkg --print-architecture)
[ "${#debs[@]}" = 1 ] && [ "$(basename "${debs[0]}")" = "varnock_1.0.0.1_$arch.deb" ] \
  || { fail "expected one varnock_1.0.0.1_$arch.deb, got: $(ls "$work/pkg")"; exit 1; }
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = varnock ] || fail "Package: $(field Package)"
[ "$(field Version)" = 1.0.0.1 ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Section)" ] || fail "no Section"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
echo "Depends: $depends"
# The font by hand; the libraries computed from the binaries.
names=$(sed 's/, */\n/g' <<<"$depends" | awk '{ print $1 }')
for dep in fonts-wqy-microhei qt6-translations-l10n libqt6widgets6 libqt6gui6 libqt6serialport6 libqt6core6 libc6 libstdc++6; do
  grep -qxF "$dep" <<<"$names" || fail "Depends lacks $dep: $depends"
done
description=$(field Description)
summary=$(head -1 <<<"$description")
[ -n "$summary" ] && [ "${#summary}" -le 80 ] || fail "the summary line is empty or too long: $summary"
[ "$(wc -l <<<"$description")" -ge 4 ] || fail "the long description is missing: $description"

# The package holds exactly what cmake --install installs, under /usr.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort >"$work/deb-files"
(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$work/installed-files"
diff "$work/installed-files" "$work/deb-files" >"$work/files.diff" \
  || { cat "$work/files.diff"; fail "the package's files differ from the installed ones (< installed, > package)"; }
grep -q . "$work/deb-files" || fail "the package holds no files"

step "lintian"
# Every error and warning fails; informational tags are shown only.
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 \
  || { cat "$work/lintian.log"; fail "lintian finds errors or warnings in the package"; }

step "the unpacked package"
dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x"
check_tree "$work/root/usr"

[ "$failures" -eq 0 ] && echo "install and package: all checks passed"
exit $((failures > 0))
