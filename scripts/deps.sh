# Sourced by run.sh and test.sh: installs the Debian packages that are missing.
# The build's: compilers, libraries, the fonts the data pack is lettered with,
# and file, which cpack -G DEB uses to find the binaries to strip and scan.
VEXILOR_BUILD_PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libimgui-dev libmpg123-dev libmp3lame-dev libstb-dev
  libgl-dev libegl-dev libglu1-mesa-dev libgl1-mesa-dri libegl-mesa0
  fonts-dejavu-core fonts-dejavu-extra
  file
)
VEXILOR_TEST_PACKAGES=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev libx11-dev
  xvfb xauth xdotool x11-utils ffmpeg clang libclang-rt-14-dev clang-format
  libgles-dev
)

# The fresh-machine stage of ./test.sh (scripts/test-fresh.sh): a Debian root
# made with debootstrap, and Debian's checker of the package it builds.
VEXILOR_FRESH_PACKAGES=(
  debootstrap lintian
)

# The Windows cross build (build-windows.sh) and its checks under Wine.
VEXILOR_WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64 dpkg-dev zip unzip
)
VEXILOR_WINE_PACKAGES=(
  wine64 xvfb xauth
)

# The web build (build-web.sh): Debian's Emscripten, and the tools to unpack
# the Debian sources of SDL2, libmpg123 and Dear ImGui it builds for the page.
VEXILOR_WEB_PACKAGES=(
  emscripten dpkg-dev
)

# The web stage's checks (scripts/test-web.sh): the page in Debian's headless
# Chromium, driven from Python's standard library.
VEXILOR_WEB_TEST_PACKAGES=(
  chromium python3
)

# Installs the packages of "$@" that are missing, saying how many packages
# that takes with their dependencies and how far apt has got; apt's own
# output goes to a log, shown only when it fails. Without root it goes
# through sudo; without sudo either, it says what to run as root.
vexilor_install_missing() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "Missing Debian packages; as root, run: apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
      return 1
    fi
    sudo=(sudo)
  fi
  echo "Installing ${#missing[@]} missing Debian packages: ${missing[*]}"
  local log
  log=$(mktemp "${TMPDIR:-/tmp}/vexilor-apt-XXXXXX.log")
  if ! "${sudo[@]}" apt-get update -q >"$log" 2>&1; then
    tail -20 "$log" >&2
    echo "apt-get update failed (its output: $log)" >&2
    return 1
  fi
  local count
  count=$(apt-get install -s --no-install-recommends "${missing[@]}" 2>/dev/null | grep -c '^Inst ' || true)
  echo "  with their dependencies: $count packages to download and install"
  # apt's status lines (APT::Status-Fd) become a line every 10 %; the rest goes to the log.
  # The status lines have a descriptor of their own: maintainer scripts write
  # to standard output, and with the status on it some of them fail ("echo:
  # I/O error"). The descriptor is opened after sudo, which closes inherited ones.
  local status=0
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive sh -c 'log=$1; shift; exec "$@" 3>&1 >>"$log" 2>&1' \
    sh "$log" apt-get install -y -q --no-install-recommends \
    -o APT::Status-Fd=3 -o Dpkg::Use-Pty=0 "${missing[@]}" |
    awk -F: -v logfile="$log" '
      /^(dlstatus|pmstatus):/ {
        step = int($3 / 10) * 10
        if (step > last[$1]) {
          last[$1] = step
          printf "  %s %d %%\n", ($1 == "dlstatus" ? "downloaded" : "installed"), step
          fflush()
        }
        next
      }
      { print >> logfile }' || status=$?
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  if [ "$status" -ne 0 ]; then
    tail -20 "$log" >&2
    echo "apt-get install failed (its output: $log)" >&2
    return 1
  fi
  rm -f "$log"
  echo "  installed"
}

# Runs `cmake --build ARGUMENTS...`, showing its progress as one line every
# 10 % of CMake's own count, with every warning and error; the whole output
# goes to LOG. Non-zero when the build fails (the log's last lines then shown).
#   vexilor_cmake_build_with_progress LOG [cmake --build arguments...]
vexilor_cmake_build_with_progress() {
  local log=$1
  shift
  local status=0
  cmake --build "$@" 2>&1 | tee "$log" |
    awk '
      /^\[ *[0-9]+%\]/ {
        step = int(substr($0, 2) / 10) * 10
        if (step > last) { last = step; printf "  %d %%\n", step; fflush() }
      }
      /error|warning:|FAILED/ { print; fflush() }' || status=$?
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  [ "$status" -eq 0 ] || tail -40 "$log"
  return "$status"
}

# Builds a CMake preset with its progress shown as above.
#   vexilor_build_with_progress PRESET LOG [cmake --build arguments...]
vexilor_build_with_progress() {
  local preset=$1 log=$2
  shift 2
  echo "Building the $preset build (its log: $log)"
  if ! vexilor_cmake_build_with_progress "$log" --preset "$preset" "$@"; then
    echo "the $preset build failed; its log: $log"
    return 1
  fi
}
