# Sourced by scripts/windows-deps.sh and scripts/web-deps.sh: builds a library
# from Debian's own source package, at the version Debian ships, once, into a
# cache outside the tree.
#
# The sourcing script sets:
#   cache_root    the folder that holds one prefix per library and version
#   cache_suffix  appended to "<name>-<version>" to name the prefix ("" for none)
#   target_name   what the libraries are built for, in progress lines
#   say           a function printing one progress line on stderr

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

# libmpg123's decoder library alone, from its unpacked source SRC into
# PREFIX: no output modules, nothing from the build machine's pkg-config.
# CONFIGURE and MAKE run configure and make (env, or Emscripten's
# emconfigure and emmake); the remaining arguments go to configure.
#   build_mpg123_decoder SRC WORK PREFIX CONFIGURE MAKE [configure arguments...]
build_mpg123_decoder() {
  local src=$1 work=$2 prefix=$3 configure=$4 make=$5
  shift 5
  (cd "$src" && PKG_CONFIG_LIBDIR=/nonexistent "$configure" ./configure --prefix="$prefix" \
      --disable-shared --enable-static --with-audio=dummy --with-default-audio=dummy --enable-modules=no \
      "$@" >"$work/configure.log" 2>&1) \
    || { tail -30 "$work/configure.log" >&2; return 1; }
  "$make" make -C "$src" -j "$jobs" src/libmpg123/libmpg123.la >"$work/build.log" 2>&1 \
    || { tail -40 "$work/build.log" >&2; return 1; }
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$src/src/libmpg123/.libs/libmpg123.a" "$prefix/lib/"
  cp "$src/src/libmpg123/mpg123.h" "$src/src/libmpg123/fmt123.h" "$prefix/include/"
}

# Runs $2 (a function) to build package $1 into a fresh prefix unless that
# version is cached already; prints the cached prefix.
cached_build() {
  local name=$1 binary=$2 builder=$3
  local version prefix work lock
  version=$(source_version "$binary")
  [ -n "$version" ] || { say "apt knows no version of $binary"; exit 1; }
  prefix=$cache_root/$name-${version//:/_}$cache_suffix
  # Two builds at once (two checkouts share the cache) take turns: the
  # second finds the first one's prefix complete.
  exec {lock}>"$prefix.lock"
  flock "$lock"
  if [ ! -f "$prefix/.complete" ]; then
    say "building $name $version for $target_name (once; cached in $prefix)"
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
  exec {lock}>&-
  echo "$name=$prefix"
}
