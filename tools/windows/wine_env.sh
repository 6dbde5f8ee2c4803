# Sourced: sets WINE to Wine's 64-bit loader (Debian keeps it in Wine's library folder),
# keeps a Wine prefix in BUILD_FOLDER/wine, and ends every Wine process on exit.
#   source tools/windows/wine_env.sh BUILD_FOLDER
WINE=$(command -v wine64 || echo /usr/lib/wine/wine64)
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)
wine_build=$(cd "$1" && pwd)
export WINEPREFIX=$wine_build/wine WINEARCH=win64 WINEDEBUG=-all
# No .NET and no HTML engine (Wine would offer to download them), and no menu entries or
# file types written into the build machine's desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# What Wine hands to the build machine's desktop (the wastebasket) stays in the build folder.
export XDG_DATA_HOME=$wine_build/wine-desktop
trap '"$WINESERVER" -k 2>/dev/null || true' EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "-- making the Wine prefix $WINEPREFIX" >&2
    "$WINE" wineboot --init >/dev/null 2>&1
    "$WINESERVER" -w
fi
