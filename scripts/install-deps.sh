#!/usr/bin/env bash
# Installs the Debian packages Tellimor needs to build, run and test.
# Does nothing when every package is already present.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  qtbase5-dev qttools5-dev-tools libqt5svg5-dev
  wx3.2-headers libwxgtk3.2-dev
  libuchardet-dev libicu-dev libtinyxml-dev libboost-dev
  libmp3lame-dev libavformat-dev libavcodec-dev libswresample-dev libavutil-dev
  libvorbis-dev libogg-dev libsoundtouch-dev libpulse-dev libmpg123-dev
  libdvdread-dev libarchive-dev zlib1g-dev libssl-dev
  dict-freedict-eng-deu
  libgtest-dev libgmock-dev libbenchmark-dev
  ffmpeg sox lame espeak-ng openssl dvdauthor genisoimage
  fonts-dejavu-core fonts-liberation fonts-noto-core fonts-noto-cjk
  ccache ninja-build xvfb valgrind codespell
  pulseaudio pulseaudio-utils pavucontrol
  imagemagick x11-apps x11-utils xdotool openbox
  clang libclang-rt-14-dev lld
  libass-dev
  fuse3 fusefat exfat-fuse dosfstools exfatprogs e2fsprogs
)

missing=()
while read -r name status; do
  [ "$status" = "installed" ] || missing+=("$name")
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
# dpkg-query omits packages it has never heard of
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed || missing+=("$p")
done
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u | sed '/^$/d')

[ "${#missing[@]}" -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
