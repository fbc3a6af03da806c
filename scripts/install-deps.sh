#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, or the ones named as arguments, only
# when some are missing.
set -euo pipefail
packages=(cmake g++ ninja-build pkg-config qt6-base-dev qt6-multimedia-dev qt6-translations-l10n
          libsqlite3-dev zlib1g-dev
          libsodium-dev libzint-dev libxlsxwriter-dev libcurl4-openssl-dev libgtest-dev libgmock-dev
          libbenchmark-dev poppler-utils zbar-tools unzip python3 xvfb openbox
          locales python3-openpyxl desktop-file-utils)
[ $# -eq 0 ] || packages=("$@")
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
