#!/usr/bin/env bash
# Builds the browser version as one self-contained file:
#   tools/web.sh OUTDIR      ->  OUTDIR/ichijikansu.html
# The core and the page's entry compiled with Debian's emscripten, the page, its style and script, and a subset of
# Noto Sans CJK JP with its licence, all in the one HTML file. Everything the
# build makes stays in OUTDIR.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: tools/web.sh OUTDIR" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
work=$out/work
mkdir -p "$work"

# Debian's emscripten runs its tools with the machine's Node.js; one that is
# not Debian's finds emscripten's modules only here. Its Python parts want
# Debian's Python, which also has fontTools and brotli.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export EMSDK_PYTHON=${EMSDK_PYTHON:-/usr/bin/python3}
py=/usr/bin/python3
[ -x "$py" ] || py=python3

need() {
  if ! command -v "$1" >/dev/null 2>&1; then
    echo "tools/web.sh: $1 not found (Debian package: $2)" >&2
    exit 1
  fi
}
need em++ emscripten
need wasm-opt binaryen
need zopfli zopfli
need c++ g++
for f in /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc /usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc \
  /usr/share/doc/fonts-noto-cjk/copyright; do
  [ -r "$f" ] || { echo "tools/web.sh: $f missing (Debian package: fonts-noto-cjk)" >&2; exit 1; }
done
"$py" -c 'import fontTools' 2>/dev/null || { echo "tools/web.sh: fontTools missing (Debian package: python3-fonttools)" >&2; exit 1; }
"$py" -c 'import rcssmin' 2>/dev/null || { echo "tools/web.sh: rcssmin missing (Debian package: python3-rcssmin)" >&2; exit 1; }

cores=("$root"/core/*.cpp)
# Smallest code, optimised across units at the link: the module is most of the page.
# No run-time type information and no exceptions: nothing in the core asks
# a type (no dynamic_cast, no typeid) or catches anything, and a failing
# library call ends the module either way; the module is the smaller for it.
flags=(-std=c++20 -Oz -flto -fno-rtti -fno-exceptions -Wall -Wextra -I"$root")

# The layout tables, read natively, tell which glyphs the font must hold
# (the program that prints them is compiled beside the units below).
c++ -std=c++20 -O1 -I"$root" "${cores[@]}" "$root/web/layout_json.cpp" -o "$work/layout_json" &
pids=($!)

# Compile each unit in parallel, then link.
objs=()
for src in "${cores[@]}" "$root/web/main.cpp"; do
  obj=$work/$(basename "$(dirname "$src")")_$(basename "$src" .cpp).o
  objs+=("$obj")
  em++ "${flags[@]}" -c "$src" -o "$obj" &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; done
"$work/layout_json" >"$work/layout.json"
"$work/layout_json" --help-text >"$work/help.html"

# Strings come back through the browser's TextDecoder alone, which every
# engine the page serves has: the glue carries no decoder of its own.
# The module stays a file of its own (ichi.wasm), which assemble.py puts into
# the page, and the glue gets no base64 reader for it. The module's exports
# reach Module by one loop, not by a wrapper written out for each, and of
# the Module fields a page may set, the glue looks only at those ours sets
# (web/page.js): 17.1 KB of glue made 8.2.
em++ -Oz -flto "${objs[@]}" -o "$work/ichi.js" \
  -sSINGLE_FILE=0 -sDECLARE_ASM_MODULE_EXPORTS=0 \
  "-sINCOMING_MODULE_JS_API=['instantiateWasm','onRuntimeInitialized','onAbort']" \
  -sENVIRONMENT=web -sFILESYSTEM=0 -sMALLOC=emmalloc \
  -sINITIAL_MEMORY=4194304 -sTOTAL_STACK=262144 -sALLOW_MEMORY_GROWTH=1 -sTEXTDECODER=2 \
  -sEXPORTED_FUNCTIONS=_malloc,_free \
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8

"$py" "$root/web/assemble.py" --layout "$work/layout.json" --help-text "$work/help.html" --glue "$work/ichi.js" --module "$work/ichi.wasm" --web "$root/web" \
  --work "$work" --out "$out/ichijikansu.html"
