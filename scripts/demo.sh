#!/usr/bin/env bash
# Runs the demo on the stand-in: installs what is missing, builds, runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" "$root/build"
b="$root/build"
java -Djava.library.path="$b/nsfbridge:$b/standin" \
  -cp "$b/java/velkora-domino.jar:$b/java/velkora-demo.jar" com.velkora.demo.Demo "$@"
