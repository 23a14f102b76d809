#!/usr/bin/env bash
# Shared set-up of ./run, ./test and ./bench: install the Debian packages that are missing,
# then configure and build. Sourced, not run: the caller keeps the variables it sets.
#   ksalta_install PACKAGE...   installs what of PACKAGE... is not installed yet
#   ksalta_build DIR [CMAKE ARGS...]   configures and builds into DIR (Release)

KSALTA_PACKAGES=(g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-svg-dev libqscintilla2-qt6-dev qt6-translations-l10n
  libgtest-dev fonts-dejavu-core libnuspell-dev hunspell-ru hunspell-en-us)
# What ./test needs on top: the checker of the desktop entry, and a virtual screen with a window
# manager for the tests of what a window manager does to the frame.
KSALTA_TEST_PACKAGES=(desktop-file-utils xvfb openbox)

ksalta_install() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo=(sudo); else
      echo "These Debian packages are missing and installing them needs root: ${missing[*]}" >&2
      return 1
    fi
  fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq || return 1
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" || return 1
}

ksalta_build() {
  local dir=$1; shift
  cmake -S "$KSALTA_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null || return 1
  cmake --build "$dir" -j "$(nproc)" || return 1
}

KSALTA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
