#!/usr/bin/env bash
# Runs a Windows program under wine64 with the build tree's own prefix. The test command
# exports WINEPREFIX (and starts a persistent wineserver for it); run by hand, the prefix
# defaults to the one beside this build's tests.
set -u
: "${WINEPREFIX:=${FW_WINEPREFIX:-$PWD/wineprefix}}"
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
WINE64="${WINE64:-/usr/lib/wine/wine64}"
exec "$WINE64" "$@"
