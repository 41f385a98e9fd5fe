#!/usr/bin/env bash
# Installs what the build, the terminal and the tests need, and nothing that is already there.
# Used by both README commands; safe to run again.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev lld-15 valgrind
  qtbase5-dev qtbase5-dev-tools qtdeclarative5-dev qtdeclarative5-dev-tools
  qtwebengine5-dev libqt5websockets5-dev libqt5svg5
  qml-module-qtquick2 qml-module-qtquick-controls qml-module-qtquick-layouts
  qml-module-qtquick-window2 qml-module-qtquick-dialogs qml-module-qtgraphicaleffects
  qml-module-qtqml-models2 qml-module-qt-labs-settings qml-module-qtwebengine
  qml-module-qttest qml-module-qtwebsockets qml-module-qtquick-controls2 qml-module-qtquick-templates2
  libprotobuf-dev protobuf-compiler libsnappy-dev libleveldb-dev libevent-dev
  libcurl4-openssl-dev libtinyxml-dev zlib1g-dev libminizip-dev libsqlite3-dev
  libssl-dev libxml2-dev libpcre2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fontconfig fonts-noto-cjk librsvg2-bin
  xdotool x11-utils x11-apps netpbm libxcb1-dev dbus-daemon qtkeychain-qt5-dev gnome-keyring openbox
)
# Node.js may come from elsewhere than Debian; only ask apt for it when it is absent.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Pinned front-end packages, copied into the resource tree at build time.
if [ ! -f "$top/node_modules/.package-lock.json" ] || [ "$top/package-lock.json" -nt "$top/node_modules/.package-lock.json" ]; then
  (cd "$top" && npm ci --no-audit --no-fund --silent)
fi

# The theme names two Windows fonts; map them to the installed CJK font.
fontconf=/etc/fonts/conf.d/60-zud-cjk-alias.conf
if ! cmp -s "$top/scripts/60-zud-cjk-alias.conf" "$fontconf" 2>/dev/null; then
  $sudo install -m 644 "$top/scripts/60-zud-cjk-alias.conf" "$fontconf"
  $sudo fc-cache -f >/dev/null 2>&1 || true
fi
