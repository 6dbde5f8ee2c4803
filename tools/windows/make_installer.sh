#!/usr/bin/env bash
# Makes BUILD_FOLDER/Quillnest-Setup-<version>.exe from the Windows build in BUILD_FOLDER.
#   tools/windows/make_installer.sh BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
version=$(sed -n 's/.*VERSION = "\(.*\)";/\1/p' "$here/../../src/common/brand.hpp")
stage=$build/installer-stage
rm -rf "$stage"
cmake --install "$build" --prefix "$stage" >/dev/null
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" \
    -DOUTFILE="$build/Quillnest-Setup-$version.exe" "$here/installer.nsi"
echo "$build/Quillnest-Setup-$version.exe"
