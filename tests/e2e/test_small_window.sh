#!/usr/bin/env bash
# The small window's buttons act at their places: connect, Enter, Send, the
# automatic send, clear and disconnect, checked at the device end, in the
# daily log and in pictures of the receive pane.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"

# The receive pane without its scroll bar, its top rows, and the rows below
# them.
e2e_small_place pane
readonly PANE=("${PLACE[@]}")
readonly PANE_TOP=(0 1080 7500 600)
readonly PANE_BELOW_TOP=(0 1800 7500 4515)
readonly STATUS_LABEL=(360 6360 1320 240) # Label8

lit() # NAME REGION...: the lit share of REGION in a new picture of the small window
{
  local file
  file=$(e2e_screenshot "$1" "$E2E_SMALL")
  e2e_lit_fraction "$file" "${@:2}"
}
expect_lit() { awk -v v="$1" -v min="$2" 'BEGIN { exit !(v > min) }' || e2e_fail "$3 (lit share $1)"; }
expect_dark() { awk -v v="$1" -v max="$2" 'BEGIN { exit !(v <= max) }' || e2e_fail "$3 (lit share $1)"; }

e2e_start_into_small_window
e2e_log "screenshot: $(e2e_screenshot small-window "$E2E_SMALL")"
expect_dark "$(lit empty "${PANE[@]}")" 0.002 "the receive pane is not empty at start"
expect_dark "$(lit status-idle "${STATUS_LABEL[@]}")" 0.002 "the status label shows something before connecting"

e2e_click_small connect
e2e_wait_port_open
sleep 0.3
expect_lit "$(lit status-connected "${STATUS_LABEL[@]}")" 0.02 "no status text after connecting"

sent=$E2E_TMP/sent
for ((i = 1; i <= 12; i++)); do printf 'line %02d ##############################\r\n' "$i"; done >"$sent"
e2e_device_send_file "$sent"
e2e_expect_log "$sent" 10
sleep 0.3
expect_lit "$(lit received "${PANE[@]}")" 0.02 "the received lines do not show in the pane"

expected=$E2E_TMP/expected
# Enter: a bare carriage return.
e2e_click_small enter
printf '\r' >"$expected"
e2e_expect_device_received "$expected" 10
# The send line, then Send.
e2e_click_small line
e2e_type abc
e2e_click_small send
printf 'abc\r' >>"$expected"
e2e_expect_device_received "$expected" 10
# 一触即发, once: the line goes out by itself every 5 s.
e2e_click_small line
e2e_type auto
e2e_click_small step
printf 'auto\r' >>"$expected"
e2e_expect_device_received "$expected" 12
# Six clicks more step through 2 s, 1 s, 500 ms, 100 ms and 1 ms to off; the
# line is empty meanwhile, so nothing more goes out.
for ((i = 0; i < 6; i++)); do e2e_click_small step; done
e2e_log "Enter, Send and the automatic send reached the device"

e2e_click_small clear
sleep 0.3
expect_dark "$(lit cleared "${PANE[@]}")" 0.002 "the pane is not empty after 清除"
# The next chunk starts the pane afresh at its top; the log keeps everything.
printf 'after clear ##############################\r\n' >"$E2E_TMP/chunk"
e2e_device_send_file "$E2E_TMP/chunk"
cat "$E2E_TMP/chunk" >>"$sent"
e2e_expect_log "$sent" 10
sleep 0.3
file=$(e2e_screenshot after-clear "$E2E_SMALL")
expect_lit "$(e2e_lit_fraction "$file" "${PANE_TOP[@]}")" 0.02 "the chunk after 清除 is not at the top of the pane"
expect_dark "$(e2e_lit_fraction "$file" "${PANE_BELOW_TOP[@]}")" 0.002 "the pane holds more than the chunk after 清除"
e2e_log "清除 emptied the pane, the next chunk shows at its top"

e2e_click_small disconnect
e2e_wait_port_closed
e2e_expect_device_received "$expected" 1
e2e_log "断开 closed the port"
e2e_expect_program_running
