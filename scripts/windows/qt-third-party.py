#!/usr/bin/env python3
"""Writes the notices of the third-party code that the Windows Qt build compiles into
Qt6Core, Qt6Gui and Qt6Widgets, from the qt_attribution.json files of Qt's source tree.
The result is committed (resources/windows/licenses/Qt-third-party.txt) because build-qt.sh
removes the source tree once Qt is installed.
  qt-third-party.py QT_SOURCE_DIR > resources/windows/licenses/Qt-third-party.txt
"""
import json
import pathlib
import sys

# What build-qt.sh's options build in for Windows: the bundled libraries (-qt-zlib, -qt-pcre,
# -qt-libpng, -qt-libjpeg in the JPEG plugin, -qt-freetype, -qt-harfbuzz, double-conversion)
# and the code that Qt Core and Qt Gui take in whole (hashes, easing curves, CBOR, Markdown,
# the sRGB profile). forkfd is Unix-only; pixman and the rest are not built.
COMPONENTS = [
    "double-conversion", "pcre2", "zlib", "tinycbor", "easing", "blake2", "sha3", "md4", "md5",
    "rfc6234", "sha1", "freetype", "harfbuzz-ng", "libpng", "libjpeg", "md4c", "icc",
]


def entries(folder):
    # Some of these files have raw line breaks inside strings.
    data = json.loads((folder / "qt_attribution.json").read_text(encoding="utf-8"), strict=False)
    return data if isinstance(data, list) else [data]


def main():
    source = pathlib.Path(sys.argv[1])
    out = sys.stdout
    out.write("Third-party code inside the Qt 6.4.2 libraries of this package\n"
              "(Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll and the plugins), with their\n"
              "copyright notices and licences, from the qt_attribution.json files of\n"
              "Qt's source tree.\n")
    for name in COMPONENTS:
        folder = source / "src" / "3rdparty" / name
        for entry in entries(folder):
            out.write("\n" + "=" * 72 + "\n")
            title = entry["Name"]
            if entry.get("Version"):
                title += " " + entry["Version"]
            out.write(title + "\n")
            for key, label in (("QtUsage", "Used"), ("Homepage", "Homepage"),
                               ("LicenseId", "Licence"), ("Copyright", "Copyright")):
                if entry.get(key):
                    value = " ".join(entry[key].split()) if key != "Copyright" else entry[key].strip()
                    out.write(f"{label}: {value}\n")
            files = entry.get("LicenseFiles") or ([entry["LicenseFile"]] if entry.get("LicenseFile") else [])
            for licence in files:
                out.write("-" * 72 + "\n")
                out.write((folder / licence).read_text(encoding="utf-8", errors="replace").rstrip() + "\n")


if __name__ == "__main__":
    main()
