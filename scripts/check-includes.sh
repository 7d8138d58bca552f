#!/usr/bin/env bash
# Holds every #include of src/ to the layering: a folder may use itself and
# the folders listed for it, nothing above, always written from src/ as
# "folder/file.h" (never "../"). Only platform/ includes libraries and the
# system (SDL2, ImGui, EGL, GL, mpg123, stb, POSIX and Windows headers):
# elsewhere an include in angle brackets is the C++ standard library, and no
# code asks which system it is built for (_WIN32, __linux__, ...). Prints
# each offence as FILE:LINE and exits 1 if there is any.
# Usage: check-includes.sh [SRC] (the tree's own src/ by default).
set -euo pipefail
cd "${1:-$(dirname "$0")/../src}"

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
# Of platform/, texgen uses its memory pages and nothing else.
texgen_platform="platform/memory_pages.h"
# The portable decoders inside loader/ use nothing but themselves and base.
portable_loader="tga_decoder md2_model"
# The C++17 standard library, its C headers in their <cname> form.
standard=" algorithm any array atomic bitset cassert cctype cerrno cfenv cfloat charconv chrono cinttypes climits
  clocale cmath codecvt complex condition_variable csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring
  ctime cuchar cwchar cwctype deque exception execution filesystem forward_list fstream functional future
  initializer_list iomanip ios iosfwd iostream istream iterator limits list locale map memory memory_resource mutex
  new numeric optional ostream queue random ratio regex scoped_allocator set shared_mutex sstream stack stdexcept
  streambuf string string_view system_error thread tuple type_traits typeindex typeinfo unordered_map unordered_set
  utility valarray variant vector version "
standard=$(tr '\n' ' ' <<<"$standard")
systems='_WIN32|_WIN64|__linux__|__unix__|__APPLE__|__MINGW32__|__MINGW64__|_MSC_VER|__CYGWIN__|__EMSCRIPTEN__'

status=0
offence() {
  echo "$1"
  status=1
}

for folder in */; do
  folder=${folder%/}
  if [ -z "${may_use[$folder]+set}" ]; then
    offence "src/$folder: a folder the layering table does not know; add it to scripts/check-includes.sh"
    continue
  fi
  while IFS=: read -r file line text; do
    include=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*//' <<<"$text")
    if [[ "$include" == \<* ]]; then
      header=${include#<}
      header=${header%%>*}
      if [ "$folder" != platform ] && [[ "$standard" != *" $header "* ]]; then
        offence "src/$file:$line: $folder may not include <$header>: libraries and the system are for platform/ alone"
      fi
      continue
    fi
    path=${include#\"}
    path=${path%%\"*}
    used=${path%%/*}
    if [[ "$path" != */* || "/$path/" == */../* || "/$path/" == */./* || -z "${may_use[$used]+set}" ]]; then
      offence "src/$file:$line: $include: write includes from src/, as \"folder/file.h\""
      continue
    fi
    [ "$used" = "$folder" ] && continue
    allowed=" ${may_use[$folder]} "
    base=$(basename "$file" | sed -E 's/\.(h|cpp)$//')
    if [ "$folder" = loader ] && [[ " $portable_loader " == *" $base "* ]]; then allowed=" base "; fi
    if [ "$folder" = texgen ] && [ "$path" = "$texgen_platform" ]; then continue; fi
    if [[ "$allowed" != *" $used "* ]]; then
      offence "src/$file:$line: $folder may not include $used/ ($include)"
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include' "$folder" || true)
  [ "$folder" = platform ] && continue
  while IFS=: read -r file line text; do
    offence "src/$file:$line: $folder may not ask which system it is built for ($text); a platform/ file holds the difference"
  done < <(grep -rnE "^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif).*\\b($systems)\\b" "$folder" || true)
done
if [ $status -ne 0 ]; then
  echo "Wrong includes: each folder may use only the folders below it (base < platform < shell < texgen < loader < effects < scenes < sequencer < capture < app) and, but for platform/, only the C++ standard library; see docs/ARCHITECTURE.md."
fi
exit $status
