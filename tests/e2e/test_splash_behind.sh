#!/usr/bin/env bash
# The splash screen, shown again when the large view first loads, stays
# where its slide ended: off a narrow screen, and on a wide one behind every
# window. The large view's empty receive pane and, after "\lite", the small
# window's show none of it, another program's window lies above it, and it
# never takes the keyboard.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"

# The receive panes, without their scroll bars: the small view's, and the
# large view's (0, 270, W - 140 x H - 1670 twips for an outer size of W x H).
e2e_small_place pane
readonly SMALL_PANE=("${PLACE[@]}")
large_pane() { e2e_outer_twips "$large"; LARGE_PANE=(0 270 $((OUTER_W - 140 - 400)) $((OUTER_H - 1670))); }

# The splash window wherever it lies, on the screen or beyond its edge.
find_splash()
{
  local id
  for id in $(e2e_visible_windows "$E2E_CAPTION"); do
    e2e_geometry "$id" || continue
    ((GEO_W >= 796 && GEO_W <= 800 && GEO_H >= 326 && GEO_H <= 330)) && { echo "$id"; return 0; }
  done
  return 1
}

# expect_none_of_the_splash ID PICTURE WHAT LEFT TOP WIDTH HEIGHT: the part
# of that region of window ID (twips, from its client area's top left) that
# the splash lies under holds no lit pixel. The region is dark by itself.
expect_none_of_the_splash()
{
  local id=$1 picture=$2 name=$3 left=$4 top=$5 width=$6 height=$7
  e2e_geometry "$id"
  local wx=$GEO_X wy=$GEO_Y
  # The splash's rectangle in the window's twips, cut down to the region.
  local x0=$(((splash_x - wx) * 15)) y0=$(((splash_y - wy) * 15))
  local x1=$((x0 + splash_w * 15)) y1=$((y0 + splash_h * 15))
  ((x0 < left)) && x0=$left
  ((y0 < top)) && y0=$top
  ((x1 > left + width)) && x1=$((left + width))
  ((y1 > top + height)) && y1=$((top + height))
  if ((x1 - x0 < 150 || y1 - y0 < 150)); then
    e2e_log "the splash lies nowhere under the $name here"
    return 0
  fi
  local file lit
  file=$(e2e_screenshot "$picture" "$id")
  lit=$(e2e_lit_fraction "$file" "$x0" "$y0" $((x1 - x0)) $((y1 - y0)))
  awk -v v="$lit" 'BEGIN { exit !(v == 0) }' ||
    e2e_fail "the splash shows through the $name (lit share $lit of the part it lies under, see $file)"
  e2e_log "the $name shows none of the splash over $(((x1 - x0) / 15))x$(((y1 - y0) / 15)) pixels"
}

# For e2e_wait_until: each keeps the window it found, the splash in splash,
# the other program's window in other.
splash_found() { splash=$(find_splash); }
other_found() { other=$(xdotool search --onlyvisible --classname other-program | head -n 1) && [[ -n $other ]]; }

e2e_start_into_small_window
e2e_click_small line
e2e_type '\large'
e2e_wait_large_window large 20
e2e_wait_state e2e_maximized "$large" "the large window did not open maximized"
e2e_wait_until 10 "the splash to be shown again" splash_found
e2e_geometry "$splash"
splash_x=$GEO_X splash_y=$GEO_Y splash_w=$GEO_W splash_h=$GEO_H
((splash_x * 15 > 19999)) || e2e_fail "the splash is shown again at x=$splash_x, not where its slide ended"
e2e_log "the splash is shown again at $splash_x,$splash_y on a screen $E2E_SCREEN_WIDTH wide"
e2e_wait_keyboard "$large" "the large window"
sleep 0.3 # the layout follows the size on its next 100 ms tick
large_pane
expect_none_of_the_splash "$large" large-pane "large view's pane" "${LARGE_PANE[@]}"

e2e_click_large "$large" line
e2e_type '\lite'
e2e_wait_small_window E2E_SMALL 20
e2e_wait_state e2e_on_screen "$E2E_SMALL" "the small window did not come back"
e2e_wait_keyboard "$E2E_SMALL" "the small window"
sleep 0.3
expect_none_of_the_splash "$E2E_SMALL" small-pane "small view's pane" "${SMALL_PANE[@]}"
[[ $(e2e_place "$splash") == "$splash_x,$splash_y ${splash_w}x$splash_h" ]] ||
  e2e_fail "the splash moved to $(e2e_place "$splash") or went"

# Another program's window put over the part of the splash on the screen
# shows above it.
if ((splash_x + 300 <= E2E_SCREEN_WIDTH)); then
  readonly OTHER_COLOUR='#ff00ff'
  xmessage -name other-program -bg "$OTHER_COLOUR" -fg "$OTHER_COLOUR" \
    -geometry "240x160+$((splash_x + 20))+$((splash_y + 20))" "another program" \
    >"$E2E_TMP/xmessage.log" 2>&1 &
  E2E_PIDS+=("$!")
  e2e_wait_until 10 "the other program's window" other_found
  e2e_wait_settled "$other" "the other program's window"
  file=$(e2e_screenshot other-program "$other")
  share=$("$E2E_CONVERT" "$file" -fuzz 10% -fill black +opaque "$OTHER_COLOUR" -fill white -opaque "$OTHER_COLOUR" \
    -colorspace gray -format '%[fx:mean]' info:)
  awk -v v="$share" 'BEGIN { exit !(v > 0.6) }' ||
    e2e_fail "the other program's window is covered (its colour on a share of $share of it, see $file)"
  e2e_log "another program's window lies above the splash"
fi
[[ $(xdotool getwindowfocus) != "$splash" ]] || e2e_fail "the splash has the keyboard"
e2e_expect_program_running
