# Shared by the README's two commands: package set-up, the three build trees, the X display and
# the Wine prefix. Sourced, not run.

SUITE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SUITE_BUILD="${SUITE_BUILD:-$SUITE_ROOT/build}"
SUITE_JOBS="${SUITE_JOBS:-$(nproc 2>/dev/null || echo 2)}"

SUITE_PACKAGES=(
  cmake ninja-build ccache
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  wine64 wine xvfb xauth libgl1-mesa-dri
  googletest libwxgtk3.2-dev netpbm lua5.4
  # An independent reader and writer of the published movie container, for the movie layer's tests.
  ffmpeg
  # Independent peers of the published model formats: sample models, a reader, a converter,
  # and a DXF library that writes the DXF fixtures and reads our DXF files back.
  assimp-testmodels assimp-utils openscenegraph python3-ezdxf
  # The independent reader as a library, for the benchmark that times its import in-process.
  libassimp-dev
  # Ravlex's compiler bundle builds compiled expressions with the machine's compiler.
  g++
  # The farm's fault tests find and freeze their slave's processes by their program's path.
  procps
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

# The cmake options of each tree. Both commands configure a tree alike, so that each reuses
# what the other built.
suite_tree_options() {
  case "$1" in
    native) ;;
    win64) printf '%s\n' -DCMAKE_TOOLCHAIN_FILE="$SUITE_ROOT/cmake/mingw-x86_64.cmake" \
             -DSUITE_NATIVE_BUILD="$SUITE_BUILD/native" ;;
    # The i686 tree is compiled only (this machine cannot run 32-bit code): its libraries,
    # programs and benchmarks, not the test programs that could not run anyway.
    win32) printf '%s\n' -DCMAKE_TOOLCHAIN_FILE="$SUITE_ROOT/cmake/mingw-i686.cmake" \
             -DSUITE_NATIVE_BUILD="$SUITE_BUILD/native" -DSUITE_BUILD_TESTS=OFF ;;
    *) echo "unknown build tree: $1" >&2; return 1 ;;
  esac
}

# suite_build TREE [TARGET...]: configures one tree and builds the targets named, or all of it.
suite_build() {
  local name="$1"; shift
  local dir="$SUITE_BUILD/$name"
  local launcher=() options=()
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # The test programs include a precompiled header, which ccache caches only with these.
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
  mapfile -t options < <(suite_tree_options "$name")
  log "configuring $name"
  cmake -S "$SUITE_ROOT" -B "$dir" -G Ninja "${launcher[@]}" "${options[@]}" >/dev/null
  if [ $# -eq 0 ]; then
    log "building $name"
    cmake --build "$dir" -j "$SUITE_JOBS"
  else
    log "building $name: $*"
    cmake --build "$dir" -j "$SUITE_JOBS" --target "$@"
  fi
}

suite_build_all() {
  suite_build native
  # The Windows trees take their build tools (the resource compiler) from the native tree.
  suite_build win64
  suite_build win32
}

# What suite_start_display and suite_start_wine started, stopped by suite_stop_services.
SUITE_XVFB_PID=""
SUITE_WINESERVER=""

# Starts an Xvfb of its own and exports its DISPLAY.
suite_start_display() {
  local displayfile
  mkdir -p "$SUITE_BUILD"
  displayfile="$(mktemp "$SUITE_BUILD/.display.XXXXXX")"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
  SUITE_XVFB_PID=$!
  local _
  for _ in $(seq 1 100); do
    [ -s "$displayfile" ] && break
    sleep 0.1
  done
  if [ ! -s "$displayfile" ]; then
    rm -f "$displayfile"
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$(head -n1 "$displayfile")"
  rm -f "$displayfile"
}

# suite_start_wine PREFIX: makes the prefix on first use and keeps a wineserver for it running,
# so that each Windows process starts in a fraction of a second.
suite_start_wine() {
  export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  SUITE_WINESERVER=/usr/lib/wine/wineserver
  [ -x "$SUITE_WINESERVER" ] || SUITE_WINESERVER=wineserver
  mkdir -p "$WINEPREFIX"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    log "creating the Wine prefix"
    /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || true
    "$SUITE_WINESERVER" -w
  fi
  # A program that crashes prints its backtrace and ends: Wine's crash dialog would wait for a
  # click under the X server until the test's time-out.
  if ! grep -q '"ShowCrashDialog"=dword:00000000' "$WINEPREFIX/user.reg" 2>/dev/null; then
    /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
      >/dev/null 2>&1 || true
  fi
  # A server already running for this prefix (a test run by hand) serves as well.
  "$SUITE_WINESERVER" -p 2>/dev/null || true
  # Start Wine's own service processes now, detached from every pipe: started by the first
  # program instead, they would inherit its output pipes and keep them open after it ends.
  setsid /usr/lib/wine/wine64 cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
}

# suite_keep_wine_desktop PROGRAM: runs the tree's DesktopKeeper.exe, detached from every pipe,
# so that Wine's desktop process is not started by (and does not hold the output of) a test or
# program that happens to be the first to open a window. The wineserver's stop ends it.
suite_keep_wine_desktop() {
  [ -f "$1" ] || return 0
  setsid /usr/lib/wine/wine64 "$1" </dev/null >/dev/null 2>&1 &
}

# Nothing may outlive the commands: a stray wineserver or Xvfb keeps CI's output open.
suite_stop_services() {
  if [ -n "$SUITE_WINESERVER" ]; then
    "$SUITE_WINESERVER" -k >/dev/null 2>&1 || true
  fi
  if [ -n "$SUITE_XVFB_PID" ]; then
    kill "$SUITE_XVFB_PID" >/dev/null 2>&1 || true
    wait "$SUITE_XVFB_PID" 2>/dev/null || true
  fi
}
