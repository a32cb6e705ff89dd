# Shell functions for the runs that drive a real window under Xvfb; sourced by
# tests/e2e/run_e2e.sh and scripts/windows-tests.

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
