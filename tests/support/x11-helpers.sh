# X helpers for shell tests run by e2e-run (DISPLAY is set there):
#   source "$TAMVO_E2E_SUPPORT/x11-helpers.sh"
# Window ids are numbers as xdotool prints them.

# x_find_window TITLE-REGEX [TIMEOUT]: prints the id of the first visible
# window whose name matches, waiting up to TIMEOUT seconds (default 30).
x_find_window() {
  local deadline=$((SECONDS + ${2:-30})) id
  while :; do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    [ $SECONDS -lt $deadline ] || { echo "x_find_window: no window matches '$1'" >&2; return 1; }
    sleep 0.1
  done
}

# x_window_state ID: the _NET_WM_STATE atoms without prefix, one a line.
x_window_state() {
  xprop -id "$1" -notype _NET_WM_STATE | sed -n 's/^_NET_WM_STATE = //p' |
    tr ',' '\n' | sed 's/^ *_NET_WM_STATE_//'
}

# x_window_geometry ID: "X Y WIDTH HEIGHT" of the window's inside.
x_window_geometry() {
  xwininfo -id "$1" | awk -F: '
    /Absolute upper-left X/ {x=$2} /Absolute upper-left Y/ {y=$2}
    /Width/ {w=$2} /Height/ {h=$2}
    END {gsub(/ /, "", x); gsub(/ /, "", y); gsub(/ /, "", w); gsub(/ /, "", h); print x, y, w, h}'
}

# x_screenshot FILE [ID]: the whole screen, or one window, as an image.
x_screenshot() {
  import -window "${2:-root}" "$1"
}

# x_is_blank FILE: succeeds when the image has a single colour.
x_is_blank() {
  [ "$(convert "$1" -format %k info:)" -le 1 ]
}
