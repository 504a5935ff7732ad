#!/usr/bin/env bash
# The program starts behind its splash screen, which slides away and reveals
# the small window; its close button ends the program with status 0.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"

e2e_start_program
e2e_wait_window splash 20 "the splash screen" "${e2e_splash_args[@]}"
e2e_geometry "$splash"
e2e_log "splash screen shown at $GEO_X,$GEO_Y (window $splash)"
e2e_screenshot splash >/dev/null
# Centred on the screen, while the small window waits hidden behind it.
((GEO_X >= 0 && GEO_X <= (E2E_SCREEN_WIDTH - GEO_W) / 2 + 2)) || e2e_fail "the splash screen starts at x=$GEO_X, not centred"
((GEO_Y >= (E2E_SCREEN_HEIGHT - GEO_H) / 2 - 2 && GEO_Y <= (E2E_SCREEN_HEIGHT - GEO_H) / 2 + 2)) ||
  e2e_fail "the splash screen is at y=$GEO_Y, not centred"
e2e_window_gone "${e2e_small_args[@]}" || e2e_fail "the small window shows before the splash screen has gone"

e2e_wait_small_window E2E_SMALL 30
e2e_geometry "$E2E_SMALL"
e2e_log "small window shown at $GEO_X,$GEO_Y (window $E2E_SMALL)"
((GEO_X == (E2E_SCREEN_WIDTH - GEO_W) / 2 || GEO_X == (E2E_SCREEN_WIDTH - GEO_W + 1) / 2)) ||
  e2e_fail "the small window is at x=$GEO_X, not centred"
e2e_wait_until 10 "the splash screen to leave" e2e_window_gone "${e2e_splash_args[@]}"
e2e_frame_extents "$E2E_SMALL"
((FRAME_TOP == 0 && FRAME_LEFT == 0)) || e2e_fail "the small window has a frame ($FRAME_LEFT,$FRAME_RIGHT,$FRAME_TOP,$FRAME_BOTTOM)"
e2e_log "screenshot: $(e2e_screenshot small-window "$E2E_SMALL")"

e2e_click_small close
e2e_wait_program_exit 10
((E2E_PROGRAM_STATUS == 0)) || e2e_fail "the program ended with status $E2E_PROGRAM_STATUS"
e2e_log "the close button ended the program with status 0"
