#!/usr/bin/env bash
# Runs the demos on the stand-in: installs what is missing, builds, runs the bridge demo,
# then the change-notification demo (the watcher loaded at start-up, paths read from Java).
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
