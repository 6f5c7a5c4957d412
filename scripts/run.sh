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
  [carrowind]="win64:Carrowind win64:carrowind-driver win64:DesktopKeeper"
  [farm]="win64:DrovemarkSlave win64:Drovemark win64:farm-jobs win64:farm-driver win64:farm-frames win64:DesktopKeeper"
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
  # The manual's pages, where the plug-in looks for them under this host: the documents
  # folder in the temporary folder.
  ln -sfn "$tree/StandIns/Host/HV Docs" "$work/temporary/HV Docs"
  # Without a keyboard to stop a runaway expression, an evaluation ends after 10 s as with
  # Shift+Escape; with the editor the user has one (and the host does not time the editor).
  local limit=(--time-limit 10) a
  for a in "$@"; do
    case "$a" in --editor|--time-limit) limit=() ;; esac
  done
  local host=(
    "$tree/StandIns/Host/ravlex-host"
    --plugin "$tree/Programs/Ravlex/Ravlex.so"
    --home "$tree/StandIns/Host/home"
    --preferences "$work/preferences"
    --temporary "$work/temporary"
    --scene "$SUITE_ROOT/StandIns/Host/scenes/demo.scene"
    --frames 1-10
    "${limit[@]}"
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

# Carrowind: the model converter under Wine, with a model on its command line (the tree's own
# sample house unless one is named). With a display (DISPLAY set, no --show) it opens there and
# the user works it: the about box, "Import Model settings", the export dialog with the preview
# and the save dialog. Without one (and for the tour) it runs under an X server of its own and
# the driver of the flow tests works the windows as a user would: it closes the about box,
# accepts the import settings, picks Wavefront in the export dialog and saves the model into
# build/out/; the output's path and polygon count and the export dialog's screenshot are
# printed, Carrowind is quit and everything started here ends with it.
start_carrowind() {
  local show=0
  if [ "${1:-}" = "--show" ]; then
    show=1
    shift
  fi
  local model="${1:-$SUITE_ROOT/Programs/Carrowind/Samples/house.obj}"
  if [ ! -f "$model" ]; then
    echo "There is no model file \"$model\"." >&2
    return 2
  fi
  model="$(realpath "$model")"
  local tree="$SUITE_BUILD/win64" work="$SUITE_BUILD/carrowind-run" out="$SUITE_BUILD/out"
  rm -rf "$work"
  mkdir -p "$work" "$out"
  cp "$tree/Programs/Carrowind/Carrowind.exe" "$tree/Programs/Carrowind/Carrowind.rsrc" "$work/"
  local wine=/usr/lib/wine/wine64
  winpath() { local p="${1//\//\\}"; echo "Z:$p"; }

  trap 'suite_stop_services; trap - RETURN' RETURN
  trap 'suite_stop_services' EXIT INT TERM
  if [ -n "${DISPLAY:-}" ] && [ "$show" -eq 0 ]; then
    suite_start_wine "$tree/wineprefix"
    echo "Carrowind opens on $DISPLAY with $model; its settings are kept in $work/Preferences."
    (cd "$work" && "$wine" Carrowind.exe "$(winpath "$model")") || true
    return 0
  fi

  unset DISPLAY
  suite_start_display
  suite_start_wine "$tree/wineprefix"
  suite_keep_wine_desktop "$tree/tests/DesktopKeeper.exe"
  local driver="$tree/tests/carrowind-driver.exe"
  local layouts
  layouts="$(winpath "$SUITE_ROOT/Resources/Carrowind")"
  local name output shot
  name="$(basename "$model")"
  output="$out/${name%.*}.obj"
  shot="$out/export-dialog"
  rm -f "$output" "$shot.png"
  (cd "$work" && exec "$wine" Carrowind.exe "$(winpath "$model")" >"$work/carrowind.log" 2>&1) &
  local pid=$!
  # Item 2 (the suite's own format) is offered; the pop-up opens with it under the mouse and
  # Wavefront (item 9) lies seven rows below.
  local status=0
  "$wine" "$driver" --frame 60 \
    --window "About Carrowind 5.5.4" 30 --key a \
    --window "Import Model settings" 30 --control "$layouts\\ImportSettings.wintdef" 41 \
    --window "Export Model settings" 60 --drag 150 17 0 87 --sleep 500 \
    --shot "$(winpath "$shot.png")" \
    --control "$layouts\\ExportSettings.wintdef" 44 \
    --save "$(winpath "$output")" 30 \
    --window "Import Model settings" 30 --control "$layouts\\ImportSettings.wintdef" 40 \
    --gone 10 --quit >"$work/driver.txt" 2>&1 || status=$?
  local waited
  for waited in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  if [ "$status" -ne 0 ] || [ ! -f "$output" ]; then
    cat "$work/driver.txt" >&2
    echo "Carrowind did not export the model (its words are in $work/carrowind.log)." >&2
    return 1
  fi
  if [ "$show" -eq 1 ]; then
    echo "Carrowind converted $model as a user would: the about box, \"Import Model settings\","
    echo "the export dialog (Wavefront chosen) and the save dialog, then quit."
  fi
  echo "The model as Wavefront OBJ: $output ($(grep -c '^f ' "$output") polygons)"
  [ -f "$shot.png" ] && echo "The export dialog: $shot.png"
  return 0
}

# The render farm on this machine: Drovemark Slave and Drovemark, each in a folder of its own
# (build/farm-run/slave and build/farm-run/master, each with its program, resource file, the
# stand-in renderer and its preferences), under an X server and the build's Wine prefix of their
# own. A job generator writes a 3-frame image job and a 3-frame movie job for the master; the
# master's preferences list the slave (127.0.0.1 on a free port) besides its own machine. Go is
# pressed in the master's window as a user would; once both jobs are stitched, both programs
# are quit. It prints which slave rendered which frame and where the image (and PNGs of its
# frames), the movie and the screenshots taken during the render lie.
start_farm() {
  local show=0
  if [ "${1:-}" = "--show" ]; then
    show=1
    shift
  fi
  local tree="$SUITE_BUILD/win64" work="$SUITE_BUILD/farm-run"
  local slave="$work/slave" master="$work/master" out="$work/out"
  rm -rf "$work"
  mkdir -p "$slave/Preferences" "$master/Preferences" "$out"
  cp "$tree/Programs/DrovemarkSlave/DrovemarkSlave.exe" "$tree/Programs/DrovemarkSlave/DrovemarkSlave.rsrc" \
     "$tree/Programs/DrovemarkSlave/Pixlor.exe" "$slave/"
  cp "$tree/Programs/Drovemark/Drovemark.exe" "$tree/Programs/Drovemark/Drovemark.rsrc" \
     "$tree/Programs/DrovemarkSlave/Pixlor.exe" "$tree/StandIns/Master/farm-jobs.exe" "$master/"
  # Two free ports: the slave serves the first; the second only names the master's own
  # renderer's block, which must differ from the slave's.
  local port masterPort
  read -r port masterPort < <(python3 -c 'import socket
a = socket.socket(); a.bind(("127.0.0.1", 0)); b = socket.socket(); b.bind(("127.0.0.1", 0))
print(a.getsockname()[1], b.getsockname()[1])')
  # A slave's preferences: a version word, then the port, big-endian.
  slave_prefs() {
    printf "\\x00\\x00\\x00\\x01\\x$(printf %02x $(($1 >> 8)))\\x$(printf %02x $(($1 & 255)))"
  }
  slave_prefs "$port" >"$slave/Preferences/DrovemarkSlavePrefs"
  slave_prefs "$masterPort" >"$master/Preferences/DrovemarkSlavePrefs"
  # The master's: version 2, its own machine enabled, one slave by name, enabled.
  local name="127.0.0.1:$port"
  printf "\\x00\\x00\\x00\\x02\\x01\\x00\\x01\\x00\\x$(printf %02x ${#name})%s\\x01" "$name" \
    >"$master/Preferences/DrovemarkPrefs"

  # Everything started here ends with the function: the X server, the Wine server and with
  # it every Wine process.
  trap 'suite_stop_services; trap - RETURN' RETURN
  trap 'suite_stop_services' EXIT INT TERM
  suite_start_display
  suite_start_wine "$tree/wineprefix"
  suite_keep_wine_desktop "$tree/tests/DesktopKeeper.exe"
  local wine=/usr/lib/wine/wine64 winOut="Z:${out//\//\\}" winWork="Z:${work//\//\\}"
  local driver="$tree/StandIns/Master/farm-driver.exe"

  (cd "$master" &&
    "$wine" farm-jobs.exe --name Shot --frames 3 --size 64x48 --output "$winOut\\shot.img" &&
    "$wine" farm-jobs.exe --name Clip --kind movie --frames 3 --size 64x48 --rate 10 \
      --output "$winOut\\clip.mov") >"$work/jobs.txt" 2>&1 || {
    cat "$work/jobs.txt" >&2
    echo "The jobs could not be written." >&2
    return 1
  }

  (cd "$slave" && exec "$wine" DrovemarkSlave.exe >"$work/slave.log" 2>&1) &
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
  (cd "$master" && exec "$wine" Drovemark.exe >"$work/master.log" 2>&1) &
  local masterPid=$!

  # Go, as a user presses it; the windows as they look while the frames are rendered.
  local status=0
  "$wine" "$driver" --window "Halvorn Drovemark" 30 --click 65 41 --sleep 1500 \
    --shot "$winWork\\master-window.ppm" >"$work/driver.txt" 2>&1 || status=$?
  "$wine" "$driver" --window "Halvorn Drovemark Slave" 5 --shot "$winWork\\slave-window.ppm" \
    >>"$work/driver.txt" 2>&1 || true
  if [ "$status" -ne 0 ]; then
    cat "$work/driver.txt" >&2
    echo "Go could not be pressed in Drovemark's window (see $work/master.log)." >&2
    return 1
  fi
  # A job's folder goes once its frames are stitched.
  local stitched=0
  for waited in $(seq 1 600); do
    if [ -z "$(find "$master/Drovemark Jobs" -mindepth 1 -maxdepth 1 -type d 2>/dev/null)" ]; then
      stitched=1
      break
    fi
    sleep 0.2
  done

  "$wine" "$driver" --window "Halvorn Drovemark" 5 --close >>"$work/driver.txt" 2>&1 || true
  "$wine" "$driver" --window "Halvorn Drovemark Slave" 5 --close >>"$work/driver.txt" 2>&1 || true
  # Closed through their windows; the Wine server's stop ends them should they not have.
  for waited in $(seq 1 100); do
    kill -0 "$masterPid" 2>/dev/null || kill -0 "$slavePid" 2>/dev/null || break
    sleep 0.2
  done

  local png
  for png in master-window slave-window; do
    [ -f "$work/$png.ppm" ] && pnmtopng "$work/$png.ppm" >"$work/$png.png" 2>/dev/null
  done
  if [ "$stitched" -ne 1 ]; then
    tail -n 20 "$work/master.log" >&2
    echo "The jobs were not stitched within two minutes (Drovemark's words are in $work/master.log)." >&2
    return 1
  fi
  if [ "$show" -eq 1 ]; then
    echo "Drovemark rendered two jobs of 3 frames on its own machine (\"local\") and on Drovemark"
    echo "Slave at $name, each with the stand-in renderer beside it, and stitched them:"
  fi
  grep -E "finished rendering frame" "$work/master.log" | sed 's/\r$//' || true
  "$wine" "$tree/StandIns/Master/farm-frames.exe" "$winOut\\shot.img" "$winOut\\shot-frame" \
    >"$work/frames.txt" 2>&1 || true
  for png in "$out"/shot-frame*.ppm; do
    [ -f "$png" ] && pnmtopng "$png" >"${png%.ppm}.png" 2>/dev/null && rm -f "$png"
  done
  echo "The image job: $out/shot.img; its frames as PNGs: $(ls "$out"/shot-frame*.png 2>/dev/null | tr '\n' ' ')"
  local probe
  probe="$(ffprobe -v error -count_frames -select_streams v:0 \
    -show_entries stream=nb_read_frames,r_frame_rate -of default=noprint_wrappers=1 "$out/clip.mov" \
    2>/dev/null | tr '\n' ' ')"
  echo "The movie job: $out/clip.mov (${probe:-ffprobe could not read it})"
  [ -f "$work/master-window.png" ] && echo "Drovemark's window during the render: $work/master-window.png"
  [ -f "$work/slave-window.png" ] && echo "Drovemark Slave's window during the render: $work/slave-window.png"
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
