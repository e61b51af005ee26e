#!/usr/bin/env bash
# Runs the demos on the stand-in: installs what is missing and builds, then
#   scripts/demo.sh              the doctor, then the change feed: sample databases, the initial
#                                sync with its progress, changes while the feed runs, queries
#   scripts/demo.sh doctor       the doctor alone (exit status 2 when the feed cannot run)
#   scripts/demo.sh bridge [...] the bridge demo and the change-notification demo
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-feed}
[ $# -gt 0 ] && shift
case "$mode" in feed | doctor | bridge) ;; *)
  echo "usage: scripts/demo.sh [doctor | bridge [args]]" >&2; exit 64 ;;
esac
"$root/scripts/deps.sh"
"$root/scripts/build.sh" "$root/build"
b="$root/build"
if [ "$mode" = bridge ]; then
  java -Djava.library.path="$b/nsfbridge:$b/standin" \
    -cp "$b/java/velkora-domino.jar:$b/java/velkora-demo.jar" com.velkora.demo.Demo "$@"
  echo
  java -Djava.library.path="$b/nsfbridge:$b/standin" \
    -cp "$b/java/velkora-domino.jar:$b/java/velkora-demo.jar" com.velkora.demo.WatcherDemo \
    "$b/nsfwatch/libnsfwatch.so"
  exit 0
fi
lp="$b/nsfbridge:$b/standin:$b/sqlbridge"
cp="$b/java/velkora-domino.jar:$b/java/velkora-sqlite.jar:$b/java/velkora-feed.jar"
ini=$(mktemp --suffix=.ini)
trap 'rm -f "$ini"' EXIT
printf 'EXTMGR_ADDINS=%s\n' "$b/nsfwatch/libnsfwatch.so" > "$ini"
echo "== doctor"
status=0
java -Djava.library.path="$lp" -cp "$cp" com.velkora.feed.FeedMain doctor --ini "$ini" || status=$?
if [ "$mode" = doctor ] || [ "$status" != 0 ]; then
  exit "$status"
fi
echo
echo "== the change feed"
java -Djava.library.path="$lp" -cp "$cp:$b/java/velkora-feed-demo.jar" \
  com.velkora.feed.demo.FeedDemo "$b/nsfwatch/libnsfwatch.so" "$@"
