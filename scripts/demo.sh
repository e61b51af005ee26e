#!/usr/bin/env bash
# Runs the demos on the stand-in: installs what is missing, builds, runs the bridge demo,
# then the change-notification demo (the watcher loaded at start-up, paths read from Java),
# then the change feed (announced changes written into SQLite) and its doctor.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" "$root/build"
b="$root/build"
java -Djava.library.path="$b/nsfbridge:$b/standin" \
  -cp "$b/java/velkora-domino.jar:$b/java/velkora-demo.jar" com.velkora.demo.Demo "$@"
echo
java -Djava.library.path="$b/nsfbridge:$b/standin" \
  -cp "$b/java/velkora-domino.jar:$b/java/velkora-demo.jar" com.velkora.demo.WatcherDemo \
  "$b/nsfwatch/libnsfwatch.so"
echo
# The change feed: the watcher's announcements written into SQLite, with its doctor.
java -Djava.library.path="$b/nsfbridge:$b/standin:$b/sqlbridge" \
  -cp "$b/java/velkora-domino.jar:$b/java/velkora-sqlite.jar:$b/java/velkora-feed.jar:$b/java/velkora-feed-demo.jar" \
  com.velkora.feed.demo.FeedDemo "$b/nsfwatch/libnsfwatch.so"
