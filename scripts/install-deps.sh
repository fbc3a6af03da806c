#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when some are missing.
#   --loja      only what a shop machine needs to run the installed programs (no compiler,
#               no test or benchmark package)
#   NAME …      only the packages named
set -euo pipefail
# What the three programs need at run time: Qt's widgets, printing, X11 platform plugin, camera
# and Portuguese translations, the libraries they link, CUPS for the printers, xdg-open for the
# documents, Python for the backup script and a font with every Portuguese letter.
runtime=(libqt6widgets6 libqt6printsupport6 qt6-qpa-plugins libqt6multimedia6
         libqt6multimediawidgets6
         qt6-translations-l10n libsqlite3-0 zlib1g libsodium23 libzint2.11 libxlsxwriter4
         libcurl4 cups cups-client xdg-utils python3 fonts-dejavu-core)
packages=(cmake g++ ninja-build pkg-config qt6-base-dev qt6-multimedia-dev qt6-translations-l10n
          libsqlite3-dev zlib1g-dev
          libsodium-dev libzint-dev libxlsxwriter-dev libcurl4-openssl-dev libgtest-dev libgmock-dev
          libbenchmark-dev poppler-utils zbar-tools unzip python3 xvfb openbox
          locales python3-openpyxl desktop-file-utils)
if [ "${1:-}" = "--loja" ]; then
    packages=("${runtime[@]}")
elif [ $# -gt 0 ]; then
    packages=("$@")
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
