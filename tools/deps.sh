#!/usr/bin/env bash
# Makes sure the Debian packages a target needs are installed.
#   tools/deps.sh build   compiler, CMake, Qt 6, the Japanese font
#   tools/deps.sh test    the above, plus what the end-to-end tests drive and
#                         check: X server, clicks, screenshots, the package
#   tools/deps.sh package the same as test
#   tools/deps.sh fuzz    the build set, plus clang's libFuzzer
# As root (or with password-less sudo) it installs what is missing with
# apt-get; otherwise it prints the exact command and fails.
set -euo pipefail

what=${1:-build}
need=(g++ cmake make pkg-config qt6-base-dev fonts-ipafont-gothic)
case $what in
  build) ;;
  test | package) need+=(xvfb xdotool imagemagick desktop-file-utils dpkg-dev) ;;
  fuzz) need+=(clang libclang-rt-14-dev) ;;
  *) echo "tools/deps.sh: unknown set '$what'" >&2; exit 2 ;;
esac

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "tools/deps.sh: not a Debian system; make sure these (or their equivalents) are installed: ${need[*]}" >&2
  exit 0
fi

missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" = 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo=(sudo)
else
  {
    echo "Missing Debian packages: ${missing[*]}"
    echo "Install them with:"
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}"
  } >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
