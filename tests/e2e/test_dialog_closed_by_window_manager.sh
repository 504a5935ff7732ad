#!/usr/bin/env bash
# The port settings dialog closed by the window manager (Alt+F4) is closed as
# by its Cancel button: the abandoned picks are gone, the next showing reads
# the settings in force afresh, and Enter there stores those.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"

open_dialog()
{
  e2e_click_small settings
  e2e_wait_dialog dialog
  sleep 0.3
}

e2e_start_into_small_window
open_dialog
first_open=$(e2e_screenshot first-open "$dialog")
# The focus starts on the flow options: Up twice and Space pick "握手协议";
# Tab to the speed list, two entries down from 9600 is 19200.
e2e_key Up Up space Tab Down Down
sleep 0.3
picked=$(e2e_screenshot picked "$dialog")
(($(e2e_differing_pixels "$first_open" "$picked") > 50)) || e2e_fail "the keys changed nothing in the dialog"

e2e_close_by_window_manager "$dialog"
e2e_wait_dialog_gone "on Alt+F4"
e2e_expect_setting Properties Settings 9600,n,8,1
[[ -z $(e2e_setting Properties Handshaking) ]] || e2e_fail "closing the dialog stored a flow control"

open_dialog
again=$(e2e_screenshot open-again "$dialog")
differing=$(e2e_differing_pixels "$first_open" "$again")
((differing == 0)) || e2e_fail "the dialog opened again differs from its first showing in $differing pixels (see $again)"
e2e_key Return
e2e_wait_dialog_gone "on Enter"
e2e_expect_properties 9600,n,8,1 1 0
e2e_log "after Alt+F4 the dialog read the settings in force afresh, and Enter stored them"
e2e_expect_program_running
