# Shared by the whole-program tests. Each test runs the real program on an X
# server of its own (Xvfb with openbox), with a socat pty pair as the serial
# device, a private home holding the settings file, and the program copied
# into a folder of its own, where its daily log files land.
#
# A test begins with
#     source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
#     e2e_init "$@"          # <quorrel binary> <artifacts folder> [WIDTHxHEIGHT]
# and everything it started is ended when it exits, pass or fail. The screen
# is 1280x1024 unless a size is given; ctest runs every test at more than one.
# Every wait is bounded; a failure says what was awaited.

set -euo pipefail

readonly E2E_CAPTION="Velmo终端 Ver2.1"
readonly E2E_DIALOG_CAPTION="端口设置"
readonly E2E_KEY_DELAY_MS=60
# The real ImageMagick (a stand-in of the same name may come first on PATH).
E2E_CONVERT=$(command -v /usr/bin/convert || command -v convert || true)

E2E_PIDS=()
E2E_PROGRAM_PID=
E2E_TMP=
E2E_X_UP=

# --- messages and failure ----------------------------------------------------

e2e_log() { printf '[%s %s] %s\n' "$(date +%T)" "${E2E_NAME:-e2e}" "$*"; }

e2e_fail()
{
  printf '[%s %s] FAIL: %s\n' "$(date +%T)" "${E2E_NAME:-e2e}" "$*" >&2
  exit 1
}

# --- processes ---------------------------------------------------------------

# True while the process runs (a child that has exited but is not reaped yet
# counts as ended).
e2e_alive()
{
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [[ ${stat:0:1} != Z ]]
}

# e2e_wait_until SECONDS WHAT COMMAND...: runs COMMAND every 0.1 s until it
# succeeds; fails with "timed out waiting for WHAT" after SECONDS. COMMAND is
# a command and its arguments, often one of the small predicates below; it
# runs in this shell, so a predicate may set a variable for the caller.
e2e_wait_until()
{
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || e2e_fail "timed out after ${seconds}s waiting for $what"
    sleep 0.1
  done
}

e2e_ended() { ! e2e_alive "$1"; }

e2e_stop_pid()
{
  local pid=$1 tries
  if e2e_alive "$pid"; then
    kill -TERM "$pid" 2>/dev/null || true
    for ((tries = 0; tries < 30; tries++)); do
      e2e_alive "$pid" || break
      sleep 0.1
    done
    e2e_alive "$pid" && kill -KILL "$pid" 2>/dev/null
  fi
  wait "$pid" 2>/dev/null || true
}

e2e_cleanup()
{
  local status=$?
  set +e
  trap - EXIT
  if ((status != 0)) && [[ -n $E2E_TMP ]]; then
    [[ -n $E2E_X_UP ]] && e2e_screenshot failure >/dev/null 2>&1
    local log
    for log in "$E2E_TMP"/*.log; do
      [[ -s $log ]] || continue
      cp "$log" "$E2E_ARTIFACTS/$E2E_NAME-$(basename "$log")"
      echo "--- $(basename "$log") (last lines) ---" >&2
      tail -n 20 "$log" >&2
    done
  fi
  local i
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    e2e_stop_pid "${E2E_PIDS[i]}"
  done
  [[ -n $E2E_TMP && -z ${E2E_KEEP:-} ]] && rm -rf "$E2E_TMP"
  exit "$status"
}

# --- the environment ---------------------------------------------------------

e2e_init()
{
  [[ $# -eq 2 || $# -eq 3 ]] || { echo "usage: $0 <quorrel binary> <artifacts folder> [WIDTHxHEIGHT]" >&2; exit 2; }
  local size=${3:-1280x1024}
  [[ $size =~ ^([0-9]+)x([0-9]+)$ ]] || { echo "$0: a screen size is WIDTHxHEIGHT, not \"$size\"" >&2; exit 2; }
  readonly E2E_SCREEN_WIDTH=${BASH_REMATCH[1]} E2E_SCREEN_HEIGHT=${BASH_REMATCH[2]}
  # The size is part of the name, so that the runs at each size keep their own pictures.
  E2E_NAME=$(basename "$0" .sh)-$size
  e2e_large_args=("$E2E_CAPTION" $((E2E_SCREEN_WIDTH - 40)) "$E2E_SCREEN_WIDTH"
    $((E2E_SCREEN_HEIGHT - 80)) "$E2E_SCREEN_HEIGHT")
  E2E_BINARY=$(readlink -f "$1")
  E2E_ARTIFACTS=$2
  [[ -x $E2E_BINARY ]] || e2e_fail "no program at $1"
  local tool
  for tool in Xvfb openbox socat xdotool xdpyinfo xprop xwininfo import; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is missing (run scripts/setup.sh)"
  done
  [[ -n $E2E_CONVERT ]] || e2e_fail "ImageMagick's convert is missing (run scripts/setup.sh)"
  mkdir -p "$E2E_ARTIFACTS"

  E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/quorrel-$E2E_NAME.XXXXXX")
  trap e2e_cleanup EXIT
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM

  # A private home: nothing of the user's settings is read or written.
  export HOME=$E2E_TMP/home
  export XDG_CONFIG_HOME=$HOME/.config
  export XDG_CACHE_HOME=$HOME/.cache
  export XDG_RUNTIME_DIR=$E2E_TMP/runtime
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS

  e2e_start_x
  e2e_start_window_manager
  e2e_start_device
  e2e_write_settings
  e2e_install_program
}

e2e_x_answers() { xdpyinfo >/dev/null 2>&1; }

e2e_start_x()
{
  # Xvfb picks a free display itself and writes its number to fd 3.
  local display_file=$E2E_TMP/display
  Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN_WIDTH}x${E2E_SCREEN_HEIGHT}x24" -nolisten tcp -noreset \
    3>"$display_file" >"$E2E_TMP/xvfb.log" 2>&1 &
  E2E_PIDS+=("$!")
  local xvfb=$!
  e2e_wait_until 20 "Xvfb to choose a display" grep -q '[0-9]' "$display_file"
  e2e_alive "$xvfb" || e2e_fail "Xvfb ended at start"
  export DISPLAY=":$(tr -dc '0-9' <"$display_file")"
  e2e_wait_until 20 "the X server on $DISPLAY to answer" e2e_x_answers
  E2E_X_UP=1
  e2e_log "X server on $DISPLAY"
}

e2e_window_manager_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

e2e_start_window_manager()
{
  openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
  E2E_PIDS+=("$!")
  e2e_wait_until 20 "openbox to manage the screen" e2e_window_manager_runs
}

e2e_device_ready() { [[ -e $E2E_PORT_LINK && -e $E2E_DEVICE_LINK ]]; }

# The program's port is the first link; the test is the device at the second.
# A reader holds the device end open all along and records what the program
# sends.
e2e_start_device()
{
  E2E_PORT_LINK=$E2E_TMP/ttyV0
  E2E_DEVICE_LINK=$E2E_TMP/ttyV1
  E2E_DEVICE_RECEIVED=$E2E_TMP/device-received
  socat -d -d "pty,raw,echo=0,link=$E2E_PORT_LINK" "pty,raw,echo=0,link=$E2E_DEVICE_LINK" \
    >"$E2E_TMP/socat.log" 2>&1 &
  E2E_PIDS+=("$!")
  e2e_wait_until 20 "socat's pty links" e2e_device_ready
  : >"$E2E_DEVICE_RECEIVED"
  cat "$E2E_DEVICE_LINK" >"$E2E_DEVICE_RECEIVED" 2>"$E2E_TMP/device-reader.log" &
  E2E_PIDS+=("$!")
}

e2e_write_settings()
{
  E2E_SETTINGS_FILE=$XDG_CONFIG_HOME/Quorrel.ini
  # A pty takes only 8 data bits without parity.
  cat >"$E2E_SETTINGS_FILE" <<EOF
[Ports]
Com1=$E2E_PORT_LINK

[Properties]
Settings=9600,n,8,1
EOF
}

e2e_install_program()
{
  E2E_PROGRAM_DIR=$E2E_TMP/program
  mkdir -p "$E2E_PROGRAM_DIR"
  cp "$E2E_BINARY" "$E2E_PROGRAM_DIR/quorrel"
  # The banners open the maker's page through the desktop's URL opener; the
  # program finds this recorder of that name first, so no browser starts.
  E2E_OPENED=$E2E_TMP/opened
  mkdir -p "$E2E_TMP/bin"
  printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$E2E_OPENED" >"$E2E_TMP/bin/xdg-open"
  chmod +x "$E2E_TMP/bin/xdg-open"
}

# Starts the program in the background (E2E_PROGRAM_PID).
e2e_start_program()
{
  (cd "$E2E_PROGRAM_DIR" && PATH=$E2E_TMP/bin:$PATH LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb exec ./quorrel) \
    >>"$E2E_TMP/program.log" 2>&1 </dev/null &
  E2E_PROGRAM_PID=$!
  E2E_PIDS+=("$E2E_PROGRAM_PID")
  e2e_log "program started (pid $E2E_PROGRAM_PID)"
}

# e2e_wait_program_exit SECONDS: waits for the program to end; sets
# E2E_PROGRAM_STATUS to its exit status.
e2e_wait_program_exit()
{
  local pid=$E2E_PROGRAM_PID
  e2e_wait_until "$1" "the program to end" e2e_ended "$pid"
  E2E_PROGRAM_STATUS=0
  wait "$pid" || E2E_PROGRAM_STATUS=$?
  # Reaped: its number may be reused, so the cleanup must not signal it.
  local kept=() p
  for p in "${E2E_PIDS[@]}"; do [[ $p == "$pid" ]] || kept+=("$p"); done
  E2E_PIDS=("${kept[@]}")
}

# True while the program holds its end of the pty pair open.
e2e_port_is_open()
{
  local device fd
  device=$(readlink -f "$E2E_PORT_LINK")
  for fd in /proc/"$E2E_PROGRAM_PID"/fd/*; do
    [[ $(readlink "$fd" 2>/dev/null) == "$device" ]] && return 0
  done
  return 1
}

e2e_port_is_closed() { ! e2e_port_is_open; }

e2e_wait_port_open() { e2e_wait_until "${1:-10}" "the program to open its port" e2e_port_is_open; }
e2e_wait_port_closed() { e2e_wait_until "${1:-10}" "the program to close its port" e2e_port_is_closed; }

e2e_expect_program_running()
{
  e2e_alive "$E2E_PROGRAM_PID" || e2e_fail "the program has ended (see program.log)"
}

# --- windows -----------------------------------------------------------------

e2e_twips_to_px() { echo $((($1 + 7) / 15)); }

# e2e_geometry ID: sets GEO_X GEO_Y (the client area's top left on the screen)
# GEO_W GEO_H (the client area's size).
e2e_geometry()
{
  local info
  info=$(xwininfo -id "$1" 2>/dev/null) || return 1
  GEO_X=$(awk -F: '/Absolute upper-left X/ {print $2 + 0}' <<<"$info")
  GEO_Y=$(awk -F: '/Absolute upper-left Y/ {print $2 + 0}' <<<"$info")
  GEO_W=$(awk -F: '/^ *Width/ {print $2 + 0}' <<<"$info")
  GEO_H=$(awk -F: '/^ *Height/ {print $2 + 0}' <<<"$info")
}

# e2e_frame_extents ID: sets FRAME_LEFT FRAME_RIGHT FRAME_TOP FRAME_BOTTOM, the
# window manager's decorations around the client area (0 for a borderless one).
e2e_frame_extents()
{
  local extents
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
  IFS=, read -r FRAME_LEFT FRAME_RIGHT FRAME_TOP FRAME_BOTTOM <<<"${extents:-0,0,0,0}"
}

# e2e_outer_twips ID: sets OUTER_W OUTER_H, the window's outer size in twips,
# frame and caption bar included, as the large view's layout reads it.
e2e_outer_twips()
{
  e2e_geometry "$1" || e2e_fail "window $1 has gone"
  e2e_frame_extents "$1"
  OUTER_W=$(((GEO_W + FRAME_LEFT + FRAME_RIGHT) * 15))
  OUTER_H=$(((GEO_H + FRAME_TOP + FRAME_BOTTOM) * 15))
}

# Prints the ids of visible windows whose caption is exactly CAPTION.
e2e_visible_windows()
{
  local pattern
  pattern="^$(sed 's/[].[*^$()+?{}|\\]/\\&/g' <<<"$1")\$"
  xdotool search --onlyvisible --name "$pattern" 2>/dev/null || true
}

# e2e_find_window CAPTION MIN_W MAX_W MIN_H MAX_H: prints the first visible
# window with that caption whose client size lies in the ranges and whose top
# left lies on the screen.
e2e_find_window()
{
  local id
  for id in $(e2e_visible_windows "$1"); do
    e2e_geometry "$id" || continue
    ((GEO_W >= $2 && GEO_W <= $3 && GEO_H >= $4 && GEO_H <= $5)) || continue
    ((GEO_X >= 0 && GEO_X < E2E_SCREEN_WIDTH && GEO_Y >= 0 && GEO_Y < E2E_SCREEN_HEIGHT)) || continue
    echo "$id"
    return 0
  done
  return 1
}

# e2e_wait_window VAR SECONDS WHAT CAPTION MIN_W MAX_W MIN_H MAX_H: waits for
# such a window (see e2e_find_window) and puts its id into VAR.
e2e_wait_window()
{
  local var=$1 seconds=$2 what=$3
  shift 3
  local deadline=$((SECONDS + seconds)) id
  until id=$(e2e_find_window "$@"); do
    e2e_expect_program_running
    ((SECONDS < deadline)) || e2e_fail "timed out after ${seconds}s waiting for $what (caption \"$1\")"
    sleep 0.1
  done
  printf -v "$var" '%s' "$id"
}

e2e_window_gone() { ! e2e_find_window "$@" >/dev/null; }

# The small window: 7815 x 7950 twips, borderless.
e2e_small_args=("$E2E_CAPTION" 519 523 528 532)
e2e_wait_small_window() { e2e_wait_window "$1" "${2:-30}" "the small window" "${e2e_small_args[@]}"; }
# The splash screen: 11970 x 4920 twips, borderless.
e2e_splash_args=("$E2E_CAPTION" 796 800 326 330)
# The large window maximized: the whole screen but for the decorations (set
# by e2e_init, as they follow the screen's size).
e2e_large_args=()
e2e_wait_large_window() { e2e_wait_window "$1" "${2:-30}" "the large window" "${e2e_large_args[@]}"; }
# The large window restored: its client area of 11175 x 7935 twips.
e2e_restored_large_args=("$E2E_CAPTION" 743 747 527 531)
# The port settings dialog: 5715 x 3600 twips, borderless.
e2e_wait_dialog() { e2e_wait_window "$1" "${2:-20}" "the port settings dialog" "$E2E_DIALOG_CAPTION" 379 383 238 242; }
# e2e_wait_dialog_gone HOW: waits for the dialog to close (HOW: "on Enter").
e2e_wait_dialog_gone() { e2e_wait_until 10 "the dialog to close $1" e2e_window_gone "$E2E_DIALOG_CAPTION" 0 9999 0 9999; }

# Waits until the program has started into its small window: the splash
# screen has come and gone and the small window is shown (E2E_SMALL).
e2e_start_into_small_window()
{
  e2e_start_program
  e2e_wait_small_window E2E_SMALL 40
  e2e_wait_until 10 "the splash screen to leave" e2e_window_gone "${e2e_splash_args[@]}"
}

# --- places in the windows ---------------------------------------------------
# LEFT TOP WIDTH HEIGHT in twips, from the window's client area's top left.

# The small window's controls that the tests click or look at.
declare -rA E2E_SMALL_PLACE=(
  [banner]="0 120 7785 960"         # Image1, the part above the pane
  [pane]="0 1080 7500 5235"         # Text4, without its scroll bar
  [step]="4800 6360 915 255"        # Command2 "一触即发"
  [send]="5760 6360 615 255"        # Command7 "Send"
  [settings]="6360 6360 855 255"    # Command3 "串口设置"
  [close]="7320 6360 495 255"       # Command5 "关闭"
  [connect]="3720 6720 495 255"     # Command1 "続く"
  [disconnect]="4200 6720 495 255"  # Command4 "断开"
  [enter]="5760 6720 615 255"       # Command8 "Enter"
  [clear]="7320 6720 495 255"       # Command6 "清除"
  [line]="120 7080 7575 240"        # Text2, the send line
)

# e2e_small_place NAME: sets PLACE to that place in the small window.
e2e_small_place()
{
  [[ -n ${E2E_SMALL_PLACE[$1]:-} ]] || e2e_fail "no place \"$1\" in the small window's table"
  read -ra PLACE <<<"${E2E_SMALL_PLACE[$1]}"
}

# e2e_large_place ID NAME: sets PLACE to that place in the large window ID;
# all but its top row follow the window's outer size.
e2e_large_place()
{
  e2e_outer_twips "$1"
  case $2 in
    start) PLACE=(3360 0 615 255) ;;                                       # Label13 "开始"
    line) PLACE=(120 $((OUTER_H - 1060)) 2000 240) ;;                      # Text2, its left part
    banner) PLACE=($((OUTER_W - 2520)) $((OUTER_H - 1460)) 2400 990) ;;   # Image1
    *) e2e_fail "no place \"$2\" in the large window" ;;
  esac
}

# --- input -------------------------------------------------------------------

e2e_pointer_at() { [[ $(xdotool getmouselocation --shell 2>/dev/null | grep -E '^[XY]=' | tr '\n' ' ') == "X=$1 Y=$2 " ]]; }

# e2e_click ID LEFT TOP WIDTH HEIGHT: clicks into the middle of the control
# placed at LEFT, TOP (twips, from the client area's top left) of that size.
e2e_click()
{
  local id=$1 left=$2 top=$3 width=$4 height=$5
  e2e_geometry "$id" || e2e_fail "window $id has gone"
  local x=$((GEO_X + $(e2e_twips_to_px $((left + width / 2)))))
  local y=$((GEO_Y + $(e2e_twips_to_px $((top + height / 2)))))
  # (mousemove --sync waits for a motion that never comes when the pointer
  # stands there already.)
  xdotool mousemove "$x" "$y"
  e2e_wait_until 5 "the pointer to reach $x,$y" e2e_pointer_at "$x" "$y"
  sleep 0.1
  xdotool click 1
  sleep 0.2
}

# e2e_click_small NAME: clicks that control of the small window (E2E_SMALL).
e2e_click_small()
{
  e2e_small_place "$1"
  e2e_click "$E2E_SMALL" "${PLACE[@]}"
}

# e2e_click_large ID NAME: clicks that control of the large window ID.
e2e_click_large()
{
  e2e_large_place "$1" "$2"
  e2e_click "$1" "${PLACE[@]}"
}

e2e_type() { xdotool type --delay "$E2E_KEY_DELAY_MS" -- "$1"; }

e2e_key() { xdotool key --delay "$E2E_KEY_DELAY_MS" -- "$@"; }

# Makes sure the window has the keyboard.
e2e_focus() { xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1"; }

# --- the window manager ------------------------------------------------------
# What the window manager says of a window, and its own actions, done as a
# user does them.

# e2e_wm_state ID: Normal, Iconic or Withdrawn, as the window manager set the
# window's WM_STATE; empty when it set none.
e2e_wm_state() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/^[[:space:]]*window state: *//p'; }

# e2e_net_wm_state ID: the atoms of the window's _NET_WM_STATE, on one line.
e2e_net_wm_state() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | sed -n 's/^[^=]*= *//p'; }

e2e_map_state() { xwininfo -id "$1" 2>/dev/null | awk -F: '/Map State/ {gsub(/ /, "", $2); print $2}'; }

e2e_states() { echo "map state $(e2e_map_state "$1"), WM_STATE $(e2e_wm_state "$1"), _NET_WM_STATE \"$(e2e_net_wm_state "$1")\""; }

# True while the window is on the screen: mapped, neither iconic nor hidden.
e2e_on_screen()
{
  [[ $(e2e_map_state "$1") == IsViewable && $(e2e_wm_state "$1") == Normal &&
    $(e2e_net_wm_state "$1") != *_NET_WM_STATE_HIDDEN* ]]
}

e2e_off_screen() { ! e2e_on_screen "$1"; }

e2e_iconic() { [[ $(e2e_wm_state "$1") == Iconic ]]; }

e2e_maximized()
{
  local states
  states=$(e2e_net_wm_state "$1")
  [[ $states == *_NET_WM_STATE_MAXIMIZED_VERT* && $states == *_NET_WM_STATE_MAXIMIZED_HORZ* ]]
}

e2e_not_maximized() { ! e2e_maximized "$1"; }

e2e_has_keyboard() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]; }

# e2e_wait_state CHECK ID WHAT [SECONDS]: waits until "CHECK ID" holds (CHECK
# is one of the functions above); the failure names the window's states.
e2e_wait_state()
{
  local check=$1 id=$2 what=$3 deadline=$((SECONDS + ${4:-10}))
  until "$check" "$id"; do
    ((SECONDS < deadline)) || e2e_fail "$what: $(e2e_states "$id")"
    sleep 0.1
  done
}

e2e_place() { e2e_geometry "$1" && echo "$GEO_X,$GEO_Y ${GEO_W}x$GEO_H"; }

# e2e_wait_keyboard ID WHAT: waits until the window has the keyboard.
e2e_wait_keyboard()
{
  e2e_wait_until 5 "$2 to have the keyboard (it is with $(xdotool getwindowfocus))" e2e_has_keyboard "$1"
}

# e2e_wait_settled ID WHAT: waits until the window stands still on the screen
# (the window manager animates minimizing and restoring).
e2e_wait_settled()
{
  local id=$1 what=$2 deadline=$((SECONDS + 10)) before after
  e2e_wait_state e2e_on_screen "$id" "$what is not on the screen"
  before=$(e2e_place "$id")
  while sleep 0.3; after=$(e2e_place "$id"); [[ $after != "$before" ]]; do
    ((SECONDS < deadline)) || e2e_fail "$what does not stand still (at $after)"
    before=$after
  done
}

# Restores a minimized window as a taskbar does: asks the window manager to
# activate it; returns once the window stands on the screen.
e2e_restore()
{
  xdotool windowactivate "$1" >/dev/null 2>&1 || true
  e2e_wait_settled "$1" "the window restored from the taskbar"
}

# Maximizes or restores a framed window as a user does: a double-click on its
# caption bar.
e2e_toggle_maximize()
{
  e2e_geometry "$1" || e2e_fail "window $1 has gone"
  e2e_frame_extents "$1"
  ((FRAME_TOP > 0)) || e2e_fail "window $1 has no caption bar"
  local x=$((GEO_X + GEO_W / 2)) y=$((GEO_Y - FRAME_TOP / 2))
  xdotool mousemove "$x" "$y"
  e2e_wait_until 5 "the pointer to reach $x,$y" e2e_pointer_at "$x" "$y"
  xdotool click --repeat 2 --delay 100 1
}

# Closes the window as a user does with the keyboard: Alt+F4, which the
# window manager turns into a close request.
e2e_close_by_window_manager()
{
  e2e_focus "$1"
  xdotool key alt+F4
}

# e2e_alt_drag ID DX DY: the window manager's move action, Alt and a drag
# with the left button from the middle of the window by DX, DY pixels.
e2e_alt_drag()
{
  e2e_geometry "$1" || e2e_fail "window $1 has gone"
  local x=$((GEO_X + GEO_W / 2)) y=$((GEO_Y + GEO_H / 2)) step
  xdotool mousemove "$x" "$y"
  e2e_wait_until 5 "the pointer to reach $x,$y" e2e_pointer_at "$x" "$y"
  xdotool keydown alt mousedown 1
  for step in 1 2 3 4; do
    sleep 0.05
    xdotool mousemove $((x + $2 * step / 4)) $((y + $3 * step / 4))
  done
  sleep 0.1
  xdotool mouseup 1 keyup alt
  sleep 0.3
}

# --- pictures ----------------------------------------------------------------

# e2e_screenshot NAME [ID]: the screen, or the window ID cut out of it, saved
# as <artifacts>/<test>-NAME.png; prints the file's path.
e2e_screenshot()
{
  local file=$E2E_ARTIFACTS/$E2E_NAME-$1.png
  import -window root "$file"
  if [[ -n ${2:-} ]]; then
    e2e_geometry "$2" || e2e_fail "window $2 has gone"
    "$E2E_CONVERT" "$file" -crop "${GEO_W}x${GEO_H}+${GEO_X}+${GEO_Y}" +repage "$file"
  fi
  echo "$file"
}

# e2e_region LEFT TOP WIDTH HEIGHT: that region (twips) as an ImageMagick
# geometry in pixels.
e2e_region()
{
  echo "$(e2e_twips_to_px "$3")x$(e2e_twips_to_px "$4")+$(e2e_twips_to_px "$1")+$(e2e_twips_to_px "$2")"
}

# e2e_lit_fraction FILE LEFT TOP WIDTH HEIGHT: the share (0 to 1) of pixels in
# that region (twips, from the picture's top left) that are not black.
e2e_lit_fraction()
{
  "$E2E_CONVERT" "$1" -crop "$(e2e_region "${@:2}")" +repage -colorspace gray -threshold 8% -format '%[fx:mean]' info:
}

# e2e_crop FILE OUT LEFT TOP WIDTH HEIGHT: cuts that region (twips) out of FILE.
e2e_crop() { "$E2E_CONVERT" "$1" -crop "$(e2e_region "${@:3}")" +repage "$2"; }

# e2e_differing_pixels A B: how many pixels of two pictures of one size differ
# by more than a little.
e2e_differing_pixels()
{
  "$E2E_CONVERT" "$1" "$2" -compose difference -composite -colorspace gray -threshold 10% \
    -format '%[fx:round(mean*w*h)]' info:
}

# --- the device end, the log and the settings file ---------------------------

# Sends the bytes of FILE from the device end to the program.
e2e_device_send_file() { cat "$1" >"$E2E_DEVICE_LINK"; }

e2e_device_received_size() { stat -c %s "$E2E_DEVICE_RECEIVED"; }

e2e_device_received_at_least() { (($(e2e_device_received_size) >= $1)); }

# e2e_expect_device_received FILE SECONDS: the device end has received exactly
# the bytes of FILE.
e2e_expect_device_received()
{
  local expected=$1 size
  size=$(stat -c %s "$expected")
  e2e_wait_until "$2" "the device end to receive $size bytes" e2e_device_received_at_least "$size"
  sleep 0.3 # anything beyond the expected bytes would show now
  cmp "$expected" "$E2E_DEVICE_RECEIVED" ||
    e2e_fail "the device end received $(od -An -c "$E2E_DEVICE_RECEIVED" | tr -s ' ') instead of $(od -An -c "$expected" | tr -s ' ')"
}

# The daily log names the program may use now: today's, and before ten past
# midnight yesterday's.
e2e_log_candidates()
{
  echo "$E2E_PROGRAM_DIR/$(date +%Y%-m%-d).txt"
  echo "$E2E_PROGRAM_DIR/$(date -d yesterday +%Y%-m%-d).txt"
}

e2e_log_file()
{
  local file
  for file in $(e2e_log_candidates); do
    [[ -e $file ]] && { echo "$file"; return 0; }
  done
  return 1
}

e2e_log_size()
{
  local file
  file=$(e2e_log_file) || { echo 0; return 0; }
  stat -c %s "$file"
}

e2e_log_holds_at_least() { (($(e2e_log_size) >= $1)); }

# e2e_expect_log FILE SECONDS: the daily log in the program's folder holds
# exactly the bytes of FILE.
e2e_expect_log()
{
  local expected=$1 size file
  size=$(stat -c %s "$expected")
  e2e_wait_until "$2" "the daily log to hold $size bytes (folder $E2E_PROGRAM_DIR: $(ls "$E2E_PROGRAM_DIR" | tr '\n' ' '))" \
    e2e_log_holds_at_least "$size"
  sleep 0.3
  file=$(e2e_log_file)
  cmp "$expected" "$file" ||
    e2e_fail "the daily log $(basename "$file") holds $(od -An -tx1 "$file" | tr -s ' ' | head -c 300) instead of $(od -An -tx1 "$expected" | tr -s ' ' | head -c 300)"
  e2e_log "daily log $(basename "$file") holds the $size bytes sent"
}

# e2e_setting SECTION KEY: the value in the settings file (quotes removed).
e2e_setting()
{
  awk -v section="[$1]" -v key="$2" '
    /^\[/ { in_section = ($0 == section); next }
    in_section {
      eq = index($0, "=")
      if (eq && substr($0, 1, eq - 1) == key) {
        value = substr($0, eq + 1)
        gsub(/^"|"$/, "", value)
        print value
        exit
      }
    }' "$E2E_SETTINGS_FILE"
}

e2e_expect_setting()
{
  local actual
  actual=$(e2e_setting "$1" "$2")
  [[ $actual == "$3" ]] || e2e_fail "[$1] $2 is \"$actual\" in the settings file, expected \"$3\""
}

# e2e_expect_properties SETTINGS COMMPORT HANDSHAKING: the three settings the
# dialog stores, as the settings file holds them.
e2e_expect_properties()
{
  e2e_expect_setting Properties Settings "$1"
  e2e_expect_setting Properties CommPort "$2"
  e2e_expect_setting Properties Handshaking "$3"
}
