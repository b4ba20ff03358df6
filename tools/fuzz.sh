#!/usr/bin/env bash
# libFuzzer on the speed-text conversion: builds fuzz/fuzz_speedtext.cpp with
# clang against core/speedtext.cpp alone (no Qt) and runs it.
#   tools/fuzz.sh [seconds]     default 60; FUZZ_BUILD names the build folder
# A failing input is saved in the build folder as crash-* and the run fails.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
out=${FUZZ_BUILD:-build-fuzz}
cxx=${FUZZ_CXX:-$(command -v clang++ || command -v clang++-14 || true)}
if [ -z "$cxx" ]; then
  echo "tools/fuzz.sh: clang++ not found (tools/deps.sh fuzz installs it)" >&2
  exit 1
fi

mkdir -p "$out/corpus"
"$cxx" -std=c++20 -g -O1 -I. \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  fuzz/fuzz_speedtext.cpp core/speedtext.cpp -o "$out/fuzz_speedtext"

# A few texts a classroom would type, to start from.
i=0
for seed in 100 10 250 0 -5 2.5 3.5 " 5 0a" "１００" "　５０" 1e20 -1e400 .5 5. 1e abc ""; do
  printf '%s' "$seed" > "$out/corpus/seed-$i"
  i=$((i + 1))
done

echo "fuzzing the speed text for ${seconds}s"
set +e
"$out/fuzz_speedtext" -max_total_time="$seconds" -timeout=10 -max_len=4096 \
  -dict=fuzz/speedtext.dict -artifact_prefix="$out/" -print_final_stats=1 "$out/corpus" 2>&1 |
  grep --line-buffered -v $'^#[0-9]*\t\\(NEW\\|REDUCE\\|pulse\\)'
status=${PIPESTATUS[0]}
set -e
[ "$status" = 0 ] || echo "tools/fuzz.sh: the fuzzer failed (status $status); the input is in $out/" >&2
exit "$status"
