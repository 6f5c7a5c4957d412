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
  [farm]=""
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
