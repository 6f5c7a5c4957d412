#!/usr/bin/env bash
# The system's main job.
#
#   bash scripts/run.sh                     shows each deliverable that exists, in turn
#   bash scripts/run.sh NAME [ARGUMENTS]    runs one: carrowind, farm or ravlex
#
# Builds only the targets of what it starts (no test programs, no benchmarks), in the build
# trees that the test command uses too, and says what it built and how long that took.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

SUITE_PROGRAMS=(carrowind farm ravlex)

declare -A PROGRAM_TITLE=(
  [carrowind]="Carrowind, the model converter"
  [farm]="Drovemark and Drovemark Slave, the render farm"
  [ravlex]="Ravlex, the expression plug-in"
)

# What each deliverable needs built, as "TREE:TARGET" words; empty while it is not built yet.
# The issue that brings a program to life fills its entry and its start_NAME function.
declare -A PROGRAM_TARGETS=(
  [carrowind]=""
  [farm]="win64:DrovemarkSlave win64:farm-master win64:farm-shot win64:DesktopKeeper"
  [ravlex]="native:Ravlex native:ravlex-host native:RavlexCompilerBundle"
)

# Ravlex: the stand-in host runs the plug-in on a scene (the tree's demo unless --scene names
# another) and prints what the plug-in wrote per frame. Further arguments go to the host
# (--editor opens the plug-in's editor first).
start_ravlex() {
  local show=0
  if [ "${1:-}" = "--show" ]; then
    show=1
    shift
  fi
  local tree="$SUITE_BUILD/native" work="$SUITE_BUILD/ravlex-run"
  mkdir -p "$work/preferences" "$work/temporary"
  local host=(
    "$tree/StandIns/Host/ravlex-host"
    --plugin "$tree/Programs/Ravlex/Ravlex.so"
    --home "$tree/StandIns/Host/home"
    --preferences "$work/preferences"
    --temporary "$work/temporary"
    --scene "$SUITE_ROOT/StandIns/Host/scenes/demo.scene"
    --frames 1-10
  )
  if [ "$show" -eq 1 ]; then
    "${host[@]}" >"$work/demo.txt" 2>"$work/demo.log"
    head -n 3 "$work/demo.txt"
    echo "The host ran Ravlex on StandIns/Host/scenes/demo.scene for frames 1-10; the plug-in's"
    echo "writes are in $work/demo.txt, its diagnostics in $work/demo.log. The compiler bundle"
    echo "is in $tree/StandIns/Host/home/RVcompiler.app; only the editor's Compile command builds"
    echo "an expression with it. The editor opens on the demo with: bash scripts/run.sh ravlex --editor"
    return 0
  fi
  "${host[@]}" "$@"
}

# Drovemark Slave: the slave program and the stand-in renderer in a folder of their own
# (build/farm-run/slave), serving 127.0.0.1 on a free port under an X server and the build's
# Wine prefix of their own. The scripted master renders one generated frame through it; the
# frame comes back as an image file and a PNG, the slave's window is kept as a PNG, and the
# slave is closed. Further arguments go to the master (--frame N, --size WIDTHxHEIGHT, ...).
start_farm() {
  local show=0
  if [ "${1:-}" = "--show" ]; then
    show=1
    shift
  fi
  local tree="$SUITE_BUILD/win64" work="$SUITE_BUILD/farm-run"
  local slave="$work/slave" out="$work/out"
  rm -rf "$work"
  mkdir -p "$slave/Preferences" "$out"
  cp "$tree/Programs/DrovemarkSlave/DrovemarkSlave.exe" "$tree/Programs/DrovemarkSlave/DrovemarkSlave.rsrc" \
     "$tree/Programs/DrovemarkSlave/Pixlor.exe" "$slave/"
  local port
  port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
  # The slave's preferences: a version word, then the port, big-endian.
  printf "\\x00\\x00\\x00\\x01\\x$(printf %02x $((port >> 8)))\\x$(printf %02x $((port & 255)))" \
    >"$slave/Preferences/DrovemarkSlavePrefs"

  # Everything started here ends with the function: the X server, the Wine server and with
  # it every Wine process.
  trap 'suite_stop_services; trap - RETURN' RETURN
  trap 'suite_stop_services' EXIT INT TERM
  suite_start_display
  suite_start_wine "$tree/wineprefix"
  suite_keep_wine_desktop "$tree/tests/DesktopKeeper.exe"
  local wine=/usr/lib/wine/wine64
  (cd "$slave" && exec "$wine" "$slave/DrovemarkSlave.exe" >"$work/slave.log" 2>&1) &
  local slavePid=$!
  local waited=0
  until (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do
    sleep 0.2
    waited=$((waited + 1))
    if [ "$waited" -ge 100 ]; then
      echo "Drovemark Slave did not start listening on port $port (see $work/slave.log)." >&2
      return 1
    fi
  done

  local status=0
  "$wine" "$tree/StandIns/Master/farm-master.exe" --slave "127.0.0.1:$port" --out "Z:${out//\//\\}" \
    --frame 1 --size 320x240 --job Demo --ppm "Z:${out//\//\\}\\frame.ppm" "$@" \
    >"$work/master.txt" 2>&1 || status=$?
  "$wine" "$tree/StandIns/Master/farm-shot.exe" --title "Halvorn Drovemark Slave" \
    --ppm "Z:${work//\//\\}\\slave-window.ppm" --close >>"$work/master.txt" 2>&1 || true
  # Closed by the camera; the Wine server's stop ends it should it not have.
  for waited in $(seq 1 50); do
    kill -0 "$slavePid" 2>/dev/null || break
    sleep 0.2
  done
  [ -f "$out/frame.ppm" ] && pnmtopng "$out/frame.ppm" >"$out/frame.png" 2>/dev/null
  [ -f "$work/slave-window.ppm" ] && pnmtopng "$work/slave-window.ppm" >"$work/slave-window.png" 2>/dev/null
  if [ "$show" -eq 1 ] && [ "$status" -eq 0 ]; then
    tail -n 2 "$work/master.txt"
  else
    cat "$work/master.txt"
  fi
  if [ "$status" -ne 0 ]; then
    echo "The frame did not come back (the master's words are above; the slave's in $work/slave.log)." >&2
    return "$status"
  fi
  if [ "$show" -eq 1 ]; then
    echo "Drovemark Slave served 127.0.0.1:$port from $slave with the stand-in renderer beside it;"
    echo "the scripted master rendered one generated frame through it (the render farm's master"
    echo "itself is not here yet)."
  fi
  echo "The returned frame: $(ls "$out"/Frame*.img | head -n 1), as a PNG: $out/frame.png"
  [ -f "$work/slave-window.png" ] && echo "The slave's window: $work/slave-window.png"
  return 0
}

usage() {
  echo "usage: bash scripts/run.sh [carrowind|farm|ravlex] [arguments]" >&2
}

program_exists() {
  [ -n "${PROGRAM_TARGETS[$1]}" ] && declare -F "start_$1" >/dev/null
}

# Builds what the named programs need, tree by tree (the native tree first: the Windows trees
# take their resource compiler from it), and says how long it took.
build_programs() {
  suite_install_packages
  local started=$SECONDS tree word targets built=()
  for tree in native win64; do
    targets=()
    for name in "$@"; do
      for word in ${PROGRAM_TARGETS[$name]}; do
        [ "${word%%:*}" = "$tree" ] && targets+=("${word#*:}")
      done
    done
    if [ "$tree" = win64 ] && [ ${#targets[@]} -gt 0 ]; then
      suite_build native rsrcc
    fi
    [ ${#targets[@]} -eq 0 ] && continue
    suite_build "$tree" "${targets[@]}"
    built+=("$tree: ${targets[*]}")
  done
  [ ${#built[@]} -eq 0 ] && return 0
  local joined
  joined="$(printf '%s; ' "${built[@]}")"
  printf 'Built %s in %d s.\n' "${joined%; }" $((SECONDS - started))
}

run_one() {
  local name="$1"; shift
  if [ -z "${PROGRAM_TITLE[$name]+set}" ]; then
    echo "There is no program called \"$name\"." >&2
    usage
    return 2
  fi
  if ! program_exists "$name"; then
    echo "${PROGRAM_TITLE[$name]}: not built yet; this version of the suite does not have it."
    return 1
  fi
  build_programs "$name"
  "start_$name" "$@"
}

show_all() {
  local name present=()
  for name in "${SUITE_PROGRAMS[@]}"; do
    if program_exists "$name"; then
      present+=("$name")
    else
      echo "${PROGRAM_TITLE[$name]}: not built yet; this version of the suite does not have it."
    fi
  done
  if [ ${#present[@]} -eq 0 ]; then
    echo "No program of the suite exists yet: there is nothing to build or start."
    echo "The libraries and their tests are built and run by: bash scripts/test.sh"
    return 0
  fi
  build_programs "${present[@]}"
  for name in "${present[@]}"; do
    echo "== ${PROGRAM_TITLE[$name]}"
    "start_$name" --show
  done
}

if [ $# -gt 0 ]; then
  case "$1" in
    -h|--help) usage; exit 0 ;;
  esac
  run_one "$@"
else
  show_all
fi
