#!/usr/bin/env bash
# Cross-builds the libraries of the Windows program from Debian's source packages into a
# prefix outside the checkout. The prefix is named after a hash of this script and of the
# toolchain file, so a second run with both unchanged finds it and returns at once.
# Prints the prefix on its last line; the build's own output goes to a log per library.
#   tools/windows/build_deps.sh [CACHE_FOLDER]     (default /var/cache/quillnest-windows)
# Needs: the mingw-w64 cross compilers, nasm, dpkg-dev, tclsh, and deb-src entries in apt.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
host=x86_64-w64-mingw32
jobs=2

cache=${1:-/var/cache/quillnest-windows}
mkdir -p "$cache" 2>/dev/null || cache=${XDG_CACHE_HOME:-$HOME/.cache}/quillnest-windows
mkdir -p "$cache"
key=$(cat "$here/build_deps.sh" "$here/mingw-w64.cmake" | sha256sum | cut -c1-16)
prefix=$cache/$key
work=$cache/work-$key

# One build at a time per cache: a second caller waits, then finds the prefix complete.
exec 9>"$cache/.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

started=$(date +%s)
step() { echo "-- $(date -u '+%H:%M:%S') $*" >&2; }
# Runs a command with its output in the library's log; shows the log's end when it fails.
logged() {
    local log=$work/$1.log
    shift
    if ! "$@" >>"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "failed: $* (whole log: $log)" >&2
        exit 1
    fi
}
# Unpacks Debian's source package PKG into the work folder and prints its folder. A mirror
# may drop a version's files before its index says so: then the next newer-first version
# that apt knows is taken.
fetch() {
    local version
    for version in $(apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -urV); do
        if (cd "$work" && apt-get source -qq "$1=$version" >>"$work/$1.log" 2>&1); then
            find "$work" -mindepth 1 -maxdepth 1 -type d -name "$2" | head -n 1
            return
        fi
    done
    tail -n 20 "$work/$1.log" >&2
    echo "failed: no source of $1 could be fetched (whole log: $work/$1.log)" >&2
    exit 1
}
cmake_library() {
    local name=$1 source=$2
    shift 2
    logged "$name" cmake -S "$source" -B "$source/_windows" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64.cmake" -DQUILLNEST_WINDOWS_DEPS="$prefix" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release "$@"
}
cmake_build_install() {
    logged "$1" cmake --build "$2/_windows" -j "$jobs"
    logged "$1" cmake --install "$2/_windows"
}

if [ -z "$(apt-cache showsrc tcl8.6 2>/dev/null)" ]; then
    echo "apt knows no source packages: add a deb-src entry and run apt-get update" >&2
    exit 1
fi
rm -rf "$prefix" "$work"
mkdir -p "$prefix" "$work"
export CC=$host-gcc-posix CXX=$host-g++-posix

step "Tcl"
tcl=$(fetch tcl8.6 'tcl8.6*')
(cd "$tcl/win" &&
    logged tcl ./configure --host=$host --prefix="$prefix" --enable-64bit --enable-threads --enable-shared &&
    logged tcl make -j"$jobs" binaries libraries &&
    logged tcl make install-binaries install-libraries)

step "Tk"
tk=$(fetch tk8.6 'tk8.6*')
(cd "$tk/win" &&
    logged tk ./configure --host=$host --prefix="$prefix" --enable-64bit --enable-threads --enable-shared \
        --with-tcl="$tcl/win" &&
    logged tk make -j"$jobs" binaries &&
    logged tk make install-binaries install-libraries)

step "libjpeg-turbo"
jpeg=$(fetch libjpeg-turbo 'libjpeg-turbo*')
cmake_library jpeg "$jpeg" -DENABLE_SHARED=ON -DENABLE_STATIC=OFF -DWITH_TURBOJPEG=ON -DWITH_JAVA=OFF
cmake_build_install jpeg "$jpeg"

step "qpdf"
qpdf=$(fetch qpdf 'qpdf*')
# Its check for Windows' own cryptography names advapi32 with a capital letter, which a
# case-sensitive file system does not find among mingw's libraries; the name then stays
# in the libraries of every later check, and those fail too.
sed -i 's/Advapi32/advapi32/g' "$qpdf/CMakeLists.txt"
cmake_library qpdf "$qpdf" -DUSE_IMPLICIT_CRYPTO=OFF -DREQUIRE_CRYPTO_NATIVE=ON \
    -DBUILD_STATIC_LIBS=OFF -DBUILD_DOC=OFF
logged qpdf cmake --build "$qpdf/_windows" -j "$jobs" --target libqpdf
# The library's install also takes the compiler's DLLs that the command-line tool's build
# collects; the tool is not built, and those DLLs come with the program anyway.
mkdir -p "$qpdf/_windows/qpdf/extra-dlls"
# The DLL and its import library are installed without a component name of their own.
for component in lib dev Unspecified; do
    logged qpdf cmake --install "$qpdf/_windows" --component "$component"
done

step "curl"
curl=$(fetch curl 'curl*')
# Schannel trusts Windows' own certificate store: no certificate file is built in.
cmake_library curl "$curl" -DBUILD_SHARED_LIBS=ON -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
    -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none \
    -DCURL_DISABLE_LDAP=ON -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF \
    -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBPSL=OFF
cmake_build_install curl "$curl"

step "FriBidi"
fribidi=$(fetch fribidi 'fribidi*')
# libtool would turn its paths into Windows' through Wine's winepath, which makes a Wine
# prefix in the home folder and leaves its server's folder in /tmp: mingw takes them as
# they are.
(cd "$fribidi" &&
    logged fribidi ./configure --host=$host --prefix="$prefix" --disable-docs --disable-static \
        lt_cv_to_host_file_cmd=func_convert_file_noop lt_cv_to_tool_file_cmd=func_convert_file_noop &&
    logged fribidi make -j"$jobs" &&
    logged fribidi make install)

step "FreeType"
freetype=$(fetch freetype 'freetype*')
cmake_library freetype "$freetype" -DBUILD_SHARED_LIBS=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON
cmake_build_install freetype "$freetype"

step "libdeflate"
deflate=$(fetch libdeflate 'libdeflate-*')
# Its own Makefile knows mingw; it leaves the DLL among the libraries and keeps the
# import library to itself: the DLL goes beside the programs, the import library where
# the linker looks.
(cd "$deflate" &&
    logged deflate make -j"$jobs" CC="$CC" AR=$host-ar PREFIX="$prefix" install &&
    logged deflate mv "$prefix/lib/libdeflate.dll" "$prefix/bin/" &&
    logged deflate cp libdeflate.lib "$prefix/lib/libdeflate.dll.a")

step "libtiff"
tiff=$(fetch tiff 'tiff-*')
# Only its Group 4 fax coding is used, which needs none of the optional codecs.
cmake_library tiff "$tiff" -DBUILD_SHARED_LIBS=ON -Dtiff-tools=OFF -Dtiff-tests=OFF \
    -Dtiff-contrib=OFF -Dtiff-docs=OFF -Dcxx=OFF -Djpeg=OFF -Dold-jpeg=OFF -Djbig=OFF -Dlzma=OFF \
    -Dzstd=OFF -Dwebp=OFF -Dlerc=OFF -Dlibdeflate=OFF -Dpixarlog=OFF
cmake_build_install tiff "$tiff"

step "GoogleTest"
cp -r /usr/src/googletest "$work/googletest"
cmake_library gtest "$work/googletest" -Dgtest_force_shared_crt=ON -DBUILD_GMOCK=OFF
cmake_build_install gtest "$work/googletest"

step "headers: nlohmann-json, stb"
mkdir -p "$prefix/include" "$prefix/share/cmake"
cp -r /usr/include/nlohmann /usr/include/stb "$prefix/include/"
cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"

rm -rf "$work"
touch "$prefix/.complete"
step "done in $(( ($(date +%s) - started) / 60 )) min, $(du -sh "$prefix" | cut -f1)"
echo "$prefix"
