# Sourced by run.sh and test.sh: installs the Debian packages that are missing.
VEXILOR_BUILD_PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libimgui-dev libmpg123-dev libmp3lame-dev libstb-dev
  libgl-dev libegl-dev libglu1-mesa-dev libgl1-mesa-dri libegl-mesa0
  fonts-dejavu-core
)
VEXILOR_TEST_PACKAGES=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev libx11-dev
  xvfb xauth xdotool x11-utils ffmpeg clang libclang-rt-14-dev
)

# The Windows cross build (build-windows.sh) and its checks under Wine.
VEXILOR_WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64 dpkg-dev zip unzip
)
VEXILOR_WINE_PACKAGES=(
  wine64 xvfb xauth
)

vexilor_install_missing() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
