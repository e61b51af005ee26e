#!/usr/bin/env bash
# Bounded libFuzzer run of the JSON scanner for CI: replays the seed corpus, then fuzzes
# for FUZZ_SECONDS (default 60). Exits non-zero on a finding (the input is kept in
# build-fuzz/artifacts/). Separate clang build in build-fuzz/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
b="$root/build-fuzz"
seconds=${FUZZ_SECONDS:-60}
cmake -S "$root" -B "$b" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSQLBRIDGE_FUZZ=ON >/dev/null
cmake --build "$b" --target fuzz_json -j2 >/dev/null
fuzzer="$b/sqlbridge/fuzz/fuzz_json"
seeds="$root/sqlbridge/fuzz/corpus"
mkdir -p "$b/corpus" "$b/artifacts"
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
echo "fuzz_json: replaying the corpus"
"$fuzzer" -runs=0 -artifact_prefix="$b/artifacts/" "$b/corpus" "$seeds"
echo "fuzz_json: fuzzing for ${seconds}s"
"$fuzzer" -max_total_time="$seconds" -seed=1 -print_final_stats=1 -artifact_prefix="$b/artifacts/" \
          "$b/corpus" "$seeds"

# ---- The stand-in's composite walk ------------------------------------------------------
cmake -S "$root" -B "$b" -DSTANDIN_FUZZ=ON >/dev/null
cmake --build "$b" --target fuzz_composite -j2 >/dev/null
fuzzer="$b/standin/fuzz/fuzz_composite"
seeds="$root/standin/fuzz/corpus"
mkdir -p "$b/corpus-composite"
echo "fuzz_composite: replaying the corpus"
"$fuzzer" -runs=0 -artifact_prefix="$b/artifacts/" "$b/corpus-composite" "$seeds"
echo "fuzz_composite: fuzzing for ${seconds}s"
"$fuzzer" -max_total_time="$seconds" -seed=1 -print_final_stats=1 -artifact_prefix="$b/artifacts/" \
          "$b/corpus-composite" "$seeds"

# ---- ID files and keys: the stand-in's ID file reader ----
cmake -S "$root" -B "$b" -DSTANDIN_FUZZ=ON >/dev/null
cmake --build "$b" --target fuzz_idfile -j2 >/dev/null
idfuzzer="$b/standin/fuzz/fuzz_idfile"
mkdir -p "$b/corpus-idfile"
echo "fuzz_idfile: replaying the corpus"
"$idfuzzer" -runs=0 -artifact_prefix="$b/artifacts/" "$b/corpus-idfile" "$root/standin/fuzz/corpus-idfile"
echo "fuzz_idfile: fuzzing for ${seconds}s"
"$idfuzzer" -max_total_time="$seconds" -seed=1 -print_final_stats=1 -artifact_prefix="$b/artifacts/" \
            "$b/corpus-idfile" "$root/standin/fuzz/corpus-idfile"

# ---- Time and date, text lists: the time-text parser and the list readers ----
cmake -S "$root" -B "$b" -DSTANDIN_FUZZ=ON >/dev/null
cmake --build "$b" --target fuzz_time_text fuzz_lists -j2 >/dev/null
for target in time_text lists; do
  fuzzer="$b/standin/fuzz/fuzz_$target"
  seeds="$root/standin/fuzz/corpus-${target//_/-}"
  mkdir -p "$b/corpus-$target"
  echo "fuzz_$target: replaying the corpus"
  "$fuzzer" -runs=0 -artifact_prefix="$b/artifacts/" "$b/corpus-$target" "$seeds"
  echo "fuzz_$target: fuzzing for ${seconds}s"
  "$fuzzer" -max_total_time="$seconds" -seed=1 -print_final_stats=1 -artifact_prefix="$b/artifacts/" \
            "$b/corpus-$target" "$seeds"
done

# ---- DXL import: the importer through a read routine, seeded with exported fixtures ----
# -timeout turns a hang into a finding; the target aborts on a handle left open.
cmake -S "$root" -B "$b" -DSTANDIN_FUZZ=ON >/dev/null
cmake --build "$b" --target fuzz_dxl -j2 >/dev/null
fuzzer="$b/standin/fuzz/fuzz_dxl"
seeds="$root/standin/fuzz/corpus-dxl"
mkdir -p "$b/corpus-dxl"
echo "fuzz_dxl: replaying the corpus"
"$fuzzer" -runs=0 -timeout=10 -artifact_prefix="$b/artifacts/" "$b/corpus-dxl" "$seeds"
echo "fuzz_dxl: fuzzing for ${seconds}s"
"$fuzzer" -max_total_time="$seconds" -timeout=10 -seed=1 -print_final_stats=1 \
          -artifact_prefix="$b/artifacts/" "$b/corpus-dxl" "$seeds"
