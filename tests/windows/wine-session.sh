#!/usr/bin/env bash
# The Wine session of the Windows tests: one prefix, made once and kept
# (the first start in a new prefix costs seconds), and one persistent
# wineserver for the whole run, so that each start of the checker costs
# hundredths of a second.
# Usage: wine-session.sh start|stop PREFIX
set -euo pipefail
export WINEPREFIX="$(realpath -m "$2")" WINEDEBUG=-all
case "$1" in
start)
  # A server left by an interrupted run of this prefix goes first. Then the
  # persistent server, and wineboot, which makes the prefix when it is not
  # there yet and starts Wine's own services. Both are detached from this
  # script's output: the services live as long as the server, and whatever
  # output they hold would never reach its end (the first checker run would
  # otherwise start them, holding its standard output open).
  wineserver --kill >/dev/null 2>&1 || true
  mkdir -p "$WINEPREFIX"
  wineserver --persistent </dev/null >/dev/null 2>&1
  wineboot </dev/null >/dev/null 2>&1
  ;;
stop)
  wineserver --kill || true
  ;;
*)
  echo "usage: $0 start|stop PREFIX" >&2
  exit 2
  ;;
esac
