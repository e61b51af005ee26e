#!/usr/bin/env bash
# Bounded libFuzzer runs for CI: the JSON scanner, the SQL string escape, the bridge's
# message formatter and LMBCS in both directions, and the stand-in's readers of outside
# bytes (composite walk, ID file, time text, text lists, DXL import, key buffers of view
# lookups). Each replays its seed corpus, then fuzzes for FUZZ_SECONDS (default 60). Exits
# non-zero on a finding (the input is kept in build-fuzz/artifacts/). Separate clang build
# in build-fuzz/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
b="$root/build-fuzz"
seconds=${FUZZ_SECONDS:-60}
cmake -S "$root" -B "$b" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSQLBRIDGE_FUZZ=ON -DSTANDIN_FUZZ=ON -DNSFBRIDGE_FUZZ=ON >/dev/null
cmake --build "$b" -j2 --target fuzz_json fuzz_escape fuzz_format fuzz_lmbcs fuzz_composite \
      fuzz_idfile fuzz_time_text fuzz_lists fuzz_dxl fuzz_keys >/dev/null
mkdir -p "$b/artifacts"
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# fuzz <fuzzer> <seed dir> <working corpus name> [libFuzzer flags...]
fuzz() {
  local fuzzer=$1 seeds=$2 corpus="$b/$3"; shift 3
  local name; name=$(basename "$fuzzer")
  mkdir -p "$corpus"
  echo "$name: replaying the corpus"
  "$fuzzer" -runs=0 "$@" -artifact_prefix="$b/artifacts/" "$corpus" "$seeds"
  echo "$name: fuzzing for ${seconds}s"
  "$fuzzer" -max_total_time="$seconds" -seed=1 -print_final_stats=1 "$@" \
            -artifact_prefix="$b/artifacts/" "$corpus" "$seeds"
}

fuzz "$b/sqlbridge/fuzz/fuzz_json" "$root/sqlbridge/fuzz/corpus" corpus
# Again through the scanner's wide build, which CPUs without VBMI2 only take when asked.
SQLBRIDGE_JSON_SCAN=avx512 fuzz "$b/sqlbridge/fuzz/fuzz_json" "$root/sqlbridge/fuzz/corpus" corpus
fuzz "$b/sqlbridge/fuzz/fuzz_escape" "$root/sqlbridge/fuzz/corpus-escape" corpus-escape
fuzz "$b/nsfbridge/fuzz/fuzz_format" "$root/nsfbridge/fuzz/corpus-format" corpus-format
fuzz "$b/nsfbridge/fuzz/fuzz_lmbcs" "$root/nsfbridge/fuzz/corpus-lmbcs" corpus-lmbcs
fuzz "$b/standin/fuzz/fuzz_composite" "$root/standin/fuzz/corpus" corpus-composite
fuzz "$b/standin/fuzz/fuzz_idfile" "$root/standin/fuzz/corpus-idfile" corpus-idfile
fuzz "$b/standin/fuzz/fuzz_time_text" "$root/standin/fuzz/corpus-time-text" corpus-time_text
fuzz "$b/standin/fuzz/fuzz_lists" "$root/standin/fuzz/corpus-lists" corpus-lists
# -timeout turns a hang into a finding; the target aborts on a handle left open.
fuzz "$b/standin/fuzz/fuzz_dxl" "$root/standin/fuzz/corpus-dxl" corpus-dxl -timeout=10
# The target aborts on a wrong answer against its model or a handle left open.
fuzz "$b/standin/fuzz/fuzz_keys" "$root/standin/fuzz/corpus-keys" corpus-keys
