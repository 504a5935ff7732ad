#!/usr/bin/env bash
# Connect in the small window: what the device sends lands byte for byte in
# the daily log file; a line typed into the send line and Enter reaches the
# device followed by a carriage return.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"

e2e_start_into_small_window
! e2e_port_is_open || e2e_fail "the port is open before connecting"

e2e_click_small connect
e2e_wait_port_open

sent=$E2E_TMP/sent
: >"$sent"
# ASCII lines with CR LF, a lone LF, GBK text (你好, 串口), and a line without an end.
for chunk in 'first line\r\n' 'second line\n' '\xc4\xe3\xba\xc3 GBK\r\n' '\xb4\xae\xbf\xda\r' 'no end yet'; do
  printf "$chunk" >"$E2E_TMP/chunk"
  cat "$E2E_TMP/chunk" >>"$sent"
  e2e_device_send_file "$E2E_TMP/chunk"
  sleep 0.2
done
e2e_expect_log "$sent" 10
e2e_log "screenshot: $(e2e_screenshot received "$E2E_SMALL")"

e2e_click_small line
e2e_type hello
e2e_key Return
printf 'hello\r' >"$E2E_TMP/expected"
e2e_expect_device_received "$E2E_TMP/expected" 10
e2e_log "the device end received \"hello\\r\""
e2e_expect_program_running
