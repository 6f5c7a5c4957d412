#!/usr/bin/env bash
# Builds everything (native, the native converter under the sanitizers, Windows x86_64, and
# the i686 compile) and runs every test: the native tests directly, the Windows tests under
# wine64, all under one Xvfb.
# Exits non-zero on any failure. Safe to run again: existing build trees are reused.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

suite_install_packages
suite_build_all

trap suite_stop_services EXIT INT TERM
# One X server of its own for every test that opens a window, whatever DISPLAY says.
suite_start_display
suite_start_wine "$SUITE_BUILD/win64/wineprefix"
suite_keep_wine_desktop "$SUITE_BUILD/win64/tests/DesktopKeeper.exe"

status=0
log "native tests"
ctest --test-dir "$SUITE_BUILD/native" --output-on-failure -j "$SUITE_JOBS" || status=1
# The converter under the sanitizers: the readers' bounded fuzz run under ASan and UBSan (a
# few seconds per reader, two at a time), its tests under UBSan, the native house dump in both.
log "converter under ASan and UBSan: the readers' fuzz run"
ctest --test-dir "$SUITE_BUILD/fuzz" --output-on-failure -j "$SUITE_JOBS" || status=1
log "converter tests under UBSan"
ctest --test-dir "$SUITE_BUILD/ubsan" --output-on-failure -j "$SUITE_JOBS" || status=1
log "Windows tests (wine64)"
ctest --test-dir "$SUITE_BUILD/win64" --output-on-failure -j "$SUITE_JOBS" || status=1

[ $status -eq 0 ] && log "all tests passed" || log "TESTS FAILED"
exit $status
