#!/usr/bin/env bash
# Measures, for the whole process, the time from start to the first frame on screen, a few times over, and with
# PAINTED=PATH in the environment also to the first frame that shows the object of that instance path
# (PAINTED=Menu.introScreen: the Menu painted).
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
  ORVANTA_FIRST_FRAME=1 ORVANTA_PAINTED=${PAINTED:-} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$@" 2>"$err" &
  pid=$!
  for _ in $(seq 500); do
    grep -q first-frame-unix-ns "$err" && { [ -z "${PAINTED:-}" ] || grep -q painted-unix-ns "$err"; } && break
    sleep 0.01
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  first=$(awk '/first-frame-unix-ns/ {print $2}' "$err")
  if [ -z "$first" ]; then
    echo "no first frame within 5 s" >&2
    exit 1
  fi
  if [ -n "${PAINTED:-}" ]; then
    painted=$(awk '/painted-unix-ns/ {print $2}' "$err")
    if [ -z "$painted" ]; then
      echo "no frame showed $PAINTED within 5 s" >&2
      exit 1
    fi
    echo "start to first frame: $(( (first - start) / 1000 )) us, to $PAINTED painted: $(( (painted - start) / 1000 )) us"
  else
    echo "start to first frame: $(( (first - start) / 1000 )) us"
  fi
done
