#!/usr/bin/env bash
# Measures the CPU time a still screen costs: starts the app, lets it settle, then reads the CPU time of all its
# threads (from /proc, in nanoseconds) before and after SECONDS of doing nothing.
#   tools/measure-idle.sh [SECONDS] -- APP [ARGS...]
# Run it under a display, e.g. xvfb-run -a -s '-screen 0 1920x1080x24' tools/measure-idle.sh 10 -- build/release/orvanta
set -euo pipefail
seconds=${1:-10}
shift
[ "${1:-}" = "--" ] && shift
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$@" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
sleep 2
cpu_ns() { cat /proc/"$pid"/task/*/schedstat | awk '{ns += $1} END {printf "%d", ns}'; }
threads() { ls /proc/"$pid"/task | wc -l; }
before=$(cpu_ns)
sleep "$seconds"
after=$(cpu_ns)
echo "CPU on a still screen: $(( (after - before) / 1000 )) us in ${seconds} s ($(threads) threads)"
