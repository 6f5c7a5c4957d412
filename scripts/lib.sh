# Shared by the README's two commands: package set-up and the three build trees.
# Sourced, not run.

SUITE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SUITE_BUILD="${SUITE_BUILD:-$SUITE_ROOT/build}"
SUITE_JOBS="${SUITE_JOBS:-$(nproc 2>/dev/null || echo 2)}"

SUITE_PACKAGES=(
  cmake ninja-build ccache
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  wine64 wine xvfb xauth libgl1-mesa-dri
  googletest libwxgtk3.2-dev netpbm lua5.4
)

log() { printf '== %s\n' "$*" >&2; }

# Installs with apt-get whatever of the package list is missing.
suite_install_packages() {
  local missing=() p
  for p in "${SUITE_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# suite_build NAME [cmake options...]: configures (once) and builds one tree.
suite_build() {
  local name="$1"; shift
  local dir="$SUITE_BUILD/$name"
  local launcher=()
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  log "configuring $name"
  cmake -S "$SUITE_ROOT" -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
  log "building $name"
  cmake --build "$dir" -j "$SUITE_JOBS"
}

suite_build_all() {
  suite_build native
  # The Windows trees take their build tools (the resource compiler) from the native tree.
  suite_build win64 -DCMAKE_TOOLCHAIN_FILE="$SUITE_ROOT/cmake/mingw-x86_64.cmake" \
    -DSUITE_NATIVE_BUILD="$SUITE_BUILD/native"
  suite_build win32 -DCMAKE_TOOLCHAIN_FILE="$SUITE_ROOT/cmake/mingw-i686.cmake" \
    -DSUITE_NATIVE_BUILD="$SUITE_BUILD/native"
}
