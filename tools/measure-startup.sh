#!/usr/bin/env bash
# Measures, for the whole process, the time from start to the first frame on screen, a few times over.
#   tools/measure-startup.sh [RUNS] -- APP [ARGS...]
# Run it under a display, e.g. xvfb-run -a -s '-screen 0 1920x1080x24 -noreset' tools/measure-startup.sh 5 -- build/release/orvanta
# (-noreset keeps Xvfb from resetting between runs, which would slow every run after the first.)
set -euo pipefail
runs=${1:-5}
shift
[ "${1:-}" = "--" ] && shift
err=$(mktemp)
trap 'rm -f "$err"' EXIT
for _ in $(seq "$runs"); do
  : >"$err"
  start=$(date +%s%N)
  ORVANTA_FIRST_FRAME=1 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$@" 2>"$err" &
  pid=$!
  for _ in $(seq 500); do
    grep -q first-frame-unix-ns "$err" && break
    sleep 0.01
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  first=$(awk '/first-frame-unix-ns/ {print $2}' "$err")
  if [ -z "$first" ]; then
    echo "no first frame within 5 s" >&2
    exit 1
  fi
  echo "start to first frame: $(( (first - start) / 1000 )) us"
done
