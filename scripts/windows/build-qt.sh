#!/usr/bin/env bash
# Builds the Qt that the Windows build links: qtbase from Debian's source package, the same
# version as the host Qt whose moc, rcc and uic it uses, cross-compiled with MinGW-w64 and
# installed into a cache folder keyed by Qt version and compiler version. Prints that folder
# on its last line. A second run finds the cache and does nothing.
#   build-qt.sh            build when missing
#   VARNOCK_CACHE=DIR      cache root (default ~/.cache/varnock)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)

qt_package_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
qt_version=${qt_package_version%%[+-]*}
compiler=x86_64-w64-mingw32-g++-posix
compiler_version=$("$compiler" -dumpfullversion)
cache=${VARNOCK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/varnock}
# The recipe number changes whenever the configure options below do, so a cache built with
# other options is never taken for this one.
recipe=2
prefix=$cache/qt-$qt_version-mingw-w64-gcc-$compiler_version-r$recipe

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

started=$(date +%s)
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

work=$cache/qt-$qt_version-r$recipe-work
mkdir -p "$work"
cd "$work"

# The source package: the archive's deb-src entry is added when the machine has none.
if [ ! -f source.complete ]; then
  if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "Adding a deb-src entry for Debian's sources" >&2
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
        | "${sudo[@]}" tee /etc/apt/sources.list.d/varnock-deb-src.sources >/dev/null
    else
      grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
        | "${sudo[@]}" tee /etc/apt/sources.list.d/varnock-deb-src.list >/dev/null
    fi
    "${sudo[@]}" apt-get update -qq
  fi
  rm -rf qt6-base-*/ qt6-base_*
  apt-get source -qq "qt6-base=$qt_package_version" >/dev/null
  touch source.complete
fi
source_dir=$(ls -d "$work"/qt6-base-*/ | head -n 1)

# The smallest qtbase the programs need: Core, Gui, Widgets and the Windows platform and style
# plugins. Everything else is off to save build time and size:
#   examples, tests        not shipped
#   opengl, vulkan         the viewer paints with the raster engine
#   dbus, glib             no session bus or GLib main loop on Windows
#   icu                    QString's own collation is enough for file names and texts
#   zstd                   resources are small; zlib does
#   (libjpeg and GIF stay in: the simulator reads --image pictures in those formats too)
#   sql, network, xml, concurrent, printsupport   not used
#   tabletevent            Debian's source drops the wintab headers it needs
#   androiddeployqt        host tool for Android
# direct2d stays on: 6.4's DirectWrite font database is only built with it.
# An interrupted build goes on where it stopped.
mkdir -p build
cd build
[ -f configure.complete ] || "$source_dir/configure" -prefix "$prefix" -release -shared -xplatform win32-g++ \
  -device-option CROSS_COMPILE=x86_64-w64-mingw32- -qt-host-path /usr \
  -nomake examples -nomake tests \
  -no-opengl -no-dbus -no-icu -no-zstd -no-glib -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg \
  -qt-freetype -qt-harfbuzz -qt-doubleconversion \
  -no-feature-sql -no-feature-network -no-feature-xml -no-feature-concurrent \
  -no-feature-printsupport -no-feature-vulkan -no-feature-tabletevent \
  -no-feature-androiddeployqt \
  -- -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchains/mingw-w64-x86_64.cmake" \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >configure.log 2>&1 \
  || { tail -n 40 configure.log >&2; exit 1; }
touch configure.complete
cmake --build . --parallel "$(nproc)" >build.log 2>&1 || { tail -n 40 build.log >&2; exit 1; }
rm -rf "$prefix"
cmake --install . >install.log 2>&1 || { tail -n 40 install.log >&2; exit 1; }
touch "$prefix/.complete"
cd "$cache"
rm -rf "$work"
echo "Qt $qt_version for Windows built in $(($(date +%s) - started)) s; $(du -sh "$prefix" | cut -f1) installed" >&2
echo "$prefix"
