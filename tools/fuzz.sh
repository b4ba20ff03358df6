#!/usr/bin/env bash
# libFuzzer on what the program reads from outside: the speed text
# (fuzz/fuzz_speedtext.cpp), problem files and links
# (fuzz/fuzz_problemfile.cpp), and predictions' links, the class's pasted
# links and the prediction editor (fuzz/fuzz_prediction.cpp); and the program
# itself, a problem and then clicks, keys, step backs, pauses and views with
# its rules checked after each (fuzz/fuzz_program.cpp). Each is built with
# clang against the core sources (no Qt) and run in turn.
#   tools/fuzz.sh [seconds]     default 60 each; FUZZ_BUILD names the build folder,
#                               FUZZ_TARGETS="problemfile" runs only that one
# A failing input is saved in the build folder as crash-* and the run fails.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
out=${FUZZ_BUILD:-build-fuzz}
targets=${FUZZ_TARGETS:-speedtext problemfile prediction program}
cxx=${FUZZ_CXX:-$(command -v clang++ || command -v clang++-14 || true)}
if [ -z "$cxx" ]; then
  echo "tools/fuzz.sh: clang++ not found (tools/deps.sh fuzz installs it)" >&2
  exit 1
fi

core=(core/*.cpp)

build() {  # target, sources...
  local name=$1
  shift
  "$cxx" -std=c++20 -g -O1 -I. -Itests \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    "fuzz/fuzz_$name.cpp" "$@" -o "$out/fuzz_$name"
}

seed_speedtext() {
  # A few texts a classroom would type, to start from.
  local i=0
  for seed in 100 10 250 0 -5 2.5 3.5 " 5 0a" "１００" "　５０" 1e20 -1e400 .5 5. 1e abc ""; do
    printf '%s' "$seed" > "$1/seed-$i"
    i=$((i + 1))
  done
}

seed_problemfile() {
  # The window's own problem, a pair, and a few near misses.
  local head='"title": "公園と駅", "road": 4000, "minutes": 80'
  local a='{"name": "Ａさん", "points": [[0, 4000], [80, 0]]}'
  local b='{"name": "Ｂさん", "points": [[0, 4000], [10, 4000], ["190/3", 0]]}'
  local bus='{"name": "バス", "points": [[0, 0], [20, 4000], [30, 4000], [50, 0], [60, 0], [80, 4000]]}'
  printf '{%s,\n "travellers": [%s, %s, %s]}' "$head" "$a" "$b" "$bus" > "$1/seed-default"
  printf '{"road": 3000, "minutes": 60, "travellers": [{"name": "兄", "points": [[0, 0], [60, 3000]]}, {"name": "弟", "points": [[0, 0], [12.5, 0], ["45/2", 1500], [60, 1500]]}, {"name": "犬", "points": [[0, 3000]]}]}' > "$1/seed-pair"
  printf '{"road": 0, "minutes": 80, "travellers": []}' > "$1/seed-zero"
  printf '{"road": 1800, "minutes": 40, "places": {"top": "家", "bottom": "学校"}, "clock": "7 時 30 分からの時間", "text": "一行目\\n二行目", "travellers": [{"name": "あや", "points": [[0, 1800], [30, 0]]}, {"name": "りな", "points": [[0, 1800], [5, 1800], ["55/2", 0]]}, {"name": "こうじ", "points": [[0, 0], [40, 1800]]}]}' > "$1/seed-places"
  printf '{"road": "1e3", "minutes": 1000, "travellers": [{"name": "\\u3042", "points": [[0, 1]]}, 1, null]}' > "$1/seed-odd"
  # A teacher's typing: full-width numbers, a name that would not show, a
  # misspelt key; and the editor's form (fields between U+001F).
  printf '{"raod": "４０００", "minutes": ８０, "travellers": [{"name": "\xe2\x80\x8b", "points": [[０, "－３／４"]]}]}' > "$1/seed-wide"
  printf '題\x1f３０００\x1f６０\x1f兄\x1f弟\x1f犬\x1f０，０\n６０、３０００\x1f0 3000\n12.5 0\x1f0, 0\x1f１０\x1f２００' > "$1/seed-form"
}

seed_program() {
  # The inputs kept in the repository, which the core test replays too.
  cp fuzz/corpus/program/* "$1/"
}

seed_prediction() {
  # Links of the built-in problem (its key b3dea36e), pasted alone and as a
  # class, with a near miss.
  local key=b3dea36e
  printf '1.%s.0_4000-80_0.0_0-20_4000-30_4000-50_0' "$key" > "$1/seed-link"
  printf 'https://example.org/ichijikansu.html#predict=1.%s.0_4000-70_0.10_4000-60_0\n\n#predict=1.%s.0_4000-80_0\npredict=1.00000000.0_0-1_10\n' \
    "$key" "$key" > "$1/seed-class"
  printf '1.%s.0_4000-80_0-81_0' "$key" > "$1/seed-late"
  # Presses and keys: drawing on, presses, Enter, arrows, Backspace.
  printf '\x00\x0a\x0a\x08\x20\x20\x08\x60\x90\x06\x00\x00\x04\x00\x00\x16\x00\x00\x07\x00\x00' > "$1/seed-editor"
}

mkdir -p "$out"
status=0
for t in $targets; do
  case $t in
    speedtext) build speedtext core/speedtext.cpp; dict=fuzz/speedtext.dict; len=4096 ;;
    # The whole core: the menu's rules reach the program, its layout the JSON writer.
    problemfile) build problemfile "${core[@]}"; dict=fuzz/problemfile.dict; len=70000 ;;
    prediction) build prediction "${core[@]}"; dict=fuzz/prediction.dict; len=8192 ;;
    program) build program "${core[@]}"; dict=; len=1024 ;;
    *) echo "tools/fuzz.sh: no target $t" >&2; exit 1 ;;
  esac
  corpus=$out/corpus-$t
  [ "$t" = speedtext ] && [ -d "$out/corpus" ] && corpus=$out/corpus  # the folder earlier runs kept
  mkdir -p "$corpus"
  "seed_$t" "$corpus"
  echo "fuzzing the $t for ${seconds}s"
  set +e
  "$out/fuzz_$t" -max_total_time="$seconds" -timeout=10 -max_len="$len" \
    ${dict:+-dict="$dict"} -artifact_prefix="$out/" -print_final_stats=1 "$corpus" 2>&1 |
    grep --line-buffered -v $'^#[0-9]*\t\\(NEW\\|REDUCE\\|pulse\\)'
  s=${PIPESTATUS[0]}
  set -e
  if [ "$s" != 0 ]; then
    echo "tools/fuzz.sh: the $t fuzzer failed (status $s); the input is in $out/" >&2
    status=$s
  fi
done
exit "$status"
