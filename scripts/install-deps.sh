#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test the app.
# Only missing packages are installed; runs apt-get through sudo when not root.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config clang-format git
    qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-svg-dev qt6-5compat-dev
    qt6-qpa-plugins qt6-image-formats-plugins libqt6svg6
    qml6-module-qtquick qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
    qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qtquick-layouts
    qml6-module-qtquick-window qml6-module-qtquick-shapes qml6-module-qt5compat-graphicaleffects
    qml6-module-qttest
    libx11-dev libxdamage-dev libxfixes-dev libxtst-dev at-spi2-core python3-pyatspi
    xvfb openbox kwin-x11 xcompmgr x11-utils xdotool dbus dbus-x11 fonts-noto-cjk
    appstream desktop-file-utils groff-base
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
    sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
