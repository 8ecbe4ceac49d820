#!/usr/bin/env bash
# Installs what the tests need when it is missing: as root with apt-get, otherwise it prints the
# one line to run.
set -euo pipefail
packages=(cmake g++ libgtest-dev libbenchmark-dev libvterm-dev libfast-float-dev
          g++-aarch64-linux-gnu qemu-user clang-format groff-base dpkg-dev file tmux
          libncurses-dev
          g++-i686-linux-gnu clang libclang-rt-dev libc++-dev libc++abi-dev googletest)
packages+=(lintian)  # the Debian package's check
packages+=(devscripts zip)  # hardening-check, in the same check; the zips
packages+=(desktop-file-utils)  # the menu entry's check
packages+=(emscripten librsvg2-bin chromium firefox-esr nodejs)  # the web page and its tests
# npm comes with some builds of nodejs; Debian's own is a package of its own.
command -v npm >/dev/null || packages+=(npm)
packages+=(googletest g++-mingw-w64-x86-64-posix wine64 tmux)  # the Windows program under wine
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
source "$(dirname "$0")/apt-install.sh"
install_packages ${missing[@]+"${missing[@]}"}
