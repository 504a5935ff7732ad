#!/usr/bin/env bash
# The two views under the window manager's own actions. Minimized by its
# banner and restored as a taskbar does, each view comes back on the screen
# after a switch away and back; the large view comes back maximized or
# restored, as it was left; the small window cannot be moved by the window
# manager's move action, while the restored large window can.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"

# Each switch types the whole keyword over what the send line holds.
to_large()
{
  e2e_click_small line
  e2e_key ctrl+a
  e2e_type '\large'
}
to_small()
{
  e2e_click_large "$large" line
  e2e_key ctrl+a
  e2e_type '\lite'
}

# expect_in_front ID WHAT: on the screen, with the keyboard.
expect_in_front()
{
  e2e_wait_state e2e_on_screen "$1" "$2 is not on the screen"
  e2e_wait_keyboard "$1" "$2"
}

expect_place()
{
  local place
  place=$(e2e_place "$1")
  [[ $place == "$2" ]] || e2e_fail "$3 is at $place, not at $2"
}

e2e_start_into_small_window
small_place=$(e2e_place "$E2E_SMALL")

# The window manager offers no move for the small window, and its move action
# leaves it where it is.
allowed=$(xprop -id "$E2E_SMALL" _NET_WM_ALLOWED_ACTIONS)
[[ $allowed == *_NET_WM_ACTION_MINIMIZE* && $allowed == *_NET_WM_ACTION_CLOSE* ]] ||
  e2e_fail "the small window cannot be minimized or closed: $allowed"
[[ $allowed != *_NET_WM_ACTION_MOVE* && $allowed != *_NET_WM_ACTION_RESIZE* && $allowed != *_NET_WM_ACTION_MAXIMIZE* ]] ||
  e2e_fail "the window manager offers to move, resize or maximize the small window: $allowed"
e2e_alt_drag "$E2E_SMALL" 200 120
expect_place "$E2E_SMALL" "$small_place" "after Alt+drag the small window"

# The small window's banner: the page opens and the window minimizes.
e2e_click_small banner
e2e_wait_state e2e_iconic "$E2E_SMALL" "the banner did not minimize the small window"
e2e_wait_until 5 "the banner to open the page" test -s "$E2E_OPENED"
e2e_restore "$E2E_SMALL"
to_large
e2e_wait_large_window large 20
e2e_wait_state e2e_maximized "$large" "the large window did not open maximized"
e2e_wait_state e2e_off_screen "$E2E_SMALL" "the small window stays on the screen after \\large"
to_small
expect_in_front "$E2E_SMALL" "the small window, minimized and restored before \\large and \\lite,"
expect_place "$E2E_SMALL" "$small_place" "back from the large view the small window"
e2e_log "the small window came back on the screen after its banner, a restore and a switch"

to_large
expect_in_front "$large" "the large window, shown again,"
e2e_click_large "$large" banner
e2e_wait_state e2e_iconic "$large" "the banner did not minimize the large window"
e2e_restore "$large"
to_small
expect_in_front "$E2E_SMALL" "the small window after \\lite"
to_large
expect_in_front "$large" "the large window, minimized and restored before \\lite and \\large,"
e2e_wait_state e2e_maximized "$large" "the large window, left maximized, came back not maximized"
e2e_log "the large window came back on the screen, maximized, after its banner, a restore and a switch"

# Restored to its normal size by a double-click on its caption bar, it comes
# back restored, and maximized again, maximized.
e2e_toggle_maximize "$large"
e2e_wait_state e2e_not_maximized "$large" "a double-click on its caption bar did not restore the large window"
e2e_wait_window restored 5 "the large window at its restored size" "${e2e_restored_large_args[@]}"
[[ $restored == "$large" ]] || e2e_fail "window $restored has the restored large window's size, not $large"
# The move action works on a window that allows it.
e2e_geometry "$large"
restored_x=$GEO_X
e2e_alt_drag "$large" 60 40
e2e_geometry "$large"
((GEO_X == restored_x + 60)) || e2e_fail "Alt+drag did not move the restored large window (x $restored_x, then $GEO_X)"
large_place=$(e2e_place "$large")
sleep 0.3 # the layout follows the size on its next 100 ms tick
to_small
expect_in_front "$E2E_SMALL" "the small window after \\lite"
to_large
expect_in_front "$large" "the restored large window, shown again,"
! e2e_maximized "$large" || e2e_fail "the large window, left restored, came back maximized"
expect_place "$large" "$large_place" "the restored large window, shown again,"

e2e_toggle_maximize "$large"
e2e_wait_state e2e_maximized "$large" "a double-click on its caption bar did not maximize the large window"
sleep 0.3
to_small
expect_in_front "$E2E_SMALL" "the small window after \\lite"
to_large
expect_in_front "$large" "the maximized large window, shown again,"
e2e_wait_state e2e_maximized "$large" "the large window, left maximized, came back not maximized"
e2e_log "the large window came back restored and maximized, as it was left"
e2e_expect_program_running
