#!/usr/bin/env bash
# cli_test.sh <java> <library path> <class path> <libnsfwatch.so> <work dir>
# The feed command end to end in fresh JVMs: run --once on a runtime with the watcher, then
# the doctor with and without it, checking exit codes and the lines that matter.
set -uo pipefail
java=$1 lp=$2 cp=$3 watcher=$4 dir=$5
# A sanitizer build preloads its runtime for the JVM; the helpers here need none of it.
preload=${LD_PRELOAD:-}
unset LD_PRELOAD
rm -rf "$dir" && mkdir -p "$dir"
printf 'EXTMGR_ADDINS=%s\n' "$watcher" > "$dir/notes.ini"
store=$dir/feed.sqlite
failures=0
feed() {
  LD_PRELOAD=$preload "$java" -Xcheck:jni -Djava.library.path="$lp" -cp "$cp" com.velkora.feed.FeedMain "$@" > "$dir/out" 2>&1
  echo $? > "$dir/rc"
  cat "$dir/out"
}
expect() {  # expect <exit code> <extended regex the output must match> <what>
  local rc; rc=$(cat "$dir/rc")
  if [ "$rc" != "$1" ] || ! grep -Eq -- "$2" "$dir/out"; then
    echo "FAILED: $3 (exit $rc, wanted $1 and /$2/)"; failures=$((failures + 1))
  fi
  if grep -q 'WARNING' "$dir/out"; then echo "FAILED: $3 printed a warning"; failures=$((failures + 1)); fi
}

feed doctor --store "$store" --ini "$dir/notes.ini"
expect 2 '^FAIL store +no feed file' "doctor before the first run"
[ -e "$store" ] && { echo "FAILED: the doctor created the store"; failures=$((failures + 1)); }

feed run --store "$store" --ini "$dir/notes.ini" --once --wait 50
expect 0 '^catch-up: 0 announcements' "run --once"

feed doctor --store "$store" --ini "$dir/notes.ini"
expect 0 '^OK +watcher' "doctor after the run"

feed doctor --store "$store"
expect 2 '^FAIL watcher .*EXTMGR_ADDINS' "doctor without the watcher"

feed run --store "$store"
expect 3 'change watcher is not loaded' "run without the watcher"

feed run --store "$store" --wait 0
expect 64 'usage: feed run' "a bad command line"

echo "$failures failures"
exit $((failures > 0))
