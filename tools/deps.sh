#!/usr/bin/env bash
# Makes sure the Debian packages a make target needs are installed.
#   tools/deps.sh SET...   installs the union of the sets, in one apt-get run
# Sets:
#   build       compiler, CMake and Ninja, Qt 6 (with Qt SVG and Qt's own
#               Japanese translations, for its print and file dialogs),
#               fontconfig's headers, the Japanese font, GoogleTest (the tree does not configure without
#               it) and rsvg-convert (the PNG icons are rendered during the build)
#   web         Debian's emscripten, terser for the page's script, rcssmin for its style, fonttools and brotli for the embedded
#               font subset, the Noto Sans CJK JP face it is cut from, and
#               g++ (a small native program prints the layout for the page)
#   test        build + web, plus everything any test uses, so that none
#               skips (under CI=true a skip fails): Xvfb, xdotool, xclip,
#               ImageMagick, poppler-utils (the worksheet PDF read back), the
#               packaging tools with lintian and man, the three browser
#               engines (Chromium, Firefox ESR, WebKitGTK's WebDriver and
#               MiniBrowser), Node.js and npm (the browser tests install
#               puppeteer-core with npm), and the de_DE.UTF-8 locale (locales,
#               generated here when missing) whose decimal comma the speed
#               text is tested under
#   package     build, plus dpkg-dev and desktop-file-utils
#   screenshot  build, plus Xvfb, xdotool and ImageMagick
#   fuzz        clang and its libFuzzer runtime
#
# As root, or with password-less sudo, it installs what is missing with
# apt-get; otherwise it prints the exact command to run and fails.
#
# Qt 6 from elsewhere (the Qt online installer, a distribution of your own):
# when CMake finds Qt 6 Widgets through CMAKE_PREFIX_PATH or Qt6_DIR, the
# qt6-base-dev package is not asked for. ICHI_NO_APT=1 installs nothing at
# all: what seems to be missing is listed, and the build goes on.
set -euo pipefail

[ $# -gt 0 ] || set -- build

need=()
want_node=0
want_locale=0
for set in "$@"; do
  case $set in
    build | package | screenshot | test)
      need+=(g++ cmake make ninja-build qt6-base-dev qt6-svg-dev qt6-translations-l10n libfontconfig-dev fonts-ipafont-gothic libgtest-dev librsvg2-bin) ;;&
    package | test) need+=(dpkg-dev desktop-file-utils) ;;&
    screenshot | test) need+=(xvfb xdotool imagemagick) ;;&
    test) need+=(xclip poppler-utils lintian man-db locales); want_locale=1 ;;&
    web | test) need+=(g++ emscripten binaryen node-terser zopfli python3-fonttools python3-brotli python3-rcssmin fonts-noto-cjk) ;;&
    test) need+=(chromium firefox-esr webkit2gtk-driver); want_node=1 ;;
    build | package | screenshot | web) ;;
    fuzz) need+=(clang libclang-rt-14-dev) ;;
    *) echo "tools/deps.sh: unknown set '$set'" >&2; exit 2 ;;
  esac
done

# A Node.js that is not Debian's (NodeSource, nvm) serves as well; Debian's
# npm would not install beside it.
if [ "$want_node" = 1 ]; then
  command -v node >/dev/null 2>&1 || need+=(nodejs)
  command -v npm >/dev/null 2>&1 || need+=(npm)
fi

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "tools/deps.sh: not a Debian system; make sure these (or their equivalents) are installed: ${need[*]}" >&2
  exit 0
fi

installed() { dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -q '^install ok installed$'; }

# Whether CMake finds a Qt 6 with Widgets that is not Debian's package.
qt_elsewhere() {
  [ -n "${CMAKE_PREFIX_PATH:-}${Qt6_DIR:-}" ] || return 1
  command -v cmake >/dev/null 2>&1 || return 1
  local probe status
  probe=$(mktemp -d)
  cat >"$probe/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.20)
project(qtprobe CXX)
find_package(Qt6 REQUIRED COMPONENTS Widgets)
EOF
  cmake -S "$probe" -B "$probe/build" >/dev/null 2>&1 && status=0 || status=1
  rm -rf "$probe"
  return "$status"
}

missing=()
declare -A seen=()
for p in "${need[@]}"; do
  [ -z "${seen[$p]:-}" ] || continue
  seen[$p]=1
  installed "$p" && continue
  if [ "$p" = qt6-base-dev ] && qt_elsewhere; then
    echo "tools/deps.sh: CMake finds Qt 6 outside Debian's packages; not installing qt6-base-dev"
    continue
  fi
  missing+=("$p")
done

locale=de_DE.UTF-8
has_locale() { locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; }
no_locale=0
if [ "$want_locale" = 1 ] && ! has_locale; then no_locale=1; fi
[ ${#missing[@]} -eq 0 ] && [ "$no_locale" = 0 ] && exit 0

if [ -n "${ICHI_NO_APT:-}" ] && [ "${ICHI_NO_APT}" != 0 ]; then
  [ ${#missing[@]} -eq 0 ] ||
    echo "tools/deps.sh: ICHI_NO_APT is set, so nothing is installed; not found as Debian packages: ${missing[*]}" >&2
  [ "$no_locale" = 0 ] || echo "tools/deps.sh: ICHI_NO_APT is set; the $locale locale is not generated" >&2
  exit 0
fi

if [ "$(id -u)" = 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo=(sudo)
elif [ ${#missing[@]} -eq 0 ]; then
  # The locale alone: the test builds one of its own where it cannot be had.
  echo "tools/deps.sh: no $locale locale; as root: localedef -i de_DE -f UTF-8 $locale" >&2
  exit 0
else
  {
    echo "Missing Debian packages: ${missing[*]}"
    echo "Install them with:"
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}"
    echo "(or set ICHI_NO_APT=1 if they come from elsewhere)"
  } >&2
  exit 1
fi

# Waits for the dpkg lock instead of failing when another apt (an automatic
# update, say) holds it.
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${apt[@]}" update -qq
  "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# Listed in /etc/locale.gen too, so that a later locale-gen keeps it.
if [ "$no_locale" = 1 ]; then
  echo "Generating the $locale locale"
  "${sudo[@]}" sed -i "s/^# *\($locale UTF-8\)\$/\1/" /etc/locale.gen
  grep -qx "$locale UTF-8" /etc/locale.gen || echo "$locale UTF-8" | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo[@]}" localedef -i de_DE -f UTF-8 "$locale"
fi
