# Sourced by the test commands: with no X display set, starts an Xvfb of its own on a free
# display number, exports DISPLAY and stops it when the command ends.
xvfb_pid=""
stop_own_xvfb() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap stop_own_xvfb EXIT
if [ -z "${DISPLAY:-}" ]; then
  dfile=$(mktemp)
  exec 3>"$dfile"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$dfile" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -1 "$dfile")"
  rm -f "$dfile"
fi
