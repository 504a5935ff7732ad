#!/usr/bin/env bash
# "\large" typed into the small view's send line brings up the large window,
# maximized under the window manager; its "开始" connects, a stream from the
# device lands in the same daily log file; "\lite" typed into its send line
# brings the small view back.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"

e2e_start_into_small_window

# A first chunk through the small view.
e2e_click_small connect
e2e_wait_port_open
sent=$E2E_TMP/sent
printf 'small view \xc4\xe3\xba\xc3\r\n' >"$sent"
e2e_device_send_file "$sent"
e2e_expect_log "$sent" 10
log_name=$(basename "$(e2e_log_file)")

# The keyword switches as soon as it is complete.
e2e_click_small line
e2e_type '\large'
e2e_wait_large_window large 20
e2e_log "large window shown (window $large)"
e2e_wait_until 10 "the small window to hide" e2e_window_gone "${e2e_small_args[@]}"
e2e_wait_port_closed
xprop -id "$large" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT ||
  e2e_fail "the large window is not maximized: $(xprop -id "$large" _NET_WM_STATE)"
e2e_frame_extents "$large"
((FRAME_TOP > 0)) || e2e_fail "the large window has no caption bar"
sleep 0.3 # the layout follows the size on its next 100 ms tick
e2e_log "screenshot: $(e2e_screenshot large-window "$large")"

e2e_click_large "$large" start
e2e_wait_port_open
stream=$E2E_TMP/stream
{
  for ((i = 1; i <= 2000; i++)); do printf '%04d \xb4\xae\xbf\xda stream line, large view\r\n' "$i"; done
  printf "$(printf '\\%03o' $(seq 0 255))"
} >"$stream"
e2e_device_send_file "$stream"
cat "$stream" >>"$sent"
e2e_expect_log "$sent" 30
[[ $(basename "$(e2e_log_file)") == "$log_name" ]] || e2e_fail "the large view wrote to $(e2e_log_file), not $log_name"
e2e_log "screenshot: $(e2e_screenshot large-received "$large")"

e2e_click_large "$large" line
e2e_type '\lite'
e2e_wait_small_window E2E_SMALL 20
e2e_wait_until 10 "the large window to hide" e2e_window_gone "${e2e_large_args[@]}"
e2e_wait_port_closed
e2e_log "\\lite brought the small view back"
e2e_log "screenshot: $(e2e_screenshot small-again "$E2E_SMALL")"
e2e_expect_program_running
