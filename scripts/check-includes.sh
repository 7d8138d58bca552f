#!/usr/bin/env bash
# Holds every #include "folder/..." in src/ to the layering: a folder may use
# itself and the folders listed for it, nothing above. Prints each wrong-way
# include as FILE:LINE and exits 1 if there is any.
set -euo pipefail
cd "$(dirname "$0")/../src"

declare -A may_use=(
  [base]=""
  [platform]="base"
  [shell]="base platform"
  [texgen]="base"
  [loader]="base platform shell texgen"
  [effects]="base platform shell texgen loader"
  [scenes]="base platform shell texgen loader effects"
  [sequencer]="base platform shell texgen loader effects scenes"
  [capture]="base platform shell texgen loader effects scenes sequencer"
  [app]="base platform shell texgen loader effects scenes sequencer capture"
)
# The portable decoders inside loader/ use nothing but themselves and base.
portable_loader="tga_decoder md2_model"
# Of platform/, texgen uses its memory pages and nothing else.
texgen_platform="platform/memory_pages.h"

status=0
for folder in */; do
  folder=${folder%/}
  if [ -z "${may_use[$folder]+set}" ]; then
    echo "src/$folder: a folder the layering table does not know; add it to scripts/check-includes.sh"
    status=1
    continue
  fi
  while IFS=: read -r file line text; do
    used=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([a-z_]+)\/.*/\1/' <<<"$text")
    [ "$used" = "$folder" ] && continue
    allowed=" ${may_use[$folder]} "
    base=$(basename "$file" | sed -E 's/\.(h|cpp)$//')
    if [ "$folder" = loader ] && [[ " $portable_loader " == *" $base "* ]]; then allowed=" base "; fi
    path=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$text")
    [ "$folder" = texgen ] && [ "$path" = "$texgen_platform" ] && continue
    if [[ "$allowed" != *" $used "* ]]; then
      echo "src/$file:$line: $folder may not include $used/ (${text#*#})"
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' "$folder" || true)
done
if [ $status -ne 0 ]; then
  echo "Wrong-way includes: each folder may use only the folders below it (base < platform < shell < texgen < loader < effects < scenes < sequencer < capture < app); see docs/ARCHITECTURE.md."
fi
exit $status
