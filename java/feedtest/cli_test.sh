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
feed() {  # the library path is $lp unless FEED_LP says otherwise
  LD_PRELOAD=$preload "$java" -Xcheck:jni -Djava.library.path="${FEED_LP:-$lp}" -cp "$cp" com.velkora.feed.FeedMain "$@" > "$dir/out" 2>&1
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
for line in '^OK +jvm +.*17|^OK +jvm +.*[2-9][0-9]' '^OK +nsfbridge +loaded from /.*/libnsfbridge\.so$' \
    '^OK +sqlbridge +loaded from /.*/libsqlbridge\.so$' '^OK +server +the stand-in: /.*/libnotes\.so, data directory /' \
    '^OK +settings +EXTMGR_ADDINS names the watcher' '^OK +sqlite +SQLite 3\.[0-9.]+ with JSON, FTS4' \
    '^OK +watcher' '^OK +store'; do
  expect 0 "$line" "doctor after the run: $line"
done
grep -q '^FAIL' "$dir/out" && { echo "FAILED: a healthy doctor failed a check"; failures=$((failures + 1)); }

feed doctor --store "$store"
expect 2 '^FAIL settings +EXTMGR_ADDINS is not set.*fix: ' "doctor without the watcher: settings"
expect 2 '^FAIL watcher .*EXTMGR_ADDINS' "doctor without the watcher: queue"

# The library path wrong: both bridges missing, with the path searched and the fix.
FEED_LP=$dir/nowhere feed doctor --ini "$dir/notes.ini"
expect 2 "^FAIL nsfbridge +missing library: libnsfbridge\.so is in no directory of java\.library\.path=$dir/nowhere; fix: " \
  "doctor with the library path wrong"
expect 2 '^FAIL sqlbridge +missing library' "doctor with the library path wrong: sqlbridge"

# The server library missing: a copy of the bridge whose run path leads nowhere.
nsfbridge=$(echo "$lp" | tr ':' '\n' | while read -r d; do [ -f "$d/libnsfbridge.so" ] && echo "$d/libnsfbridge.so" && break; done)
sqldir=$(echo "$lp" | tr ':' '\n' | while read -r d; do [ -f "$d/libsqlbridge.so" ] && echo "$d" && break; done)
mkdir -p "$dir/noserver"
cp "$nsfbridge" "$dir/noserver/"
runpath=$(readelf -d "$nsfbridge" | sed -n 's/.*[Rr][Uu][Nn][Pp][Aa][Tt][Hh].*\[\(.*\)\]/\1/p')
if [ -n "$runpath" ]; then
  RP=$runpath perl -0777 -pi -e 'BEGIN { binmode STDIN; binmode STDOUT } my $r = $ENV{RP}; (my $n = $r) =~ s/.$/#/; s/\Q$r\E/$n/g' \
    "$dir/noserver/libnsfbridge.so"
fi
FEED_LP=$dir/noserver:$sqldir LD_LIBRARY_PATH= feed doctor --ini "$dir/notes.ini"
expect 2 "^FAIL nsfbridge +missing dependency: $dir/noserver/libnsfbridge\.so needs libnotes\.so.*fix: .*LD_LIBRARY_PATH" \
  "doctor with the server library missing"
expect 2 '^FAIL server +not checked' "doctor with the server library missing: server"
expect 2 '^OK +sqlite' "doctor with the server library missing: SQLite still checked"

# A library of another architecture: a 32-bit ELF header.
mkdir -p "$dir/wrongarch"
{ printf '\177ELF\001\001\001'; head -c 4089 /dev/zero; } > "$dir/wrongarch/libsqlbridge.so"
FEED_LP=$lp:$dir/wrongarch feed doctor --ini "$dir/notes.ini"
expect 0 '^OK +sqlbridge' "a broken copy later on the path is not the one loaded"
FEED_LP=$dir/wrongarch:$lp feed doctor --ini "$dir/notes.ini"
expect 2 "^FAIL sqlbridge +wrong architecture: $dir/wrongarch/libsqlbridge\\.so .*ELFCLASS32.*fix: " "doctor with a 32-bit library"

feed run --store "$store"
expect 3 'change watcher is not loaded' "run without the watcher"

feed run --store "$store" --ini "$dir/notes.ini" --once --quiet --wait 50
expect 0 '^summary: [0-9]+ passes, 0 announcements, [0-9]+ databases synced, 0 changes in [0-9.]+ s' "run --quiet"
grep -q '^catch-up' "$dir/out" && { echo "FAILED: --quiet printed its passes"; failures=$((failures + 1)); }

# Bad command lines: a clear message, the usage and exit 64.
while IFS='|' read -r args message; do
  # shellcheck disable=SC2086
  feed $args
  expect 64 "^feed: $message" "bad command line: $args"
  expect 64 '^usage: feed run' "bad command line: $args (usage)"
done <<EOF
run --store $store --wait 0|--wait must be at least 1 ms
run --store $store --sweep soon|--sweep takes milliseconds, not soon
run --store|--store needs a value
run --once|--store is required
run --store $store --ini $dir/none.ini|no settings file at $dir/none.ini
run --store $store --frobnicate|unknown argument --frobnicate
sync --store $store|unknown command sync
|no command
EOF

# kill -9 in the middle of a large catch-up; the next start finds rows and stored times agreeing.
kill_store=$dir/killed.sqlite
LD_PRELOAD=$preload "$java" -Xcheck:jni -Djava.library.path="$lp" -cp "$cp" com.velkora.feed.KillChild \
  catch-up "$kill_store" "$dir/notes.ini" 40 500 > "$dir/child" 2>&1 &
child=$!
for _ in $(seq 1800); do  # up to 3 minutes: a sanitizer build is slow to fill the databases
  [ "$(grep -c '^committed' "$dir/child")" -ge 5 ] && break
  kill -0 "$child" 2>/dev/null || break
  sleep 0.1
done
commits=$(grep -c '^committed' "$dir/child")
kill -9 "$child" 2>/dev/null; wait "$child" 2>/dev/null
if [ "$commits" -lt 5 ] || grep -q '^done' "$dir/child"; then
  echo "FAILED: the child was not killed in the middle of its catch-up ($commits commits)"; cat "$dir/child"
  failures=$((failures + 1))
fi
LD_PRELOAD=$preload "$java" -Xcheck:jni -Djava.library.path="$lp" -cp "$cp" com.velkora.feed.KillChild \
  check "$kill_store" 500 > "$dir/out" 2>&1
echo $? > "$dir/rc"; cat "$dir/out"
expect 0 '^consistent: ([5-9]|[1-3][0-9]) databases committed' "the start after kill -9"
feed run --store "$kill_store" --ini "$dir/notes.ini" --once --wait 50
expect 0 '^catch-up: ' "run on the killed store"

feed run --store "$dir/no/such/dir/feed.sqlite" --ini "$dir/notes.ini" --once
expect 3 "^feed: $dir/no/such/dir/feed\.sqlite: unable to open" "a store that cannot be created"

echo "$failures failures"
exit $((failures > 0))
