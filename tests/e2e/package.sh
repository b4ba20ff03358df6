#!/usr/bin/env bash
# The Debian package: built from this build folder with cpack, its control
# fields and files checked, `cmake --install` compared with it, and the
# packaged program started from a scratch root.
#   bash tests/e2e/package.sh <build>/bin/ichijikansu
# Exit 77 (skipped) where there are no Debian packaging tools at all; a
# missing checker skips its part (tests/support/skip.bash; CI fails on both).
set -euo pipefail
. "$(dirname "$0")/../support/skip.bash"

program=$(readlink -f "$1")
build=$(dirname "$(dirname "$program")")
for tool in cpack dpkg-deb dpkg; do
  command -v "$tool" >/dev/null || skip "$tool not installed; the Debian package is not checked"
done

work=$(mktemp -d)
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# ---- Build the package into the scratch folder --------------------------------
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  echo "FAIL: cpack could not build the package"
  exit 1
}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
deb="$work/out/ichijikansu_${version}_${arch}.deb"
if [ ! -f "$deb" ]; then
  ls "$work/out"
  echo "FAIL: no package named $(basename "$deb")"
  exit 1
fi

# ---- Control fields -----------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = ichijikansu ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project is $version"
[ "$(field Section)" = education ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
description=$(field Description)
grep -q '１次関数の利用' <<<"$description" || fail "the description has no Japanese title"
grep -q 'linear functions' <<<"$description" || fail "the description has no English text"

# Depends: a comma-separated list; each entry may hold alternatives.
depends=$(field Depends)
echo "Depends: $depends"
entries=()
IFS=',' read -r -a entries <<<"$depends"
has_entry() {  # has_entry NAME...: some entry names exactly these alternatives
  local want="$*" e names
  for e in "${entries[@]}"; do
    names=$(sed -E 's/\([^)]*\)//g; s/\|/ /g' <<<"$e" | xargs)
    [ "$names" = "$want" ] && return 0
  done
  return 1
}
for lib in libqt6core6 libqt6gui6 libqt6widgets6; do
  has_entry "$lib" || fail "Depends lacks $lib"
done
has_entry fonts-ipafont-gothic fonts-noto-cjk || fail "Depends lacks 'fonts-ipafont-gothic | fonts-noto-cjk'"
# Qt's own dialogs in Japanese.
has_entry qt6-translations-l10n || fail "Depends lacks qt6-translations-l10n"

# ---- Files --------------------------------------------------------------------
dpkg-deb -c "$deb" >"$work/deb.list"
awk '$1 !~ /^d/ { print $NF }' "$work/deb.list" | sed 's|^\./||' | sort >"$work/deb.files"
cat "$work/deb.files"
desktop=usr/share/applications/ichijikansu.desktop
for f in usr/bin/ichijikansu "$desktop" usr/share/icons/hicolor/scalable/apps/ichijikansu.svg; do
  grep -qx "$f" "$work/deb.files" || fail "the package lacks /$f"
done
grep -q '^-rwxr-xr-x .* \./usr/bin/ichijikansu$' "$work/deb.list" || fail "/usr/bin/ichijikansu is not executable"

root="$work/root"
dpkg-deb -x "$deb" "$root"
entry() { sed -n "s/^$1=//p" "$root/$desktop"; }
[ "$(entry Name)" = '１次関数の利用' ] || fail "desktop Name is '$(entry Name)'"
[ -n "$(entry 'Name\[ja\]')" ] || fail "the desktop entry has no Name[ja]"
[ -n "$(entry 'Comment\[ja\]')" ] || fail "the desktop entry has no Comment[ja]"
grep -qx 'Categories=.*Education;.*' "$root/$desktop" || fail "the desktop entry is not in Education"
exec_name=$(entry Exec | awk '{ print $1 }')
[ -x "$root/usr/bin/$exec_name" ] || fail "Exec=$exec_name is not a program in /usr/bin"
icon=$(entry Icon)
ls "$root"/usr/share/icons/hicolor/*/apps/"$icon".* >/dev/null 2>&1 || fail "Icon=$icon is not in the hicolor theme"
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/ichijikansu.svg" || fail "the icon is not an SVG drawing"

# PNG renderings of the icon beside the SVG, each as large as its folder says.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216 + $2*65536 + $3*256 + $4 "x" $5*16777216 + $6*65536 + $7*256 + $8 }'; }
for n in 16 22 24 32 48 64 128 256; do
  png=usr/share/icons/hicolor/${n}x$n/apps/ichijikansu.png
  if ! grep -qx "$png" "$work/deb.files"; then
    fail "the package lacks /$png"
  elif [ "$(head -c8 "$root/$png" | od -An -tx1 | xargs)" != "89 50 4e 47 0d 0a 1a 0a" ]; then
    fail "/$png is not a PNG file"
  elif [ "$(png_size "$root/$png")" != "${n}x$n" ]; then
    fail "/$png is $(png_size "$root/$png"), not ${n}x$n"
  fi
done

# The licence in Debian's machine-readable form, with the terms of LICENSE.
doc=usr/share/doc/ichijikansu
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
copyright=$root/$doc/copyright
if [ ! -f "$copyright" ]; then
  fail "the package lacks /$doc/copyright"
else
  grep -q '^-rw-r--r-- .* \./'"$doc"'/copyright$' "$work/deb.list" || fail "/$doc/copyright is not mode 644"
  [ "$(head -n1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "the copyright file does not start with the DEP-5 Format line"
  # The Files paragraph: every file, its holder, its licence and the text.
  awk '/^Files: \*$/ { on = 1 } on' "$copyright" >"$work/files.par"
  grep -qx 'Copyright: 2026 ichijikansu contributors' "$work/files.par" || fail "the copyright file names no holder for Files: *"
  grep -qx 'License: Expat' "$work/files.par" || fail "the copyright file gives no Expat (MIT) licence for Files: *"
  sed -n '/^License: Expat$/,/^$/{/^ /p}' "$work/files.par" | sed 's/^ //; s/^\.$//' >"$work/terms"
  sed -n '/^Permission is hereby granted/,$p' "$source_dir/LICENSE" >"$work/license.terms"
  diff -u "$work/license.terms" "$work/terms" >/dev/null || fail "the licence text in the copyright file is not that of LICENSE"
  [ "$(grep -c '^ Permission is hereby granted' "$copyright")" = 1 ] || fail "the copyright file does not hold the licence text once"
fi

# The Debian changelog, compressed with gzip -9n: no file name, no time.
changelog=$root/$doc/changelog.gz
if [ ! -f "$changelog" ]; then
  fail "the package lacks /$doc/changelog.gz"
elif ! gzip -t "$changelog" 2>/dev/null; then
  fail "/$doc/changelog.gz is not gzip data"
else
  read -r _ _ _ flags m1 m2 m3 m4 <<<"$(od -An -tu1 -N8 "$changelog")"
  [ $((flags & 8)) = 0 ] || fail "changelog.gz stores a file name (not gzip -n)"
  [ "$m1$m2$m3$m4" = 0000 ] || fail "changelog.gz stores a time stamp (not gzip -n)"
  gzip -dc "$changelog" >"$work/changelog"
  if command -v dpkg-parsechangelog >/dev/null; then
    [ "$(dpkg-parsechangelog -l "$work/changelog" -S Source)" = ichijikansu ] || fail "the changelog is not ichijikansu's"
    [ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
      fail "the changelog's newest entry is $(dpkg-parsechangelog -l "$work/changelog" -S Version), the package $version"
  else
    skip_part "dpkg-parsechangelog not installed (Debian package dpkg-dev); the changelog is only searched for its version"
    grep -q "^ichijikansu ($version) " "$work/changelog" || fail "the changelog has no entry for $version"
  fi
fi

# The manual page in English and in Japanese, compressed with gzip -9n, each
# naming the program and set by man without a warning.
for page in usr/share/man/man1/ichijikansu.1.gz usr/share/man/ja/man1/ichijikansu.1.gz; do
  if ! grep -qx "$page" "$work/deb.files"; then
    fail "the package lacks /$page"
    continue
  fi
  read -r _ _ _ flags m1 m2 m3 m4 <<<"$(od -An -tu1 -N8 "$root/$page")"
  [ $((flags & 8)) = 0 ] && [ "$m1$m2$m3$m4" = 0000 ] || fail "/$page stores a file name or a time (not gzip -n)"
  gzip -dc "$root/$page" | grep -q '^\.TH ICHIJIKANSU 1 ' || fail "/$page is not section 1 of ichijikansu"
  if ! command -v man >/dev/null; then
    skip_part "man not installed (Debian package man-db); /$page is not set"
  else
    rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$root/$page" 2>/dev/null || true)
    grep -q '１次関数の利用' <<<"$rendered" || fail "/$page does not name １次関数の利用"
    grep -q 'PageDown' <<<"$rendered" || fail "/$page does not tell the keys"
    case $page in
      */ja/*) grep -q 'グラフ」にチェックを入れます' <<<"$rendered" || fail "/$page does not tell to tick グラフ first" ;;
      *) grep -q 'tick' <<<"$rendered" || fail "/$page does not tell to tick グラフ first" ;;
    esac
  fi
done

# Debian's own checks: no error, no warning, and the hardening it looks for.
if command -v lintian >/dev/null; then
  lintian -I -E "$deb" >"$work/lintian.log" 2>&1 || true
  cat "$work/lintian.log"
  grep -q '^[EW]: ' "$work/lintian.log" && fail "lintian reports errors or warnings"
  grep -Eq 'hardening-no-(bindnow|fortify-functions|relro|pie)' "$work/lintian.log" && fail "lintian finds hardening missing"
  grep -q 'groff-message' "$work/lintian.log" && fail "lintian finds a manual page that man warns about"
else
  skip_part "lintian not installed; the package is not linted"
fi

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/$desktop" || fail "desktop-file-validate rejects the entry"
else
  skip_part "desktop-file-validate not installed (Debian package desktop-file-utils); the entry is not validated"
fi

# ---- cmake --install puts the same files in place ------------------------------
cmake --install "$build" --prefix "$work/inst/usr" >/dev/null
(cd "$work/inst" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$work/inst.files"
diff "$work/deb.files" "$work/inst.files" || fail "cmake --install and the package install different files"

# ---- The packaged program starts ----------------------------------------------
if ldd "$root/usr/bin/ichijikansu" | grep 'not found'; then
  fail "the packaged program misses libraries"
fi
# Printing and SVG come from a module the program loads beside its libraries.
module=$(cd "$root" && find usr/lib -name ichijikansu-print.so)
if [ -z "$module" ]; then
  fail "the package has no print and SVG module"
elif [ "$(dirname "$(dirname "$module")")" = usr/lib ] || ldd "$root/$module" | grep 'not found'; then
  fail "the print and SVG module is not in a private folder of lib/<multiarch>, or misses libraries: $module"
fi
QT_QPA_PLATFORM=offscreen "$root/usr/bin/ichijikansu" >"$work/app.log" 2>&1 &
app_pid=$!
for _ in $(seq 20); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
  echo "the packaged program is up after 2 s"
else
  wait "$app_pid" && status=0 || status=$?
  cat "$work/app.log"
  fail "the packaged program ended by itself within 2 s (status $status)"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "package checks passed"
