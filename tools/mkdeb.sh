#!/usr/bin/env bash
# Writes the Debian package of the native launcher with dpkg-deb:
#   tools/mkdeb.sh BINARY OUT_DIR
# Settings from the environment: VEXARO_VERSION, VEXARO_PORT, VEXARO_AUTHOR, VEXARO_MAINTAINER,
# VEXARO_PUBLIC_URL (the hosted copy: the homepage and the screenshot's address; without it the
# package names neither), SOURCE_DATE_EPOCH.
set -euo pipefail
BIN=$(realpath "$1")
OUT=$(realpath -m "$2")
cd "$(dirname "$0")/.."
SRC=packaging/linux
VERSION=${VEXARO_VERSION:?}
PORT=${VEXARO_PORT:?}
AUTHOR=${VEXARO_AUTHOR:?}
MAINTAINER=${VEXARO_MAINTAINER:?}
HOMEPAGE=${VEXARO_PUBLIC_URL:-}
if [ -n "$HOMEPAGE" ]; then
  # It goes into sed, XML and the control file as it is.
  if ! printf '%s' "$HOMEPAGE" | grep -Eqx "https?://[A-Za-z0-9._~:/?#@!$'()*+,;=%-]+"; then
    echo "mkdeb: VEXARO_PUBLIC_URL must be an http(s) address without spaces, & or |" >&2
    exit 1
  fi
  case "$HOMEPAGE" in */) ;; *) HOMEPAGE="$HOMEPAGE/" ;; esac
fi
EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
DATE=$(date -u -d "@$EPOCH" +%Y-%m-%d)
RFC2822=$(date -u -R -d "@$EPOCH")
ID=vn.vexaro.Vexaro
PKG=vexaro_${VERSION}_amd64

STAGE=$OUT/stage
rm -rf "$STAGE"
mkdir -p "$STAGE/DEBIAN" "$STAGE/usr/bin" "$STAGE/usr/share/applications" \
  "$STAGE/usr/share/metainfo" "$STAGE/usr/share/man/man1" "$STAGE/usr/share/doc/vexaro" \
  "$STAGE/usr/share/icons/hicolor/scalable/apps"

fill() {
  sed -e "s|@VERSION@|$VERSION|g" -e "s|@DATE@|$DATE|g" -e "s|@PORT@|$PORT|g" \
    -e "s|@AUTHOR@|$AUTHOR|g" -e "s|@MAINTAINER@|$MAINTAINER|g" -e "s|@RFC2822@|$RFC2822|g" \
    -e "s|@HOMEPAGE@|$HOMEPAGE|g" "$1"
}
# The lines between "<!-- public -->" and "<!-- /public -->" need the hosted copy's address.
public_lines() {
  if [ -n "$HOMEPAGE" ]; then grep -v -e '<!-- public -->' -e '<!-- /public -->'; else
    sed '/<!-- public -->/,/<!-- \/public -->/d'; fi
}

install -m 0755 "$BIN" "$STAGE/usr/bin/vexaro"
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$STAGE/usr/bin/vexaro"
install -m 0644 "$SRC/$ID.desktop" "$STAGE/usr/share/applications/$ID.desktop"
fill "$SRC/$ID.metainfo.xml.in" | public_lines > "$STAGE/usr/share/metainfo/$ID.metainfo.xml"
fill "$SRC/vexaro.1.in" | gzip -9n > "$STAGE/usr/share/man/man1/vexaro.1.gz"
fill "$SRC/copyright.in" > "$STAGE/usr/share/doc/vexaro/copyright"
fill "$SRC/changelog.in" | gzip -9n > "$STAGE/usr/share/doc/vexaro/changelog.gz"

# Icons from the branding source: the portrait goes inline, so the scalable icon stands alone.
portrait=$(base64 -w0 branding/portrait.svg)
sed "s|xlink:href=\"portrait.svg\"|xlink:href=\"data:image/svg+xml;base64,$portrait\"|" \
  branding/icon.svg > "$STAGE/usr/share/icons/hicolor/scalable/apps/$ID.svg"
for s in 16 32 48 64 128 256 512; do
  d="$STAGE/usr/share/icons/hicolor/${s}x${s}/apps"
  mkdir -p "$d"
  rsvg-convert -w "$s" -h "$s" "$STAGE/usr/share/icons/hicolor/scalable/apps/$ID.svg" -o "$d/$ID.png"
done
find "$STAGE" -type d -exec chmod 0755 {} +
find "$STAGE/usr/share" -type f -exec chmod 0644 {} +

# The shared libraries the binary links (from dpkg-shlibdeps), then what it starts: one of the
# browsers it opens an app window in, or xdg-open for the default browser. Recommended: the
# Arial-compatible fonts with the Vietnamese letters, and Chromium's Vietnamese interface
# (without it Chromium shows dates as mm/dd/yyyy).
shlibs=$(cd "$OUT" && mkdir -p debian && touch debian/control &&
  dpkg-shlibdeps -O -e"$STAGE/usr/bin/vexaro" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
rm -rf "$OUT/debian"
SIZE=$(du -sk --exclude=DEBIAN "$STAGE" | cut -f1)
cat > "$STAGE/DEBIAN/control" <<CONTROL
Package: vexaro
Version: $VERSION
Architecture: amd64
Maintainer: $MAINTAINER
Installed-Size: $SIZE
Depends: ${shlibs:+$shlibs, }chromium | google-chrome-stable | microsoft-edge-stable | xdg-utils
Recommends: fonts-liberation2, chromium-l10n
Section: education
Priority: optional
${HOMEPAGE:+Homepage: $HOMEPAGE
}Description: study and mock exams for the Vietnamese driving theory test
 Vexaro carries the official bank of 600 theory questions of the Vietnamese
 driving-licence examination, with their illustrations, for practice by
 chapter, critical questions, wrong and saved questions, and search without
 accents; and timed mock exams for the 15 licence classes A1 to DE, built to
 the official quotas and scored by the official pass rule.
 .
 The program serves its application on the loopback address and opens it in
 an app window of Microsoft Edge, Google Chrome or Chromium. Its text is
 Vietnamese.
CONTROL
(cd "$STAGE" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$STAGE/DEBIAN/md5sums"
chmod 0644 "$STAGE/DEBIAN/control" "$STAGE/DEBIAN/md5sums"

rm -f "$OUT/$PKG.deb"
SOURCE_DATE_EPOCH=$EPOCH dpkg-deb --root-owner-group -Zxz --build "$STAGE" "$OUT/$PKG.deb" >/dev/null
rm -rf "$STAGE"
echo "deb: $OUT/$PKG.deb"
