#!/usr/bin/env bash
# Builds everything (native, Windows x86_64, and the i686 compile) and runs every test:
# the native tests directly, the Windows tests under wine64, all under one Xvfb.
# Exits non-zero on any failure. Safe to run again: existing build trees are reused.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

suite_install_packages
suite_build_all

XVFB_PID=""
WINEPREFIX="$SUITE_BUILD/win64/wineprefix"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
WINESERVER=/usr/lib/wine/wineserver
[ -x "$WINESERVER" ] || WINESERVER=wineserver

cleanup() {
  # Nothing may outlive the test command: a stray wineserver or Xvfb keeps CI's output open.
  "$WINESERVER" -k >/dev/null 2>&1 || true
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" >/dev/null 2>&1 || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
}
trap cleanup EXIT INT TERM

# One X server for every test that opens a window.
displayfile="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 1 100); do
  [ -s "$displayfile" ] && break
  sleep 0.1
done
[ -s "$displayfile" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$displayfile")"
rm -f "$displayfile"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  log "creating the Wine prefix"
  /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || true
  "$WINESERVER" -w
fi
# A server already running for this prefix (a test run by hand) serves as well.
"$WINESERVER" -p 2>/dev/null || true
# Start Wine's own service processes now, detached from every pipe: started by the first
# test instead, they would inherit CTest's output pipes and keep them open after the test.
setsid /usr/lib/wine/wine64 cmd.exe /c exit </dev/null >/dev/null 2>&1 || true

status=0
log "native tests"
ctest --test-dir "$SUITE_BUILD/native" --output-on-failure -j "$SUITE_JOBS" || status=1
log "Windows tests (wine64)"
ctest --test-dir "$SUITE_BUILD/win64" --output-on-failure -j "$SUITE_JOBS" || status=1

[ $status -eq 0 ] && log "all tests passed" || log "TESTS FAILED"
exit $status
