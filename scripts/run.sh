#!/usr/bin/env bash
# The system's main job. No program of the suite runs yet: this builds everything
# (native, Windows x86_64 and the i686 compile) and says what was built.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

suite_install_packages
suite_build_all
echo "Built the libraries of both builds in $SUITE_BUILD (native, win64, win32)."
echo "No program of the suite exists yet: there is nothing to start."
