#!/usr/bin/env bash
# Every C++ file of src/, tests/, tools/, bench/ and fuzz/ laid out as
# .clang-format says (clang-format 14): names each file that differs and
# exits 1 if there is any. `clang-format -i FILE` mends one.
# Usage: check-format.sh [ROOT] (this tree by default).
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
mapfile -t files < <(find src tests tools bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort)
[ ${#files[@]} -eq 0 ] && exit 0
report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1) && exit 0
differ=$(sed -nE 's/^(.*):[0-9]+:[0-9]+: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)
if [ -z "$differ" ]; then
  echo "$report"
  echo "clang-format could not check the files"
  exit 1
fi
echo "$differ"
echo "Not formatted as .clang-format says: clang-format -i the files above."
exit 1
