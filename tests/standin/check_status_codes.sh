#!/usr/bin/env bash
# check_status_codes.sh <include dir>: every ERR_ code of the stand-in's headers has a value
# of its own. Families pick their ranges side by side; two codes of one value would give
# one of them the other's text and make a test unable to tell them apart.
set -euo pipefail
dir=$1
codes=$(grep -rhoE '#define[[:space:]]+ERR_[A-Z0-9_]+[[:space:]]+\(\(STATUS\)[[:space:]]*(0[xX][0-9A-Fa-f]+|[0-9]+)\)' "$dir" |
        sed -E 's/#define[[:space:]]+(ERR_[A-Z0-9_]+)[[:space:]]+\(\(STATUS\)[[:space:]]*([0-9A-Fa-fxX]+)\)/\1 \2/')
[ -n "$codes" ] || { echo "no status codes found under $dir"; exit 1; }
# ERR_MASK is a mask, not a code.
values=$(while read -r name value; do
  [ "$name" = ERR_MASK ] && continue
  printf '%d %s\n' "$value" "$name"
done <<<"$codes" | sort -n)
dupes=$(awk '{ if ($1 == last) { print lastname " and " $2 " share " $1 } last = $1; lastname = $2 }' <<<"$values")
if [ -n "$dupes" ]; then
  echo "$dupes"
  exit 1
fi
echo "$(wc -l <<<"$values") status codes, all distinct"
