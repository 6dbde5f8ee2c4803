#!/usr/bin/env bash
# Installs BUILD_FOLDER/Quillnest-Setup-*.exe silently under Wine, runs the installed
# FolderShelter.exe --backup over folders with Arabic names, uninstalls silently, and
# checks each step: the programs and shortcuts come and go, the copy and the log stay,
# the daily tasks and the catch-up at logon go.
# Installing again while a program runs fails. Then installs into a folder of the user's
# own, twice (the second finds the first), and uninstalls: the user's files there stay.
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

# Windows programs, not console ones, carrying no debug information.
for program in FolderShelter PageCutter PageSqueeze; do
    headers=$(x86_64-w64-mingw32-objdump -p "$program_files/bin/$program.exe")
    grep -q "^Subsystem.*(Windows GUI)" <<<"$headers" || fail "$program.exe is not built for the GUI subsystem"
done
for file in "$program_files"/bin/*.exe "$program_files"/bin/*.dll; do
    sections=$(x86_64-w64-mingw32-objdump -h "$file")
    ! grep -q '\.debug_' <<<"$sections" || fail "debug information in $file"
done
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillnest'
for value in DisplayIcon DisplayVersion Publisher InstallLocation EstimatedSize QuietUninstallString NoModify NoRepair; do
    "$WINE" reg query "$uninstall_key" /v "$value" >/dev/null 2>&1 || fail "the uninstall entry has no $value"
done
"$WINE" reg query 'HKLM\Software\Classes\Applications\PageSqueeze.exe\SupportedTypes' /v .pdf >/dev/null 2>&1 ||
    fail "PageSqueeze is not offered for PDF files"

# Installing again while a program of ours runs fails, rather than keep its old files.
"$WINE" "$program_files/bin/PageSqueeze.exe" &
sleep 8
status=0
"$WINE" "$setup" /S || status=$?
"$WINESERVER" -k
[ "$status" -eq 2 ] || fail "installing over a running PageSqueeze.exe ended with $status, not 2"
echo "a silent install over a running program fails with status 2"

status=0
"$WINE" "$program_files/bin/FolderShelter.exe" --backup "Z:$work/ملفات مهمة" "Z:$work/usb" || status=$?
[ "$status" -eq 0 ] || fail "FolderShelter.exe --backup ended with $status"
cmp -s "$work/ملفات مهمة/صور/رحلة.txt" "$work/usb/ملفات مهمة/صور/رحلة.txt" || fail "the file was not copied"
log=$appdata/Quillnest/data/backup_log.txt
grep -q "نسخ 1، متغيرش 0، فشل 0"$'\r'"\$" "$log" || fail "no log line in $log"
echo "the installed FolderShelter.exe --backup copied and logged: $(tr -d '\r' <"$log")"

# The daily backups go with the program (their tasks through the stand-in for schtasks),
# the catch-up at logon too; the list of them stays.
jobs=$appdata/Quillnest/data/backups.json
task="Quillnest Backup 1 - صور"
printf '[{"task":"%s","src":"C:\\\\صور","dst":"E:\\\\","time":"21:00"}]' "$task" >"$jobs"
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
"$WINE" reg add "$run_key" /v "Quillnest FolderShelter" /d "FolderShelter.exe --backup --catch-up" /f >/dev/null 2>&1
record=$work/schtasks-record.txt
STAND_IN_RECORD="Z:$record" QUILLNEST_SYSTEM_PROGRAMS="Z:$build/stand-ins" "$WINE" "$program_files/uninstall.exe" /S
"$WINESERVER" -w
grep -q "/delete /f /tn \"$task\"" "$record" 2>/dev/null || fail "the daily task was not removed: $(cat "$record" 2>/dev/null)"
! "$WINE" reg query "$run_key" /v "Quillnest FolderShelter" >/dev/null 2>&1 || fail "the catch-up at logon stayed"
[ -f "$jobs" ] || fail "the uninstaller removed the list of daily backups"
echo "the daily task and the catch-up at logon removed, their list kept"
[ ! -e "$program_files" ] || fail "left behind: $(cd "$program_files" && find . | head)"
[ ! -e "$start_menu" ] || fail "shortcuts left behind"
[ -f "$log" ] || fail "the uninstaller removed the backup log"
[ -f "$work/usb/ملفات مهمة/صور/رحلة.txt" ] || fail "the uninstaller removed the backup"
! "$WINE" reg query "$uninstall_key" >/dev/null 2>&1 || fail "the uninstall entry stayed"
! "$WINE" reg query 'HKLM\Software\Classes\Applications\PageSqueeze.exe' >/dev/null 2>&1 ||
    fail "PageSqueeze stayed offered for PDF files"
echo "uninstalled: programs and shortcuts gone, the log and the backup kept"

# A folder of the user's own, typed or given with /D=: the programs go into a folder of
# their own inside it; installed again, the second install goes over the first.
own=$work/أدوات
mkdir -p "$own/bin" "$own/share/docs"
echo "mine" >"$own/bin/my-tool.exe"
echo "ملاحظات" >"$own/share/docs/ملاحظاتي.txt"
"$WINE" "$setup" /S "/D=$("$WINE" winepath -w "$own" 2>/dev/null | tr -d '\r')"
"$WINESERVER" -w
[ -f "$own/Quillnest/bin/FolderShelter.exe" ] || fail "not installed into a folder of its own inside $own"
"$WINE" "$setup" /S
"$WINESERVER" -w
[ ! -e "$program_files" ] || fail "a second copy was installed beside the first"
"$WINE" "$own/Quillnest/uninstall.exe" /S
"$WINESERVER" -w
[ ! -e "$own/Quillnest" ] || fail "left behind: $(cd "$own/Quillnest" && find . | head)"
[ -f "$own/bin/my-tool.exe" ] && [ -f "$own/share/docs/ملاحظاتي.txt" ] || fail "the uninstaller removed the user's files"
echo "installed into a folder of its own inside the user's, over itself, uninstalled: the user's files kept"
rm -rf "$work"
