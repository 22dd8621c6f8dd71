#!/usr/bin/env bash
# Installs what the build, the tests and the benchmarks need, and only what is missing.
# Debian packages come from apt-get, npm packages from the committed package-lock.json,
# and the cpp-httplib single header from Debian's source package (into build/deps).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PKGS=(
  make g++ cmake pkg-config patch xz-utils ca-certificates
  libgtest-dev nlohmann-json3-dev libssl-dev clang-format
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64
  chromium fonts-liberation fonts-noto-color-emoji nginx wrk strace librsvg2-bin imagemagick
  dpkg-dev lintian desktop-file-utils appstream
)

missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js 20 or later is needed by the browser-test driver; use Debian's only when none is present.
if ! command -v node >/dev/null 2>&1; then missing+=(nodejs npm); fi

updated=0
apt_update() { [ "$updated" = 1 ] || { $SUDO apt-get update -qq; updated=1; }; }
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  apt_update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# npm packages, pinned by package-lock.json.
if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  echo "setup: npm ci"
  npm ci --no-audit --no-fund --loglevel=error
fi

# cpp-httplib: Debian's -dev package ships only declarations, so take the full header
# from the source package, fetched through a private apt configuration.
DEPS=$ROOT/build/deps
if [ ! -f "$DEPS/httplib/httplib.h" ]; then
  echo "setup: fetching cpp-httplib source"
  APT=$DEPS/apt
  mkdir -p "$APT/lists/partial" "$DEPS/src"
  cat > "$APT/sources.list" <<SRC
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main
SRC
  O=(-o "Dir::Etc::SourceList=$APT/sources.list" -o Dir::Etc::SourceParts=/dev/null
     -o "Dir::State::Lists=$APT/lists")
  apt-get "${O[@]}" update -qq
  (cd "$DEPS/src" && rm -rf ./* && apt-get "${O[@]}" source --download-only cpp-httplib >/dev/null 2>&1)
  (cd "$DEPS/src" && tar xf cpp-httplib_*.orig.tar.* && tar xf cpp-httplib_*.debian.tar.*)
  top=$(find "$DEPS/src" -maxdepth 2 -name httplib.h -printf '%h\n' | head -n1)
  if [ -f "$DEPS/src/debian/patches/series" ]; then
    while read -r p; do
      [ -n "$p" ] && [ "${p#\#}" = "$p" ] && patch -s -d "$top" -p1 < "$DEPS/src/debian/patches/$p"
    done < "$DEPS/src/debian/patches/series"
  fi
  mkdir -p "$DEPS/httplib"
  cp "$top/httplib.h" "$top/LICENSE" "$DEPS/httplib/"
fi
echo "setup: ready"
