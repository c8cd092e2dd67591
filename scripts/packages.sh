# Debian 12 packages the project needs, and a function that installs the
# missing ones. Sourced by run.sh and test.sh.

QVX_BUILD_PACKAGES=(
  # g++ brings the runtimes of test.sh's sanitizers (ASan, UBSan, TSan)
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libavformat-dev libavcodec-dev libavfilter-dev libswscale-dev libswresample-dev libavutil-dev
  libsdl2-dev libopencore-amrnb-dev libsimpleini-dev
  # the sleep lock of quorvinxvid-convert, which links no Qt
  libdbus-1-dev
  # quorvinxvid-convert's command line (header-only)
  libcli11-dev
  # the seccomp filter of the worker, the probe and the player's decoding
  # (the package's dependency on libseccomp2 comes from dpkg-shlibdeps)
  libseccomp-dev
  # cpack -G DEB: dpkg-shlibdeps names the packages of the libraries
  dpkg-dev file
)
QVX_RUN_PACKAGES=(
  fonts-wqy-microhei qt6-translations-l10n
  # opening a folder where the desktop's file manager is not on the session bus
  xdg-utils
)
QVX_TEST_PACKAGES=(
  googletest libgtest-dev libgmock-dev nlohmann-json3-dev
  ffmpeg
  locales
  # the desktop entry's checks: its validator and the MIME types of files
  desktop-file-utils shared-mime-info
  # the converter's manual page rendered by man; its recipe with GNU parallel
  man-db groff-base parallel
  # private D-Bus buses for the desktop session's tests; the AppStream validator
  dbus-daemon appstream
)
# scripts/fuzz.sh: clang with its libFuzzer and sanitizer runtimes, and the
# symbolizer that names the functions of a crash's stack
QVX_FUZZ_PACKAGES=(
  clang libclang-rt-14-dev llvm
)
# scripts/format.sh
QVX_FORMAT_PACKAGES=(
  clang-format
)

qvx_install_missing() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
