#!/bin/sh
# The include check and the format check against small trees: each fault
# they are there for fails them with the file (and line) named, and a tree
# without one passes.
set -eu
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# A tree of every src/ folder with one clean file each.
fresh_tree() {
  rm -rf "$scratch/tree"
  for folder in base platform shell texgen loader effects scenes sequencer capture app; do
    mkdir -p "$scratch/tree/src/$folder"
    printf '#include <vector>\n' >"$scratch/tree/src/$folder/clean.cpp"
  done
  cp "$source_dir/.clang-format" "$scratch/tree/"
}

# expect CHECK FILE CONTENT WANTED: writes FILE into a fresh tree and runs
# the check; WANTED "pass" or the text its report must hold.
expect() {
  fresh_tree
  mkdir -p "$(dirname "$scratch/tree/$2")"
  printf "$3" >"$scratch/tree/$2"
  if [ "$1" = includes ]; then
    "$source_dir/scripts/check-includes.sh" "$scratch/tree/src" >"$scratch/out" 2>&1 && result=pass || result=fail
  else
    "$source_dir/scripts/check-format.sh" "$scratch/tree" >"$scratch/out" 2>&1 && result=pass || result=fail
  fi
  if [ "$4" = pass ]; then
    [ $result = pass ] && return
  elif [ $result = fail ] && grep -qF "$4" "$scratch/out"; then
    return
  fi
  echo "check $1 on $2 ($3): wanted $4, got $result:"
  cat "$scratch/out"
  failures=$((failures + 1))
}

expect includes src/effects/climb.cpp '#include <cmath>\n#include "../app/flags.h"\n' 'src/effects/climb.cpp:2:'
expect includes src/effects/bare.cpp '#include "flags.h"\n' 'src/effects/bare.cpp:1:'
expect includes src/effects/upward.cpp '#include "app/flags.h"\n' 'src/effects/upward.cpp:1: effects may not include app/'
expect includes src/sequencer/sdl.cpp '#include <SDL2/SDL.h>\n' 'src/sequencer/sdl.cpp:1: sequencer may not include <SDL2/SDL.h>'
expect includes src/capture/posix.cpp '#include <string>\n#include <unistd.h>\n' 'src/capture/posix.cpp:2:'
expect includes src/texgen/gl.cpp '#include "platform/gl.h"\n' 'src/texgen/gl.cpp:1:'
expect includes src/loader/tga_decoder.cpp '#include "platform/data_file.h"\n' 'src/loader/tga_decoder.cpp:1:'
expect includes src/app/system.cpp 'int a;\n#if defined(_WIN32)\n#endif\n' 'src/app/system.cpp:2:'
expect includes src/effects/system.h '#ifdef __linux__\n#endif\n' 'src/effects/system.h:1:'
expect includes src/platform/system.cpp '#include <SDL.h>\n#ifdef _WIN32\n#include <windows.h>\n#endif\n' pass
expect includes src/texgen/pages.cpp '#include "base/same_math.h"\n#include "platform/memory_pages.h"\n' pass
expect includes src/app/main.cpp '#include <cstdio>\n#include "capture/x.h"\n#include "base/y.h"\n' pass
expect format src/shell/loose.cpp 'int  f( ) {return 1;}\n' 'src/shell/loose.cpp'
expect format tests/shell/loose_test.cpp 'int g() {\n  return 2;\n}\n' 'tests/shell/loose_test.cpp'
expect format src/shell/tidy.cpp 'int f()\n{\n    return 1;\n}\n' pass

[ $failures -eq 0 ] || { echo "$failures of the checks' cases failed"; exit 1; }
echo "every case as wanted"
