#!/usr/bin/env bash
# One-time, idempotent set-up of everything the builds and tests need, from Debian's packages only.
# A second run finds everything in place and returns within seconds.
# Usage: setup.sh [web]   (web: also the browser program's libraries and its tests' npm packages,
# which make web asks for; the releases, which clone and set up afresh, need neither)
set -euo pipefail
for_web=0
[ "${1:-}" = web ] && for_web=1

top=$(cd "$(dirname "$0")/.." && pwd)
deps="$top/build/deps"
export DEBIAN_FRONTEND=noninteractive

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

packages=(
  g++ cmake make pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libjpeg62-turbo-dev libgif-dev zlib1g-dev libpng-dev
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  dpkg-dev
  clang libclang-rt-14-dev python3 python3-pefile
  wine64 fonts-wine xvfb xdotool fonts-wqy-microhei locales dbus-x11
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n libxcb1-dev openbox x11-utils x11-xserver-utils xclip imagemagick qt6ct
  # What a screen reader on Linux reads the program through, for the accessibility test.
  at-spi2-core python3-pyatspi dbus
  # Debian's own checks of the .deb, its menu entry and its AppStream metadata.
  lintian desktop-file-utils appstream
  # The browser program: emcc, and the browsers its tests drive: chromium, Firefox ESR, and the two
  # WebKits with their WebDriver servers (WebKitGTK's with its MiniBrowser; WPE's with cog).
  emscripten chromium firefox-esr webkit2gtk-driver wpewebkit-driver cog
)
# The machine's own Node.js and npm are kept when it has them (emscripten's nodejs dependency is
# met by either); Debian's are installed only where there are none.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)

apt_updated=0
apt_update() { [ "$apt_updated" = 1 ] || { as_root apt-get update -qq; apt_updated=1; }; }

fail() { echo "setup: $*" >&2; exit 1; }

# The shipped program is 32-bit: wine32 runs it, and this kernel, which cannot execute 32-bit code,
# hands wine's i386 loader to qemu through binfmt_misc.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "setup: adding the i386 architecture"
  as_root dpkg --add-architecture i386 || fail "dpkg --add-architecture i386 failed"
fi
packages+=(qemu-user-static wine32:i386)

missing=()
while read -r name status; do
  [ "$status" = "installed" ] || missing+=("$name")
done < <(for p in "${packages[@]}"; do
           printf '%s %s\n' "$p" "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || echo absent)"
         done)
if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  apt_update
  as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# i386 ELF programs go to qemu. Only our own entry is ever written; others are left as they are.
binfmt=/proc/sys/fs/binfmt_misc
i386_magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
i386_mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
i386_registered() {  # an enabled entry, of any name, for i386 ELF programs
  local entry
  for entry in "$binfmt"/*; do
    case "${entry##*/}" in register | status) continue ;; esac
    [ -f "$entry" ] && grep -qx enabled "$entry" &&
      grep -qx 'magic 7f454c4601010100000000000000000002000300' "$entry" && return 0
  done
  return 1
}
if [ ! -f "$binfmt/register" ]; then
  grep -qw binfmt_misc /proc/filesystems || fail "this kernel has no binfmt_misc: 32-bit programs cannot run here"
  echo "setup: mounting binfmt_misc on $binfmt"
  as_root mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null || fail "cannot mount binfmt_misc on $binfmt (mount -t binfmt_misc binfmt_misc $binfmt failed; root is needed)"
fi
if ! i386_registered; then
  [ ! -e "$binfmt/qemu-i386" ] || fail "$binfmt/qemu-i386 exists but is disabled or not for i386 ELF; left alone"
  echo "setup: registering qemu-i386-static for i386 programs"
  printf ':qemu-i386:M::%s:%s:/usr/bin/qemu-i386-static:F' "$i386_magic" "$i386_mask" |
    as_root tee "$binfmt/register" >/dev/null 2>&1 || fail "cannot write $binfmt/register (root is needed)"
  i386_registered || fail "the i386 entry did not appear in $binfmt after registering it"
fi

# Chinese glyphs under wine need the zh_CN.UTF-8 locale.
if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
  echo "setup: generating the zh_CN.UTF-8 locale"
  as_root sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  as_root locale-gen >/dev/null
fi

# libjpeg-turbo and giflib for the two mingw targets, cross-built once from Debian's sources.
src_list=/etc/apt/sources.list.d/quenvo-deb-src.sources
fetch_source() {  # package -> prints the unpacked source folder
  local pkg=$1
  mkdir -p "$deps/src"
  local dir
  dir=$(find "$deps/src" -maxdepth 1 -type d -name "$pkg-*" | head -n 1)
  if [ -z "$dir" ]; then
    if [ ! -f "$src_list" ]; then
      as_root tee "$src_list" >/dev/null <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
      apt_updated=0
    fi
    apt_update
    (cd "$deps/src" && apt-get source -qq "$pkg" >/dev/null 2>&1)
    dir=$(find "$deps/src" -maxdepth 1 -type d -name "$pkg-*" | head -n 1)
  fi
  [ -n "$dir" ] || { echo "setup: could not unpack the source of $pkg" >&2; exit 1; }
  echo "$dir"
}

# Bump when the way the libraries are built changes, so existing prefixes are built again.
recipe=3
cross_build() {  # target triple, its CMake toolchain file, C compiler, archiver
  local triple=$1 toolchain=$2 cc=$3 ar=$4 prefix="$deps/$1"
  [ -f "$prefix/.complete-$recipe" ] && return 0
  echo "setup: cross-building libjpeg-turbo and giflib for $triple"
  local jpeg_src gif_src work="$deps/work/$triple"
  jpeg_src=$(fetch_source libjpeg-turbo)
  gif_src=$(fetch_source giflib)
  rm -rf "$prefix" "$work"
  mkdir -p "$prefix/include" "$prefix/lib" "$work/gif"

  # Built for size, in sections the program's link can drop: the program only decodes one
  # baseline picture, so arithmetic coding is left out too.
  cmake -S "$jpeg_src" -B "$work/jpeg" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_C_FLAGS="-ffunction-sections -fdata-sections" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
        -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -DWITH_ARITH_DEC=OFF -DWITH_ARITH_ENC=OFF >"$work/jpeg.log" 2>&1
  # The library alone: its programs and tests, which install would build too, are of no use here.
  cmake --build "$work/jpeg" --target jpeg-static -j"$(nproc)" >>"$work/jpeg.log" 2>&1
  cp "$work/jpeg/libjpeg.a" "$prefix/lib/"
  cp "$work/jpeg/jconfig.h" "$jpeg_src/jpeglib.h" "$jpeg_src/jmorecfg.h" "$jpeg_src/jerror.h" "$prefix/include/"

  # giflib's own makefile builds shared Unix libraries; its library is a handful of plain C files.
  local f
  for f in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray; do
    "$cc" -Os -ffunction-sections -fdata-sections -c "$gif_src/$f.c" -I"$gif_src" -o "$work/gif/$f.o"
  done
  "$ar" rcs "$prefix/lib/libgif.a" "$work/gif"/*.o
  cp "$gif_src/gif_lib.h" "$prefix/include/"
  touch "$prefix/.complete-$recipe"
}
for triple in x86_64-w64-mingw32 i686-w64-mingw32; do
  cross_build "$triple" "$top/cmake/mingw-$triple.cmake" "$triple-gcc" "$triple-ar"
done
[ "$for_web" = 1 ] || exit 0

# And for the browser. The node that emcc runs may not search Debian's module folder, where
# emscripten's own JavaScript dependencies (acorn) are.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cross_build wasm32-emscripten "$top/cmake/emscripten.cmake" emcc emar

# The browser tests' driver libraries, at the locked versions: Playwright's (chromium), puppeteer-core
# (Firefox) and selenium-webdriver (the WebKits). They drive Debian's browsers and must never fetch a
# browser or driver of their own. npm ci runs again only when the lock changes.
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
web_tests="$top/tests/web"
lock_sum=$(sha256sum "$web_tests/package-lock.json" | cut -d' ' -f1)
lock_stamp="$web_tests/node_modules/.quenvo-lock"
if [ ! -d "$web_tests/node_modules/playwright-core" ] || [ "$(cat "$lock_stamp" 2>/dev/null)" != "$lock_sum" ]; then
  echo "setup: installing the browser tests' npm packages"
  (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error >/dev/null) || fail "npm ci in tests/web failed"
  echo "$lock_sum" >"$lock_stamp"
fi
