#!/usr/bin/env bash
# The fresh-machine stage of ./test.sh: what a newcomer runs, on a Debian root
# that holds nothing of ours.
#
#   scripts/test-fresh.sh [BUILD_DIR]    (default build-test; needs fresh_check built)
#
# 1. A minimal Debian root (debootstrap --variant=minbase, from the archive apt
#    uses here, with git and ca-certificates added). The base system alone is
#    kept as a tarball in ${XDG_CACHE_HOME:-~/.cache}/vexilor/, and the .deb
#    archives apt downloads inside the roots in apt-archives/ beside it, so
#    later runs skip debootstrap and the downloads; every install still runs.
# 2. A clone of the committed HEAD in /root/vexilor, and ./run.sh there as root
#    with no display: it must exit 0, print none of the missing-data messages
#    and write a contact sheet whose cells show the show (fresh_check).
# 3. cpack -G DEB in that build; lintian on the package (no errors allowed).
# 4. apt-get install ./vexilor_*.deb into a second copy of the base root; the
#    installed vexilor, given no data folder, must draw the frame the build
#    draws with its data pack; then the package is purged and must leave
#    nothing behind.
# Needs root (debootstrap, chroot, mounts). The roots live in a private mount
# namespace: what is mounted there is gone when the stage ends, however it ends.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ]; then
  echo "test-fresh: needs root (debootstrap, chroot); run: sudo $0 $*  (or VEXILOR_FRESH=0 ./test.sh leaves it out)" >&2
  exit 1
fi
# Mounts made in a namespace of our own never reach the rest of the machine.
if [ -z "${VEXILOR_FRESH_NAMESPACE:-}" ]; then
  exec env VEXILOR_FRESH_NAMESPACE=1 unshare --mount --propagation private "$0" "$@"
fi

build=${1:-build-test}
case "$build" in
  /*) checker=$build/tests/fresh_check ;;
  *) checker=$PWD/$build/tests/fresh_check ;;
esac
[ -x "$checker" ] || { echo "test-fresh: $checker is missing (build the tests first)" >&2; exit 1; }
for tool in debootstrap lintian; do
  command -v "$tool" >/dev/null || { echo "test-fresh: $tool is missing (apt-get install $tool)" >&2; exit 1; }
done
started=$SECONDS
say() { echo "test-fresh: $*"; }
fail() {
  echo "test-fresh: FAILED: $*" >&2
  exit 1
}

# The moment whose frame the installed copy draws: the block model under a picture.
frame_time=96
# Lines the show prints when its data is missing or bad, and the generator's
# when it cannot make the data.
missing_data='no data folder found|Could not open texture file|Could not read|MD2 : |vexilor: ERROR|the song cannot be played|no song at|cannot read the font'

# --- The archive and the base root --------------------------------------------

. /etc/os-release
codename=${VERSION_CODENAME:?no VERSION_CODENAME in /etc/os-release}

# "URI SUITE COMPONENTS..." for every deb entry of this release in apt's sources
# (one-line and deb822 files).
archive_entries() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    awk -v c="$codename" '
      $1 == "deb" {
        i = 2
        if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
        if ($(i + 1) == c || index($(i + 1), c "-") == 1) {
          line = $i " " $(i + 1)
          for (j = i + 2; j <= NF; j++) line = line " " $j
          print line
        }
      }' "$file"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk -v c="$codename" '
      function flush(   n, m, u, s, uris, suites) {
        if (types ~ /(^| )deb( |$)/ && tolower(enabled) != "no") {
          n = split(uri, uris, " "); m = split(suite, suites, " ")
          for (u = 1; u <= n; u++)
            for (s = 1; s <= m; s++)
              if (suites[s] == c || index(suites[s], c "-") == 1) print uris[u], suites[s], comps
        }
        types = uri = suite = comps = enabled = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      /^Types:/ { sub(/^Types:[ \t]*/, ""); types = $0 }
      /^URIs:/ { sub(/^URIs:[ \t]*/, ""); uri = $0 }
      /^Suites:/ { sub(/^Suites:[ \t]*/, ""); suite = $0 }
      /^Components:/ { sub(/^Components:[ \t]*/, ""); comps = $0 }
      /^Enabled:/ { sub(/^Enabled:[ \t]*/, ""); enabled = $0 }
      END { flush() }' "$file"
  done
}
entries=$(archive_entries | sort -u)
mirror=$(awk -v c="$codename" '$2 == c { print $1; exit }' <<<"$entries")
[ -n "$mirror" ] || fail "apt's sources name no archive for $codename"

cache=${XDG_CACHE_HOME:-$HOME/.cache}/vexilor
archives=$cache/apt-archives
base=$cache/debian-$codename-minbase.tar
mkdir -p "$archives/partial"
# One stage at a time per cache: apt locks the archives folder the roots share.
exec 9>"$cache/lock"
if ! flock -n 9; then
  say "waiting for another fresh-machine stage that uses $cache"
  flock 9
fi
variant="minbase git,ca-certificates $mirror"
if [ ! -f "$base" ] || [ "$(cat "$base.made-from" 2>/dev/null)" != "$variant" ]; then
  say "making the base $codename root with debootstrap from $mirror (cached in $base)"
  fresh=$(mktemp -d "${TMPDIR:-/tmp}/vexilor-debootstrap-XXXXXX")
  if ! debootstrap --variant=minbase --include=git,ca-certificates "$codename" "$fresh" "$mirror" \
    >"$fresh.log" 2>&1; then
    tail -20 "$fresh.log" >&2
    rm -rf --one-file-system "$fresh" "$fresh.log"
    fail "debootstrap failed"
  fi
  rm -rf "$fresh/var/cache/apt/archives/"*.deb "$fresh/var/lib/apt/lists/"*_* "$fresh.log"
  tar -C "$fresh" --numeric-owner -cf "$base.part" .
  rm -rf --one-file-system "$fresh"
  mv "$base.part" "$base"
  echo "$variant" >"$base.made-from"
fi

# --- The roots ------------------------------------------------------------------

work=$(mktemp -d "${TMPDIR:-/tmp}/vexilor-fresh-XXXXXX")
roots=()
cleanup() {
  local root pid point
  for root in "${roots[@]}"; do
    # Whatever still runs inside a root was started by this stage.
    for pid in /proc/[0-9]*; do
      if [ "$(readlink "$pid/root" 2>/dev/null)" = "$root" ]; then kill -9 "${pid#/proc/}" 2>/dev/null || true; fi
    done
    for point in $(findmnt -rn -o TARGET | grep -F "$root/" | sort -r); do
      umount "$point" 2>/dev/null || umount -l "$point" || true
    done
  done
  # --one-file-system: never into anything still mounted.
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# make_root NAME: a copy of the base with the host's way to the archive.
make_root() {
  local root=$work/$1
  mkdir -p "$root"
  tar -C "$root" --numeric-owner -xf "$base"
  # / as on any Debian machine (mktemp made it private), so that apt's own
  # user can reach its folders.
  chmod 755 "$root"
  roots+=("$root")
  awk '{ print "deb", $0 }' <<<"$entries" >"$root/etc/apt/sources.list"
  rm -f "$root/etc/apt/sources.list.d/"*
  # The settings this machine's apt needs to reach its archive (a proxy, a
  # snapshot's dates), and nothing else of the host's.
  apt-config dump | grep -E '^Acquire::(Check-Valid-Until|Check-Date|https?::Proxy|ftp::Proxy) ' \
    >"$root/etc/apt/apt.conf.d/01vexilor-host-archive" || true
  cp -L /etc/resolv.conf "$root/etc/resolv.conf"
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount --bind "$archives" "$root/var/cache/apt/archives"
  # apt downloads as its own user, as on any Debian machine.
  chroot "$root" chown _apt:root /var/cache/apt/archives/partial /var/lib/apt/lists/partial
}

# in_root ROOT COMMAND...: as root in ROOT, with the environment of a login
# and no display.
in_root() {
  local root=$1
  shift
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

# --- ./run.sh on a fresh root ----------------------------------------------------

say "a fresh $codename root with a clone of $(git rev-parse --short HEAD)"
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
  say "(uncommitted changes are not in the clone: only the committed HEAD is tested)"
make_root build
root=$work/build
git clone -q --no-hardlinks "$PWD" "$root/root/vexilor"
git -C "$root/root/vexilor" -c advice.detachedHead=false checkout -q --detach "$(git rev-parse HEAD)"

say "./run.sh as a newcomer would (root, no display):"
run_started=$SECONDS
status=0
# --foreground: Ctrl-C reaches ./run.sh and what it runs (timeout would
# otherwise keep them in a process group of their own).
in_root "$root" bash -c 'cd /root/vexilor && timeout --foreground 3600 ./run.sh' 2>&1 | tee "$work/run.log" || status=$?
say "./run.sh took $((SECONDS - run_started)) s"
# Every check, then one verdict, so that a failure says all that is wrong.
problems=()
[ "$status" -eq 0 ] || problems+=("./run.sh exited with $status")
if grep -E "$missing_data" "$work/run.log" >"$work/missing.log"; then
  head -5 "$work/missing.log" >&2
  problems+=("./run.sh ran without its data ($(wc -l <"$work/missing.log") lines like the above)")
fi
grep -q "^Installing [0-9]* missing Debian packages" "$work/run.log" ||
  problems+=("./run.sh did not say what it installs")
sheet=$root/root/vexilor/build/contact-sheet.png
# VEXILOR_FRESH_KEEP=DIR keeps the contact sheet and the package for a look.
if [ -n "${VEXILOR_FRESH_KEEP:-}" ]; then
  mkdir -p "$VEXILOR_FRESH_KEEP"
  cp "$work/run.log" "$VEXILOR_FRESH_KEEP/"
  [ ! -f "$sheet" ] || cp "$sheet" "$VEXILOR_FRESH_KEEP/"
fi
if [ ! -f "$sheet" ]; then
  problems+=("./run.sh wrote no contact sheet")
elif ! "$checker" sheet "$sheet"; then
  problems+=("the contact sheet does not show the show")
fi
[ ${#problems[@]} -eq 0 ] || fail "on a fresh root: $(printf '%s; ' "${problems[@]}")"

# --- The package ---------------------------------------------------------------

say "cpack -G DEB in the fresh root's build"
in_root "$root" bash -c 'cd /root/vexilor/build && cpack -G DEB' >"$work/cpack.log" 2>&1 ||
  { tail -20 "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
debs=("$root"/root/vexilor/build/vexilor_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single vexilor_*.deb"
deb=$work/$(basename "${debs[0]}")
cp "${debs[0]}" "$deb"
if [ -n "${VEXILOR_FRESH_KEEP:-}" ]; then cp "$deb" "$VEXILOR_FRESH_KEEP/"; fi
say "$(basename "$deb"): $(du -k "$deb" | cut -f1) KB"

say "lintian $(basename "$deb")"
lintian_status=0
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || lintian_status=$?
grep -v "running with root privileges" "$work/lintian.log" || true
[ "$lintian_status" -eq 0 ] || fail "lintian finds errors in the package"

# The frames the installed copy is compared with, drawn by the build: with its
# data pack, and with no data at all.
mkdir -p "$root/root/empty"
in_root "$root" bash -c "cd /root/vexilor && ./build/vexilor --render-frame $frame_time --out /root/reference.png &&
  ./build/vexilor --data /root/empty --render-frame $frame_time --out /root/no-data.png" >"$work/reference.log" 2>&1 ||
  { tail -20 "$work/reference.log" >&2; fail "the build cannot render the reference frames"; }

say "apt-get install ./$(basename "$deb") on a second fresh root"
make_root install
target=$work/install
cp "$deb" "$target/root/"
in_root "$target" bash -c "cd /root && apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q ./$(basename "$deb")" \
  >"$work/install.log" 2>&1 || { tail -20 "$work/install.log" >&2; fail "the package does not install"; }
say "$(grep -E '^[0-9]+ upgraded, [0-9]+ newly installed' "$work/install.log")"
say "$(in_root "$target" vexilor --version)"
in_root "$target" bash -c "cd /root && vexilor --render-frame $frame_time --out /root/frame.png" >"$work/frame.log" 2>&1 ||
  { tail -20 "$work/frame.log" >&2; fail "the installed vexilor cannot render a frame"; }
if grep -E "$missing_data" "$work/frame.log"; then
  fail "the installed vexilor did not find its data in /usr/share/vexilor"
fi
"$checker" frame "$target/root/frame.png" "$root/root/reference.png" "$root/root/no-data.png" ||
  fail "the installed vexilor does not draw the show's frame at $frame_time s"

in_root "$target" bash -c "DEBIAN_FRONTEND=noninteractive apt-get purge -y -q vexilor" >"$work/purge.log" 2>&1 ||
  { tail -20 "$work/purge.log" >&2; fail "the package does not purge"; }
for left in usr/bin/vexilor usr/share/vexilor usr/share/doc/vexilor usr/share/man/man1/vexilor.1.gz; do
  [ ! -e "$target/$left" ] || fail "/$left is left after apt-get purge vexilor"
done

say "passed in $((SECONDS - started)) s"
