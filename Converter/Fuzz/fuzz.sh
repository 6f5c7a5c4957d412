#!/usr/bin/env bash
# Runs the readers' fuzz target over each reader's seeds in turn, a bounded time per reader,
# and fails when any run ends in a sanitizer report, a crash, a hang or running out of memory.
#
#   fuzz.sh [--seconds N] [--jobs N] [--work FOLDER] READER-FUZZ [IMPORT-CODE...]
#
# READER-FUZZ is the target of the native converter tree (build/fuzz/Converter/Fuzz/reader-fuzz);
# without codes every reader that "readers" lists is run, each from its seeds/<code>-<name>/. --seconds is
# the time per reader (3 by default, as CI runs it), --jobs how many readers run at once (2).
# What a run finds, and the inputs it added to the corpus, stay under --work (a folder of the
# build, by default the current one): <code>-<name>/corpus, and crash-*, timeout-*, oom-*.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
seconds=3
jobs=2
work=.
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --work) work="$2"; shift 2 ;;
    --) shift; break ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || { sed -n '2,12p' "$0" >&2; exit 2; }
fuzzer="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
shift
[ -x "$fuzzer" ] || { echo "fuzz.sh: no fuzz target at $fuzzer" >&2; exit 2; }
mkdir -p "$work"
work="$(cd "$work" && pwd)"

# The readers, "<code> <name>" a line; a reader's seeds are in seeds/<code>-<name>/.
folders=()
while read -r code name; do
  [ -z "$code" ] || [ "${code:0:1}" = "#" ] && continue
  if [ $# -eq 0 ] || printf '%s\n' "$@" | grep -qx "$code"; then
    folders+=("$code-$name")
  fi
done < "$here/readers"
[ ${#folders[@]} -gt 0 ] || { echo "fuzz.sh: no reader has the import codes $*" >&2; exit 2; }

# One reader: its own corpus folder (new inputs go there; the seeds stay as they are), the
# tree's fixtures that seeds/references names for its import code ("<code> <path from the top
# of the tree>" a line), and its findings beside them.
run_reader() {
  local folder="$1" code="${1%%-*}"
  local out="$work/$folder"
  rm -rf "$out"
  mkdir -p "$out/corpus"
  local refCode path
  while read -r refCode path; do
    [ "$refCode" = "$code" ] && [ -n "$path" ] && cp "$here/../../$path" "$out/corpus/"
  done < <(grep -v '^#' "$here/seeds/references" 2>/dev/null)
  local seeds=()
  [ -d "$here/seeds/$folder" ] && seeds=("$here/seeds/$folder")
  "$fuzzer" -import="$code" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -artifact_prefix="$out/" -print_final_stats=1 \
    "$out/corpus" "${seeds[@]}" >"$out/log.txt" 2>&1
  local status=$?
  local runs
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/log.txt" | grep -o '[0-9]*$')"
  if [ $status -eq 0 ]; then
    echo "ok   $folder: ${runs:-?} runs in ${seconds} s"
  else
    echo "FAIL $folder (exit $status): see $out/log.txt"
    grep -E 'ERROR: |runtime error:|SUMMARY:|Test unit written' "$out/log.txt" | head -8
  fi
  return $status
}

status=0
running=0
pids=()
names=()
for folder in "${folders[@]}"; do
  run_reader "$folder" &
  pids+=($!)
  names+=("$folder")
  running=$((running + 1))
  if [ $running -ge "$jobs" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
    running=$((running - 1))
  fi
done
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
[ $status -eq 0 ] && echo "every reader ran clean" || echo "SANITIZER OR FUZZ FAILURES"
exit $status
