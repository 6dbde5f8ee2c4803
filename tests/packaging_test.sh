#!/usr/bin/env bash
# Makes the Debian package from the build folder BUILD, unpacks it into a throwaway root,
# checks its control data, runs the installed programs from there (nothing of the build
# folder is reachable from them), and validates what a desktop and Debian read of it.
# Usage: packaging_test.sh BUILD
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack made no package"; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one package, got: ${debs[*]}"
deb=${debs[0]}

# Control data: the run-time libraries found in the programs, the fonts, cron recommended.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quillnest ] || fail "package name: $(field Package)"
depends=$(field Depends)
depends_on() {  # NAME_START: a package whose name begins so, with any version
    local name
    for name in $(sed 's/ ([^)]*)//g; s/,//g' <<<"$depends"); do
        [[ $name == "$1"* ]] && return 0
    done
    return 1
}
for needed in libc6 libstdc++6 libtcl8.6 libtk8.6 libcurl4 libqpdf libturbojpeg libfribidi0 libglib2.0-0 \
              libx11-6 fonts-noto-core fonts-symbola tkdnd; do
    depends_on "$needed" || fail "Depends lacks $needed: $depends"
done
[ "$(field Recommends)" = cron ] || fail "Recommends: $(field Recommends)"

root=$work/root
dpkg-deb -x "$deb" "$root"
# The version in the control data is the changelog's.
changelog_version=$(zcat "$root/usr/share/doc/quillnest/changelog.gz" | sed -n '1s/^quillnest (\(.*\)).*/\1/p')
[ "$(field Version)" = "$changelog_version" ] || fail "version $(field Version), changelog $changelog_version"
for file in usr/bin/FolderShelter usr/bin/PageCutter usr/bin/PageSqueeze \
            usr/lib/quillnest/FolderShelter-window.so usr/share/quillnest/links.json \
            usr/share/quillnest/app.ico usr/share/quillnest/brand/logo_34.png \
            usr/share/man/man1/FolderShelter.1.gz usr/share/man/man1/PageCutter.1.gz \
            usr/share/man/man1/PageSqueeze.1.gz usr/share/doc/quillnest/copyright \
            usr/share/icons/hicolor/48x48/apps/example.brelvane.Quillnest.png; do
    [ -f "$root/$file" ] || fail "$file is not installed"
done
# The scalable icon is the same drawing as the pixel ones: only edge pixels may differ.
icons=$root/usr/share/icons/hicolor
rsvg-convert -w 512 -h 512 "$icons/scalable/apps/example.brelvane.Quillnest.svg" -o "$work/svg.png"
differing=$(compare -metric AE -fuzz 30% "$icons/512x512/apps/example.brelvane.Quillnest.png" "$work/svg.png" null: 2>&1 || true)
[ "${differing%%.*}" -lt 2600 ] || fail "the SVG icon differs from the 512 px one in $differing pixels"
for program in "$root"/usr/bin/* "$root"/usr/lib/quillnest/*.so; do
    ! readelf -d "$program" | grep -Eq 'RPATH|RUNPATH' || fail "$program carries a library path"
done

# The daily run of the installed program, with a clean environment.
home=$work/home
mkdir -p "$home/الصور/2026" "$work/usb"
echo "صورة" >"$home/الصور/2026/a.txt"
run() { env -i HOME="$home" APPDATA="$home/appdata" PATH=/usr/bin:/bin "$@"; }
cd "$work"
status=0
run "$root/usr/bin/FolderShelter" --backup "$home/الصور" "$work/usb" || status=$?
[ $status -eq 0 ] || fail "--backup ended with $status"
cmp "$home/الصور/2026/a.txt" "$work/usb/الصور/2026/a.txt" || fail "the file was not copied"
grep -q "  $home/الصور -> $work/usb  نسخ 1، متغيرش 0، فشل 0"$'\r'"\$" "$home/appdata/Quillnest/data/backup_log.txt" ||
    fail "no log line: $(cat "$home/appdata/Quillnest/data/backup_log.txt")"
status=0
run "$root/usr/bin/FolderShelter" --backup "$home/الصور" 2>/dev/null || status=$?
[ $status -eq 2 ] || fail "--backup with one folder ended with $status"

# Each window finds its part and resources in the installed tree: it stays open until stopped.
if [ -n "${DISPLAY:-}" ]; then
    for program in FolderShelter PageCutter PageSqueeze; do
        status=0
        env -i HOME="$home" APPDATA="$home/appdata" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" \
            XAUTHORITY="${XAUTHORITY:-}" timeout 4 "$root/usr/bin/$program" || status=$?
        [ $status -eq 124 ] || fail "the installed $program window ended by itself with $status"
    done
fi

# What desktops and Debian read.
desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
# Lintian leaves a cache file of its own in the temporary folder: it goes with ours.
mkdir -p "$work/lintian-tmp"
TMPDIR=$work/lintian-tmp lintian --fail-on error "$deb" ||
    fail "lintian found errors"
echo "package ok: $(basename "$deb")"
