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
         libcurl4 libssl3 libcups2 cups cups-client xdg-utils python3 fonts-dejavu-core libxcb1
         libxcb-xkb1 libx11-6)
packages=(cmake g++ ninja-build pkg-config qt6-base-dev qt6-multimedia-dev qt6-translations-l10n
          libsqlite3-dev zlib1g-dev libcups2-dev libxcb1-dev libxcb-xkb-dev libx11-dev
          libsodium-dev libzint-dev libxlsxwriter-dev libcurl4-openssl-dev libssl-dev libgtest-dev
          libgmock-dev mold libbenchmark-dev poppler-utils zbar-tools unzip python3 xvfb openbox
          x11-utils xauth libxtst-dev libsm-dev libice-dev acl strace libcap2-bin
          locales python3-openpyxl desktop-file-utils cups-daemon cups-client)
if [ "${1:-}" = "--loja" ]; then
    packages=("${runtime[@]}")
elif [ $# -gt 0 ]; then
    packages=("$@")
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# A fresh desktop's automatic updates hold the package lock for many minutes: wait for them, as
# long as LOCK_WAIT seconds (30 minutes unless set), instead of failing. The locks are the
# fcntl locks of these files, as /proc/locks lists them by device and inode.
package_locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock
               /var/cache/apt/archives/lock)
lock_wait="${LOCK_WAIT:-1800}"

package_lock_held()
{
    local f inode
    for f in "${package_locks[@]}"; do
        [ -e "$f" ] || continue
        inode="$(stat -c %i "$f")"
        grep -qE "^[0-9]+: .* [0-9a-f]+:[0-9a-f]+:$inode " /proc/locks && return 0
    done
    return 1
}

wait_for_package_lock()
{
    local waited=0
    while package_lock_held; do
        if [ "$waited" -eq 0 ]; then
            echo "Outro programa está instalando pacotes (a atualização automática do sistema?):" \
                 "esperando que termine…" >&2
        fi
        if [ "$waited" -ge "$lock_wait" ]; then
            echo "Os pacotes continuam travados depois de $lock_wait segundos: tente de novo" \
                 "mais tarde." >&2
            exit 1
        fi
        sleep 5
        waited=$((waited + 5))
    done
}

if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    wait_for_package_lock
    $sudo apt-get -o DPkg::Lock::Timeout="$lock_wait" update -qq
    wait_for_package_lock
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout="$lock_wait" \
        install -y -qq "${missing[@]}"
fi
