#!/bin/sh
# Builds the organiser's Debian package pingfen-score-service_VERSION_all.deb
# into OUTPUT (default: the current folder) from this folder alone: the Python
# package, /usr/bin/score-service, the systemd unit and the options file (a
# conffile). It needs neither Qt nor the grading module, and is not part of the
# pingfen package (older pingfen packages carried it: Replaces).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
output=$(mkdir -p "${1:-.}" && cd "${1:-.}" && pwd)
version=$(sed -n 's/^version = "\(.*\)"$/\1/p' "$here/pyproject.toml")
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

site="$stage/usr/lib/python3/dist-packages/pingfen_score_service"
install -d "$site" "$stage/usr/bin" "$stage/lib/systemd/system" "$stage/etc/pingfen" \
  "$stage/usr/share/doc/pingfen-score-service" "$stage/DEBIAN"
install -m 644 "$here"/pingfen_score_service/*.py "$here/pingfen_score_service/service.wsdl" "$site/"
cat > "$stage/usr/bin/score-service" <<'SCRIPT'
#!/usr/bin/python3
import sys

from pingfen_score_service.cli import main

sys.exit(main())
SCRIPT
chmod 755 "$stage/usr/bin/score-service"
install -m 644 "$here/pingfen-score-service.service" "$stage/lib/systemd/system/"
install -m 644 "$here/score-service.conf" "$stage/etc/pingfen/"
install -m 644 "$here/../../docs/upload.md" "$stage/usr/share/doc/pingfen-score-service/"
echo /etc/pingfen/score-service.conf > "$stage/DEBIAN/conffiles"
cat > "$stage/DEBIAN/control" <<CONTROL
Package: pingfen-score-service
Version: $version
Architecture: all
Maintainer: pingfen maintainers <pingfen@localhost>
Section: web
Priority: optional
Depends: python3 (>= 3.11), python3-cryptography, python3-gunicorn, python3-lxml
Suggests: python3-psycopg2, postgresql, nginx, sqlite3
Replaces: pingfen
Installed-Size: $(du -sk "$stage" | cut -f1)
Description: score service of the pingfen grading module's score upload
 The organiser's SOAP service that counts the score uploads of pingfen
 examinees: campaigns, cards, counted and refused uploads in SQLite or a
 shared PostgreSQL database, a dashboard at /status, served by gunicorn
 behind a TLS reverse proxy (systemd unit pingfen-score-service).
CONTROL
cat > "$stage/DEBIAN/postinst" <<'POSTINST'
#!/bin/sh
set -e
if [ "$1" = configure ] && [ -d /run/systemd/system ]; then
  systemctl --system daemon-reload >/dev/null || true
fi
POSTINST
chmod 755 "$stage/DEBIAN/postinst"
dpkg-deb --root-owner-group --build "$stage" "$output/pingfen-score-service_${version}_all.deb" >/dev/null
echo "$output/pingfen-score-service_${version}_all.deb"
