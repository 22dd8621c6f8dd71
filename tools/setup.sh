#!/usr/bin/env bash
# Installs what the build, the tests and the benchmarks need, and only what is missing.
# Debian packages come by name from apt-get through the machine's configured sources, npm
# packages from the committed package-lock.json.
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PKGS=(
  make g++ cmake pkg-config ca-certificates
  libgtest-dev libboost1.81-dev nlohmann-json3-dev libssl-dev clang-format
  zlib1g-dev libbrotli-dev libz-mingw-w64-dev
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64
  chromium fonts-liberation fonts-liberation2 fonts-noto-color-emoji nginx wrk strace librsvg2-bin imagemagick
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

echo "setup: ready"
