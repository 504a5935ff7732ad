#!/usr/bin/env bash
# The port settings dialog, worked with the keyboard: a new speed and flow
# control are stored in the settings file on Enter, and the next start of the
# program brings them back (the dialog shows them as they were chosen, the
# small window's settings label as it showed them after the change).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"

readonly SETTINGS_LABEL=(1800 6360 1440 330) # the small window's Label12

open_dialog()
{
  e2e_click_small settings
  e2e_wait_dialog dialog
  e2e_geometry "$dialog"
  local left=$(((E2E_SCREEN_WIDTH - GEO_W) / 2)) top=$(((E2E_SCREEN_HEIGHT - GEO_H) / 2))
  ((GEO_X >= left - 1 && GEO_X <= left + 1 && GEO_Y >= top - 1 && GEO_Y <= top + 1)) ||
    e2e_fail "the dialog is at $GEO_X,$GEO_Y, not centred"
  e2e_frame_extents "$dialog"
  ((FRAME_TOP == 0)) || e2e_fail "the dialog has a caption bar"
  sleep 0.3
}

e2e_start_into_small_window
small_before=$(e2e_screenshot small-before "$E2E_SMALL")
open_dialog
# The focus starts on the first stop of the dialog's Tab order, the flow
# options (one stop for the group, at optFlow(3) "两者"); the next stop is
# cboSpeed. Tab there and back shows the focus frame in the pictures.
e2e_key Tab
first_open=$(e2e_screenshot first-open "$dialog")
e2e_key shift+Tab
# Up twice to optFlow(1) "握手协议" (XON/XOFF), Space selects it; then the
# speed list: two entries down from 9600 is 19200.
e2e_key Up Up space Tab Down Down
sleep 0.3
chosen=$(e2e_screenshot chosen "$dialog")
(($(e2e_differing_pixels "$first_open" "$chosen") > 50)) || e2e_fail "the keys changed nothing in the dialog"
e2e_key Return
e2e_wait_dialog_gone "on Enter"

e2e_expect_properties 19200,n,8,1 1 1
e2e_log "the settings file holds 19200,n,8,1, flow control 1, port 1"
sleep 0.3
small_after=$(e2e_screenshot small-after "$E2E_SMALL")

# 关闭, then the second start.
e2e_click_small close
e2e_wait_program_exit 10
((E2E_PROGRAM_STATUS == 0)) || e2e_fail "the program ended with status $E2E_PROGRAM_STATUS"
e2e_start_into_small_window
sleep 0.3
small_again=$(e2e_screenshot small-second-start "$E2E_SMALL")
e2e_crop "$small_before" "$E2E_TMP/label-before.png" "${SETTINGS_LABEL[@]}"
e2e_crop "$small_after" "$E2E_TMP/label-after.png" "${SETTINGS_LABEL[@]}"
e2e_crop "$small_again" "$E2E_TMP/label-again.png" "${SETTINGS_LABEL[@]}"
(($(e2e_differing_pixels "$E2E_TMP/label-before.png" "$E2E_TMP/label-after.png") > 10)) ||
  e2e_fail "the small window's settings label did not change after OK"
(($(e2e_differing_pixels "$E2E_TMP/label-after.png" "$E2E_TMP/label-again.png") == 0)) ||
  e2e_fail "the second start shows other settings in the small window's label"

open_dialog
e2e_key Tab
second_open=$(e2e_screenshot second-open "$dialog")
differing=$(e2e_differing_pixels "$chosen" "$second_open")
((differing == 0)) || e2e_fail "the dialog of the second start differs from the choice in $differing pixels"
e2e_log "the second start shows the chosen settings"
e2e_expect_setting Properties Settings 19200,n,8,1
