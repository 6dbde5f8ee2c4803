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
# Wine keeps its server's socket in a folder of /tmp named for the prefix (its device and
# inode): it goes with the server, so nothing is left in /tmp.
end_wine() {
    "$WINESERVER" -k 2>/dev/null || true
    "$WINESERVER" -w 2>/dev/null || true
    local folder server
    server="server-$(printf '%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))"
    for folder in /tmp/wine-*/"$server"; do
        [ -d "$folder" ] || continue
        rm -rf "$folder"
        rmdir "$(dirname "$folder")" 2>/dev/null || true
    done
}
trap end_wine EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "-- making the Wine prefix $WINEPREFIX" >&2
    "$WINE" wineboot --init >/dev/null 2>&1
    "$WINESERVER" -w
fi
