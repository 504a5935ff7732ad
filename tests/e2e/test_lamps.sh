#!/usr/bin/env bash
# The small window's lamps as the user sees them, in pictures of the window:
# the step lamp takes the colour of each automatic-send step, the activity
# lamp is lit orange while text comes in and goes dark once it stops, and the
# heartbeat lamp flashes dark red.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"

# The inside of each lamp, clear of its outline and of the buttons over its
# top and bottom rows.
readonly STEP_LAMP=(4830 6630 855 75)      # Shape7
readonly ACTIVITY_LAMP=(5790 6630 555 75)  # Shape6
readonly HEARTBEAT_LAMP=(6390 6630 795 75) # Shape5
readonly BLACK="0 0 0"
readonly ORANGE="255 128 0"
readonly DARK_RED="128 0 0"
readonly DARK_GREEN="0 64 0"
readonly GREEN="0 128 0"

LAST_COLOUR=
# lamp_is NAME COLOUR REGION...: a new picture of the window shows REGION in
# COLOUR ("R G B"), each channel within a little; LAST_COLOUR is what it shows.
lamp_is()
{
  local file
  file=$(e2e_screenshot "$1" "$E2E_SMALL")
  LAST_COLOUR=$("$E2E_CONVERT" "$file" -crop "$(e2e_region "${@:3}")" +repage \
    -format '%[fx:round(255*mean.r)] %[fx:round(255*mean.g)] %[fx:round(255*mean.b)]' info:)
  awk -v shown="$LAST_COLOUR" -v wanted="$2" 'BEGIN {
    split(shown, s, " "); split(wanted, w, " ")
    for (i = 1; i <= 3; i++) if (s[i] - w[i] > 12 || w[i] - s[i] > 12) exit 1
  }'
}

# expect_lamp NAME COLOUR WHAT REGION...
expect_lamp() { lamp_is "$1" "$2" "${@:4}" || e2e_fail "$3 shows $LAST_COLOUR, not $2"; }

step() { e2e_click_small step; }

e2e_start_into_small_window
expect_lamp step-off "$BLACK" "the step lamp at start" "${STEP_LAMP[@]}"
expect_lamp activity-idle "$BLACK" "the activity lamp at start" "${ACTIVITY_LAMP[@]}"

step
expect_lamp step-1 "$DARK_GREEN" "the step lamp at 5000 ms" "${STEP_LAMP[@]}"
step
expect_lamp step-2 "$GREEN" "the step lamp at 2000 ms" "${STEP_LAMP[@]}"
for ((i = 3; i <= 7; i++)); do step; done
expect_lamp step-off-again "$BLACK" "the step lamp after the seventh click" "${STEP_LAMP[@]}"
e2e_log "the step lamp follows the automatic-send steps"

e2e_wait_until 10 "the heartbeat lamp to flash dark red" lamp_is heartbeat "$DARK_RED" "${HEARTBEAT_LAMP[@]}"
e2e_wait_until 5 "the heartbeat lamp to go black" lamp_is heartbeat "$BLACK" "${HEARTBEAT_LAMP[@]}"
e2e_log "the heartbeat lamp flashes dark red"

e2e_click_small connect
e2e_wait_port_open
expect_lamp activity-connected "$BLACK" "the activity lamp while nothing comes in" "${ACTIVITY_LAMP[@]}"

# Two bytes every 10 ms, more often than the lamp's 80 ms reset.
(while :; do printf 'ab'; sleep 0.01; done) >"$E2E_DEVICE_LINK" &
writer=$!
E2E_PIDS+=("$writer")
e2e_wait_until 10 "the activity lamp to light orange while text comes in" \
  lamp_is activity-receiving "$ORANGE" "${ACTIVITY_LAMP[@]}"
e2e_stop_pid "$writer"
e2e_wait_until 5 "the activity lamp to go dark once the text stops" \
  lamp_is activity-after "$BLACK" "${ACTIVITY_LAMP[@]}"
e2e_log "the activity lamp is lit orange by received text and goes dark after it"
e2e_expect_program_running
