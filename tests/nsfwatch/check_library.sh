#!/bin/sh
# check_library.sh <libnsfwatch.so>: the shape the server relies on. Soname, the
# run-time search path of a server installation and nothing of the build tree, the
# platform library as a dependency, and every routine and global exported.
set -u
lib=$1
fail=0
dynamic=$(readelf -d "$lib")
expect() {  # <what> <pattern>
  if ! printf '%s\n' "$dynamic" | grep -q "$2"; then
    echo "missing $1"; fail=1
  fi
}
expect "soname libnsfwatch.so" '(SONAME).*\[libnsfwatch.so\]$'
expect "search path" '(RUNPATH\|RPATH).*\[/opt/ibm/domino/notes/latest/linux\]$'
expect "dependency on libnotes.so" '(NEEDED).*\[libnotes.so\]$'
defined=$(nm -D --defined-only "$lib" | awk '{print $3}')
for name in MainEntryPoint EMHandlerProc RegisterRoutines DeregisterRoutines getDbHandle \
            PublishChangedPath QUEUE_NAME QUEUE_QUOTA mq recursionID gHandlerProc \
            gHooksRegistered registrations; do
  if ! printf '%s\n' "$defined" | grep -qx "$name"; then
    echo "not exported: $name"; fail=1
  fi
done
[ "$fail" -eq 0 ] && echo "libnsfwatch.so: soname, search path, dependency and exports as expected"
exit "$fail"
