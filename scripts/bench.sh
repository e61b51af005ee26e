#!/usr/bin/env bash
# The SQLite bridge benchmarks: jsonval against json_extract (native; generated documents,
# then real ones cut into rows), then row reads and inserts through SQLiteImpl against
# sqlite-jdbc (one JVM); then the Domino bridge's. Optimised build in build-bench/.
#   scripts/bench.sh [rows]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rows=${1:-200000}
b="$root/build-bench"
"$root/scripts/deps.sh"
cmake -S "$root" -B "$b" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$b" --target json_bench sqlbridge velkora_sqlite velkora_sqlite_bench rowbenchc -j2 >/dev/null

echo "== jsonval against json_extract"
SQLBRIDGE_JSON_SCAN=avx512 "$b/bench/json_bench" "$rows"
echo
echo "== the same with the scanner's baseline build"
SQLBRIDGE_JSON_SCAN=baseline "$b/bench/json_bench" "$rows"
echo
echo "== SQLiteImpl against sqlite-jdbc"
jni=/usr/lib/x86_64-linux-gnu/jni
# A fixed Java heap touched in advance, and a C heap that keeps what it frees: no round
# pays the kernel's page faults for memory an earlier round handed back (both SQLites
# allocate through malloc; each insert round builds an 80 MB in-memory database).
GLIBC_TUNABLES=glibc.malloc.trim_threshold=4294967296:glibc.malloc.top_pad=268435456 \
java -Xms1g -Xmx1g -XX:+AlwaysPreTouch -Djava.library.path="$b/sqlbridge:$b/bench" \
  -Dorg.sqlite.lib.path="$jni" -Dorg.sqlite.lib.name=libsqlitejdbc.so \
  -cp "$b/java/velkora-sqlite.jar:/usr/share/java/sqlite-jdbc.jar:$b/bench/velkora-sqlite-bench.jar" \
  com.velkora.bench.RowBench "$rows"
echo
echo "== The row read's pieces: the same loop with pieces left out, and other routes to the text's String"
GLIBC_TUNABLES=glibc.malloc.trim_threshold=4294967296:glibc.malloc.top_pad=268435456 \
java -Xms1g -Xmx1g -XX:+AlwaysPreTouch -Djava.library.path="$b/sqlbridge:$b/bench" \
  -cp "$b/java/velkora-sqlite.jar:$b/bench/velkora-sqlite-bench.jar" com.velkora.bench.RowPieces "$rows"

echo
echo "== NSFSearch: the bridge's callback path per matched note against a plain loop"
cmake --build "$b" --target nsfbridge notes velkora_domino velkora_domino_bench -j2 >/dev/null
java -Djava.library.path="$b/nsfbridge:$b/standin" \
  -cp "$b/java/velkora-domino.jar:$b/bench/velkora-domino-bench.jar" com.velkora.bench.SearchBench

echo
echo "== The bridge's own cost per call: accessors and strings against their floors (bridgebench)"
cmake --build "$b" --target nsfbridge notes velkora_domino bridgebench velkora_bridge_bench -j2 >/dev/null
java -Djava.library.path="$b/nsfbridge:$b/standin:$b/bench" \
  -cp "$b/java/velkora-domino.jar:$b/bench/velkora-bridge-bench.jar" com.velkora.bench.BridgeBench

echo
echo "== Collections: paging through a 100,000-entry view, the bridge against the stand-in's loop in C"
cmake --build "$b" --target nsfbridge notes velkora_domino collectionbench velkora_collection_bench -j2 >/dev/null
java -Djava.library.path="$b/nsfbridge:$b/standin:$b/bench" \
  -cp "$b/java/velkora-domino.jar:$b/bench/velkora-collection-bench.jar" com.velkora.bench.CollectionBench

echo "== DXL export: a Java writer against a C writer of the same XML, per piece size"
cmake --build "$b" --target nsfbridge notes standinjni velkora_domino velkora_standin_kit velkora_dxl_bench -j2 >/dev/null
java -Djava.library.path="$b/nsfbridge:$b/standin" \
  -cp "$b/java/velkora-domino.jar:$b/java/velkora-standin-kit.jar:$b/bench/velkora-dxl-bench.jar" \
  com.velkora.bench.DxlExportBench

echo
echo "== Change feed: an initial sync of 100,000 notes with its cost split, a 1% sync, freshness (WAL, synchronous=NORMAL)"
cmake --build "$b" --target nsfbridge notes sqlbridge nsfwatch velkora_feed feedbench velkora_feed_bench -j2 >/dev/null
java -Djava.library.path="$b/nsfbridge:$b/standin:$b/sqlbridge:$b/bench" \
  -cp "$b/java/velkora-domino.jar:$b/java/velkora-sqlite.jar:$b/java/velkora-feed.jar:$b/bench/velkora-feed-bench.jar" \
  com.velkora.feed.FeedBench "$b/nsfwatch/libnsfwatch.so"
