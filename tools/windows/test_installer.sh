#!/usr/bin/env bash
# Installs BUILD_FOLDER/Quillnest-Setup-*.exe silently under Wine, runs the installed
# FolderShelter.exe --backup over folders with Arabic names, uninstalls silently, and
# checks each step: the programs and shortcuts come and go, the copy and the log stay.
#   tools/windows/test_installer.sh BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
if [ -z "${DISPLAY:-}" ]; then  # the installer's pages and the shell want a display
    exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp" "$0" "$build"
fi
source "$here/wine_env.sh" "$build"
setup=$(ls "$build"/Quillnest-Setup-*.exe | head -n 1)

fail() {
    echo "installer test FAILED: $*" >&2
    exit 1
}
unix_path() { "$WINE" winepath -u "$1" 2>/dev/null | tr -d '\r'; }
windows_value() { "$WINE" cmd /c echo "$1" 2>/dev/null | tr -d '\r'; }

program_files=$(unix_path "$(windows_value '%ProgramW6432%')")/Quillnest
start_menu=$(unix_path "$(windows_value '%ProgramData%')")/Microsoft/Windows/Start\ Menu/Programs/برلفان
appdata=$(unix_path "$(windows_value '%APPDATA%')")
work=$build/installer-test
rm -rf "$work" "$program_files" "$appdata/Quillnest"
mkdir -p "$work/ملفات مهمة/صور" "$work/usb"
echo "صورة" >"$work/ملفات مهمة/صور/رحلة.txt"

"$WINE" "$setup" /S
"$WINESERVER" -w
for file in bin/FolderShelter.exe bin/FolderShelter-window.dll bin/PageCutter.exe bin/PageSqueeze.exe bin/PageSqueeze-group4.dll \
    bin/tcl86.dll bin/tk86.dll lib/tcl8.6/init.tcl lib/tk8.6/tk.tcl share/quillnest/links.json uninstall.exe; do
    [ -e "$program_files/$file" ] || fail "not installed: $file"
done
for name in "النسخ الاحتياطي التلقائي" "تقسيم PDF" "ضغط PDF"; do
    [ -f "$start_menu/$name.lnk" ] || fail "no shortcut: $name"
done
echo "installed into $program_files, shortcuts in $start_menu"

status=0
"$WINE" "$program_files/bin/FolderShelter.exe" --backup "Z:$work/ملفات مهمة" "Z:$work/usb" || status=$?
[ "$status" -eq 0 ] || fail "FolderShelter.exe --backup ended with $status"
cmp -s "$work/ملفات مهمة/صور/رحلة.txt" "$work/usb/ملفات مهمة/صور/رحلة.txt" || fail "the file was not copied"
log=$appdata/Quillnest/data/backup_log.txt
grep -q "نسخ 1، متغيرش 0، فشل 0"$'\r'"\$" "$log" || fail "no log line in $log"
echo "the installed FolderShelter.exe --backup copied and logged: $(tr -d '\r' <"$log")"

"$WINE" "$program_files/uninstall.exe" /S
"$WINESERVER" -w
[ ! -e "$program_files" ] || fail "left behind: $(cd "$program_files" && find . | head)"
[ ! -e "$start_menu" ] || fail "shortcuts left behind"
[ -f "$log" ] || fail "the uninstaller removed the backup log"
[ -f "$work/usb/ملفات مهمة/صور/رحلة.txt" ] || fail "the uninstaller removed the backup"
echo "uninstalled: programs and shortcuts gone, the log and the backup kept"
