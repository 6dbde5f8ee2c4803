#!/usr/bin/env bash
# Runs the Windows test programs of BUILD_FOLDER under Wine, on a virtual display of
# their own, in a Wine prefix kept in BUILD_FOLDER/wine; prints each program's summary.
#   tools/windows/run_tests.sh BUILD_FOLDER [PROGRAM...]    (default: every test program)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
shift
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp" "$0" "$build" "$@"
fi
source "$here/wine_env.sh" "$build"

programs=("$@")
((${#programs[@]})) || programs=(quillnest_tests quillnest_win32_tests quillnest_gui_tests)
mkdir -p "$build/artifacts"
failed=0
for program in "${programs[@]}"; do
    log=$build/artifacts/$program.log
    echo "== $program"
    # The stand-ins folder is the working folder, where Windows looks first for a program
    # started by bare name: one started so would be a stand-in and show in the records.
    # The tests that want the stand-ins name their folder in QUILLNEST_SYSTEM_PROGRAMS.
    (cd "$build/stand-ins" && GTEST_BRIEF=1 timeout 900 "$WINE" "$build/bin/$program.exe" \
        --gtest_output="xml:Z:$build/artifacts/$program.xml") >"$log" 2>&1 || failed=1
    grep -E '^\[  (FAILED|PASSED|SKIPPED) |^\[==========\]|tests? ran|FAILED TEST' "$log" || tail -n 20 "$log"
done
exit $failed
