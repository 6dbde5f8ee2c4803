#!/usr/bin/env bash
# Makes BUILD_FOLDER/Quillnest-Setup-<version>.exe from the Windows build in BUILD_FOLDER.
#   tools/windows/make_installer.sh BUILD_FOLDER
# The installed files carry no debug information; the build folder keeps the files with it,
# for reading crash reports.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
version=$(sed -n 's/.*VERSION = "\(.*\)";/\1/p' "$here/../../src/common/brand.hpp")
stage=$build/installer-stage
rm -rf "$stage"
cmake --install "$build" --prefix "$stage" >/dev/null
find "$stage" -type f \( -name '*.exe' -o -name '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-debug {} +

# The uninstaller removes exactly what the installer wrote, and a folder only once it is
# empty: a folder of the user's own that the files were put into keeps the user's files.
lists=$build/installer-lists
mkdir -p "$lists"
(cd "$stage" && find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|') >"$lists/files.nsh"
(cd "$stage" && find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|') >"$lists/folders.nsh"
size_kb=$(du -sk "$stage" | cut -f1)

makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" -DLISTS="$lists" -DSIZE_KB="$size_kb" \
    -DOUTFILE="$build/Quillnest-Setup-$version.exe" "$here/installer.nsi"
echo "$build/Quillnest-Setup-$version.exe"
