#!/bin/sh
# check_exports.sh <libnsfbridge.so> <source dir> <JNI header dir>...: the library exports
# exactly the natives the Java classes declare (their generated headers), plus the load
# hooks, and every exported name is written out in full in the sources, so a name taken
# from an UnsatisfiedLinkError or from nm greps to its definition.
set -u
lib=$1; src=$2; shift 2
fail=0
exported=$(nm -D --defined-only "$lib" | awk '{print $3}' | sort)
declared=$(cat "$@"/*.h | sed -n 's/^JNIEXPORT .* JNICALL \(Java_[A-Za-z0-9_]*\)$/\1/p; s/^JNIEXPORT .* JNICALL \(Java_[A-Za-z0-9_]*\)(.*/\1/p' | sort -u)
for name in $declared; do
  printf '%s\n' "$exported" | grep -qx "$name" || { echo "declared in Java, not exported: $name"; fail=1; }
done
for name in $exported; do
  case $name in
    JNI_OnLoad|JNI_OnUnload) continue ;;
  esac
  printf '%s\n' "$declared" | grep -qx "$name" || { echo "exported, not declared in Java: $name"; fail=1; }
  grep -rqwF "$name" "$src" --include=*.cpp || { echo "not written out in the sources: $name"; fail=1; }
done
count=$(printf '%s\n' "$exported" | grep -c '^Java_')
[ "$fail" -eq 0 ] && echo "libnsfbridge.so: $count natives, each declared in Java and spelled out in full"
exit "$fail"
