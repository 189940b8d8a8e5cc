# Sourced by the test commands. start_xvfb starts an Xvfb of the desktop's size on a free display
# number, puts the number in $xvfb_display and stops it when the command ends; with no X display
# set, one is started at once and exported as DISPLAY.
xvfb_pids=()
stop_own_xvfb() { for pid in "${xvfb_pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap stop_own_xvfb EXIT
start_xvfb() {
  local dfile
  dfile=$(mktemp)
  exec 3>"$dfile"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pids+=($!)
  exec 3>&-
  for _ in $(seq 100); do [ -s "$dfile" ] && break; sleep 0.1; done
  xvfb_display=$(head -1 "$dfile")
  rm -f "$dfile"
}
if [ -z "${DISPLAY:-}" ]; then
  start_xvfb
  export DISPLAY=":$xvfb_display"
fi
