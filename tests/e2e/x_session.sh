# Shell functions for the runs that drive a real window under Xvfb; sourced by
# tests/e2e/run_e2e.sh, tests/e2e/run_wine_window.sh and scripts/windows-tests.

# Starts an Xvfb server with one screen of SIZE ("1600x900") and exports DISPLAY once the server
# has named its display; xvfb_pid holds its process id, DIR/xvfb.log its output. Fails, showing
# that log, when the server ends or stays silent for 30 s. The display's name comes through a
# named pipe, so the wait ends as soon as the server writes its whole line.
start_xvfb() { # dir size
  local dir=$1 size=$2 number=""
  mkfifo "$dir/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
  xvfb_pid=$!
  if ! read -r -t 30 number <"$dir/display" || [[ -z "$number" ]]; then
    echo "Xvfb ne démarre pas" >&2
    cat "$dir/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$number"
}

# Waits for PID, a child of this shell, to end: at most LIMIT seconds, after which it is killed.
# Returns its exit status, 124 when it still ran at the limit. The wait ends with whichever
# ends first, the process or a timer beside it.
end_within() { # pid limit
  local pid=$1 limit=$2 status=0 timer first=""
  sleep "$limit" &
  timer=$!
  wait -n -p first "$pid" "$timer" || status=$?
  if [[ "$first" == "$timer" ]]; then
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return 124
  fi
  kill "$timer" 2>/dev/null || true
  wait "$timer" 2>/dev/null || true
  return "$status"
}

# Closes the window WID with TOOL (tests/e2e/x11_window_tool) and waits for PID, a child of this
# shell, to end, at most LIMIT seconds (see end_within). Succeeds when the process ends with
# status 0; otherwise says why in a line "FAIL LABEL: ...", with the end of the process's
# output LOG after a failed exit, and fails. closed_after_ms holds the time from the close to
# the end.
close_and_wait() { # tool wid pid limit label log
  local tool=$1 wid=$2 pid=$3 limit=$4 label=$5 log=$6 status=0 start
  if ! "$tool" close "$wid"; then
    echo "FAIL $label: the window could not be closed"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return 1
  fi
  start=$(date +%s%N)
  end_within "$pid" "$limit" || status=$?
  closed_after_ms=$((($(date +%s%N) - start) / 1000000))
  case $status in
  0) return 0 ;;
  124) echo "FAIL $label: the process still runs $limit s after the window was closed" ;;
  *)
    echo "FAIL $label: exit status $status"
    tail -n 20 "$log"
    ;;
  esac
  return 1
}
