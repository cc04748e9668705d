#!/usr/bin/env bash
# Puts every Debian 12 package the project needs on this machine. Run as root.
# Idempotent: packages already present are left alone; apt-get update runs once.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config git python3
    # links the test programs several times faster than the default linker
    lld
    qt6-base-dev qt6-base-dev-tools libqt6sql6 libgl-dev
    # Qt's own dialogs (file, print) in Polish
    qt6-translations-l10n
    firebird3.0-server-core firebird3.0-utils firebird-dev libfbclient2
    # tests: several stations posting through a private server on 127.0.0.1
    firebird3.0-server
    libxml2-dev libxml2-utils libssl-dev openssl libcurl4-openssl-dev
    libzip-dev libxlsxwriter-dev nlohmann-json3-dev zlib1g-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xmlsec1 fonts-liberation
    # tests: the outside reader of the spreadsheet exports
    libreoffice-calc-nogui
    # tests: the outside reader of the old version's DBF tables
    python3-dbfread
    # trying the screens by hand: a virtual display and its screenshots
    xvfb imagemagick xdotool
    # manual runs under Xvfb (scripts/xvfb_przebieg.sh): a window manager gives
    # the program's windows the focus that xdotool's keys need; setxkbmap sets
    # the Polish layout that xdotool types the Polish letters through
    openbox x11-xkb-utils
    # tests: the outside readers of the PDF prints; the archiver the JPK
    # chain benchmark compares against
    poppler-utils zip
    # the users' locale, pl_PL.UTF-8, generated below: the tests run under it
    locales
)

# One query for all of them: a query per package costs CI seconds each run.
missing=()
declare -A installed=()
while read -r name status; do
    [ "$status" = "install ok installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
for p in "${packages[@]}"; do
    [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The users' locale: the tests run under it (scripts/test.sh, the CTest
# entries), as the program does on a bookkeeper's machine. Generated only
# when missing: locale-gen rebuilds every locale named in the list.
if ! locale -a 2>/dev/null | grep -x 'pl_PL.utf8' >/dev/null; then
    sed -i 's/^# *\(pl_PL.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -qx 'pl_PL.UTF-8 UTF-8' /etc/locale.gen || echo 'pl_PL.UTF-8 UTF-8' >>/etc/locale.gen
    locale-gen >/dev/null
fi
