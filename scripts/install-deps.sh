#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need, and only those
# that are missing. Says what it installs; does nothing when all are present.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  qt6-base-dev libqt6sql6-sqlite qt6-translations-l10n
  libsqlite3-dev  # the own database's busy handler, on the SQLite of Qt's driver
  mdbtools-dev
  mdbtools  # mdb-export, the reference reader the Access reader's tests compare with
  libcups2-dev
  zlib1g-dev libfontconfig-dev  # the PDF writer: compression, font files
  libharfbuzz-dev  # the PDF writer: font subsets (hb-subset)
  fonts-wqy-zenhei fonts-arphic-uming
  fonts-hanazono  # the Han characters beyond the basic plane (𠀋 …) that the other faces lack
  libgtest-dev
  python3-xlrd  # the reference reader the Excel reader's tests compare with
  python3-xlwt  # writes the committed workbooks again (tests/fixtures/make_xls.py, data/samples)
  xvfb xauth
  poppler-utils
  mupdf-tools ghostscript  # second and third readers of the printed PDFs in the tests
  cups printer-driver-cups-pdf
  clang libclang-rt-14-dev
  clang-format  # the format check of make test
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  run() { "$@"; }
elif command -v sudo >/dev/null 2>&1; then
  run() { sudo "$@"; }
else
  echo "install-deps: need root (or sudo) to install: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
run apt-get update -qq
run apt-get install -y -qq --no-install-recommends "${missing[@]}"
