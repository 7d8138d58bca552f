#!/usr/bin/env bash
# Builds SDL2, libmpg123 and Dear ImGui for Windows with mingw-w64 from
# Debian's own source packages, at the versions Debian ships, and caches each
# one under ${XDG_CACHE_HOME:-$HOME/.cache}/vexilor-windows/<package>-<version>-x86_64.
# Prints the three install prefixes, one a line, as NAME=PATH.
#
#   scripts/windows-deps.sh      (64-bit Windows, x86_64)
set -euo pipefail

arch=x86_64
host=$arch-w64-mingw32
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/vexilor-windows
jobs=${VEXILOR_JOBS:-$(nproc)}
mkdir -p "$cache_root"

say() { echo "windows-deps: $*" >&2; }

as_root() {
  if [ "$(id -u)" -ne 0 ]; then sudo "$@"; else "$@"; fi
}

# The source version Debian ships for a binary package: its "Source:" field
# carries the source version in brackets when it differs from the binary's
# (binary-only rebuilds).
source_version() {
  apt-cache show --no-all-versions "$1" | awk '
    /^Version:/ { version = $2 }
    /^Source:/ && NF == 3 { gsub(/[()]/, "", $3); source = $3 }
    END { print (source != "" ? source : version) }'
}

# apt-get source needs deb-src entries. They are added for exactly the
# archives apt already uses for binaries, never for any other.
sources_added=0
ensure_deb_src() {
  [ "$sources_added" -eq 1 ] && return 0
  local list=/etc/apt/sources.list.d/vexilor-deb-src.sources
  local legacy=/etc/apt/sources.list.d/vexilor-deb-src.list
  if ! apt-get source --print-uris mpg123 >/dev/null 2>&1; then
    say "adding deb-src entries for the archives in use"
    local tmp
    tmp=$(mktemp)
    # deb822 files: copy every stanza whose Types holds "deb", as deb-src.
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -e "$f" ] || continue
      [ "$f" = "$list" ] && continue
      awk '
        function flush() { if (isdeb && text != "") printf "%s\n", text; text = ""; isdeb = 0 }
        /^[ \t]*$/ { flush(); next }
        /^#/ { next }
        /^Types:/ { for (i = 2; i <= NF; i++) if ($i == "deb") isdeb = 1; text = text "Types: deb-src\n"; next }
        { text = text $0 "\n" }
        END { flush() }' "$f" >>"$tmp"
    done
    if [ -s "$tmp" ]; then
      as_root install -m 644 "$tmp" "$list"
    fi
    # One-line format: every "deb" line again as "deb-src".
    : >"$tmp"
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -e "$f" ] || continue
      [ "$f" = "$legacy" ] && continue
      sed -n 's/^[ \t]*deb[ \t]/deb-src /p' "$f" >>"$tmp"
    done
    if [ -s "$tmp" ]; then
      as_root install -m 644 "$tmp" "$legacy"
    fi
    rm -f "$tmp"
    as_root apt-get update -qq
  fi
  sources_added=1
}

# Unpacks Debian's source package $1 at version $2 (patches applied) into $3
# and prints where. The files come from the archive apt uses, fetched by apt's
# own downloader and checked against the SHA-256 sums of apt's signed index.
# The upstream signature (.asc) is optional: some mirrors lack it, and those
# sums already vouch for every file.
fetch_source() {
  local package=$1 version=$2 dest=$3 uri file size hash
  ensure_deb_src
  mkdir -p "$dest/files"
  local listing
  listing=$(apt-get source --print-uris -qq "$package=$version") || return 1
  while read -r uri file size hash; do
    uri=${uri//\'/}
    if ! /usr/lib/apt/apt-helper download-file "$uri" "$dest/files/$file" "$hash" >"$dest/download.log" 2>&1; then
      case "$file" in
        *.asc) say "the archive has no $file; going on with the checksums alone" ;;
        *) cat "$dest/download.log" >&2; return 1 ;;
      esac
    fi
  done < <(grep "^'" <<<"$listing")
  # Every file was checked above, the upstream signature may be absent.
  dpkg-source --no-check -x "$dest/files/$package"_*.dsc "$dest/$package" >&2 || return 1
  echo "$dest/$package"
}

# Runs $2 (a function) to build package $1 into a fresh prefix unless that
# version is cached already; prints the cached prefix.
cached_build() {
  local name=$1 binary=$2 builder=$3
  local version prefix work
  version=$(source_version "$binary")
  [ -n "$version" ] || { say "apt knows no version of $binary"; exit 1; }
  prefix=$cache_root/$name-${version//:/_}-$arch
  if [ ! -f "$prefix/.complete" ]; then
    say "building $name $version for $host (once; cached in $prefix)"
    work=$(mktemp -d "$cache_root/.work-$name-XXXXXX")
    chmod 755 "$work"  # apt downloads as the _apt user
    rm -rf "$prefix"
    local started=$SECONDS status=0
    # In a subshell of its own so that any failing step stops the build.
    set +e
    (set -e; "$builder" "$name" "$version" "$work" "$prefix")
    status=$?
    set -e
    if [ "$status" -ne 0 ]; then
      say "building $name failed (log above; work dir $work)"
      exit 1
    fi
    touch "$prefix/.complete"
    rm -rf "$work"
    say "$name built in $((SECONDS - started)) s"
  fi
  echo "$name=$prefix"
}

build_sdl2() {
  local name=$1 version=$2 work=$3 prefix=$4 src
  src=$(fetch_source libsdl2 "$version" "$work/src")
  cmake -S "$src" -B "$work/build" -G "Unix Makefiles" \
    -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_C_COMPILER="$host-gcc" -DCMAKE_CXX_COMPILER="$host-g++" \
    -DCMAKE_RC_COMPILER="$host-windres" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_STATIC_PIC=OFF >"$work/configure.log" 2>&1 \
    || { tail -30 "$work/configure.log" >&2; return 1; }
  make -C "$work/build" -j "$jobs" >"$work/build.log" 2>&1 || { tail -40 "$work/build.log" >&2; return 1; }
  make -C "$work/build" install >/dev/null
}

build_mpg123() {
  local name=$1 version=$2 work=$3 prefix=$4 src
  src=$(fetch_source mpg123 "$version" "$work/src")
  # The decoders Debian builds for 64-bit x86 (the default set, chosen at run
  # time), so the samples match the Linux build's.
  # Only the decoder library: no output modules, nothing from the host's
  # pkg-config (the build machine's audio libraries are not Windows ones).
  (cd "$src" && PKG_CONFIG_LIBDIR=/nonexistent ./configure --host="$host" --prefix="$prefix" \
      --disable-shared --enable-static --with-cpu=x86-64 --with-audio=dummy --with-default-audio=dummy \
      --enable-modules=no >"$work/configure.log" 2>&1) \
    || { tail -30 "$work/configure.log" >&2; return 1; }
  make -C "$src" -j "$jobs" src/libmpg123/libmpg123.la >"$work/build.log" 2>&1 \
    || { tail -40 "$work/build.log" >&2; return 1; }
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$src/src/libmpg123/.libs/libmpg123.a" "$prefix/lib/"
  cp "$src/src/libmpg123/mpg123.h" "$src/src/libmpg123/fmt123.h" "$prefix/include/"
}

# Dear ImGui has no build system of its own: the core and the SDL2 and
# OpenGL2 back ends go into one static library, headers laid out as Debian's
# libimgui-dev lays them out (include/imgui/, include/imgui/backends/).
build_imgui() {
  local name=$1 version=$2 work=$3 prefix=$4 src
  src=$(fetch_source imgui "$version" "$work/src")
  local sdl_prefix=${SDL2_PREFIX:?}
  mkdir -p "$prefix/include/imgui/backends" "$prefix/lib" "$work/obj"
  cp "$src"/imgui.h "$src"/imconfig.h "$src"/imgui_internal.h "$src"/imstb_*.h "$prefix/include/imgui/"
  cp "$src"/backends/imgui_impl_sdl.h "$src"/backends/imgui_impl_opengl2.h "$prefix/include/imgui/backends/"
  # The core and the two back ends the chooser uses, $jobs compiles at a time.
  printf '%s\n' imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp \
      backends/imgui_impl_sdl.cpp backends/imgui_impl_opengl2.cpp |
    xargs -P "$jobs" -I{} sh -c '"$0" -O2 -std=c++17 -I"$1" -I"$2" -c "$1/$3" -o "$4/$(basename "$3" .cpp).o"' \
      "$host-g++-posix" "$src" "$sdl_prefix/include/SDL2" {} "$work/obj" >"$work/build.log" 2>&1 \
    || { grep -A3 'error' "$work/build.log" | head -40 >&2; return 1; }
  "$host-ar" rcs "$prefix/lib/libimgui.a" "$work"/obj/*.o
}

sdl_line=$(cached_build sdl2 libsdl2-dev build_sdl2)
SDL2_PREFIX=${sdl_line#sdl2=}
echo "$sdl_line"
cached_build mpg123 libmpg123-dev build_mpg123
SDL2_PREFIX=$SDL2_PREFIX cached_build imgui libimgui-dev build_imgui
