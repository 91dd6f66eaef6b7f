#!/usr/bin/env bash
# Runs the start-up and memory part of bench_process once per setting below: environment
# variables that change how Qt and Mesa start, without touching the app.
# Usage, from the repository root:
#   bash scripts/test-session.sh bench/process-levers.sh build-bench/bench/bench_process [RUNS]
set -euo pipefail

bench=$1
runs=${2:-7}
settings=(
    ""                          # as a user starts it: OpenGL through Mesa's llvmpipe here
    "QT_QUICK_BACKEND=software" # Qt Quick's software renderer: no GL driver, no shaders
    "LP_NUM_THREADS=0"          # llvmpipe rasterises on the calling thread
    "QML_DISABLE_DISK_CACHE=1"  # every launch compiles the scenes again: what the QML cache saves
    "QSG_RENDER_LOOP=threaded"  # one render thread per window instead of the app's "basic"
)
for setting in "${settings[@]}"; do
    echo
    echo "=== ${setting:-default settings}"
    # shellcheck disable=SC2086 # an empty setting must vanish, a set one is one word
    env ${setting} "$bench" --runs "$runs" --sections startup 2>/dev/null
done
