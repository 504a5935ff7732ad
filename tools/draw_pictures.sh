#!/usr/bin/env bash
# Regenerates the program's pictures in src/resources from scratch with
# ImageMagick (and Pango through it, for mixed Latin and Chinese text). The
# PNGs are committed; run this only to change them.
# Motifs: a dark ground with orange and green serial-line traces.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
out="$here/src/resources"
mkdir -p "$out"

# Prefer the real ImageMagick binary over any wrapper earlier on PATH.
if [[ -x /usr/bin/convert ]]; then IM=/usr/bin/convert; else IM=convert; fi

orange='#FF8000'
green='#30D060'
white='#F2F2F2'
caption='Velmo终端 Ver2.1'

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# MVG line segments of a square wave: one bit per character of $5 (1 high,
# 0 low), starting at x=$1, $4 pixels a bit, high at y=$2, low at y=$3.
# Separate lines, because ImageMagick 6 leaves a faint closing stroke on
# open paths.
square_wave() {
    local x=$1 high=$2 low=$3 width=$4 bits=$5
    local y prev="" mvg="stroke-linecap square " i
    for ((i = 0; i < ${#bits}; i++)); do
        if [[ ${bits:i:1} == 1 ]]; then y=$high; else y=$low; fi
        [[ -n $prev && $prev != "$y" ]] && mvg+="line $x,$prev $x,$y "
        mvg+="line $x,$y $((x + width)),$y "
        prev=$y
        x=$((x + width))
    done
    echo "$mvg"
}

# Text with a transparent background: $1 file, $2 Pango font, $3 colour, $4 text.
text() {
    "$IM" -background none pango:"<span font=\"$2\" foreground=\"$3\">$4</span>" "$1"
}

# 24-bit RGB (8 bits a channel), no alpha channel, no dates (stable output).
save24() { "$IM" "$1" +repage -strip -alpha off -depth 8 -type TrueColor -define png:color-type=2 "$2"; }

# 16-colour palette PNG, 4 bits a pixel, fully transparent pixels kept as
# such. ImageMagick 6 writes empty pixel data for 4-bit palettes with
# transparency, so the file is packed here from the raw RGBA pixels.
save16() {
    local size
    size=$("$IM" "$1" +repage -format '%wx%h' info:)
    "$IM" "$1" +repage -depth 8 -colors 16 rgba:- | python3 -c '
import struct, sys, zlib
width, height = map(int, sys.argv[1].split("x"))
pixels = sys.stdin.buffer.read()
palette, index = [], {}
rows = b""
for y in range(height):
    row = []
    for x in range(width):
        r, g, b, a = pixels[4 * (y * width + x):4 * (y * width + x) + 4]
        key = (0, 0, 0, 0) if a < 128 else (r, g, b, 255)
        if key not in index:
            index[key] = len(palette)
            palette.append(key)
        row.append(index[key])
    row += [0] * (width % 2)
    rows += b"\0" + bytes(row[i] << 4 | row[i + 1] for i in range(0, len(row), 2))
if len(palette) > 16:
    sys.exit("more than 16 colours")
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 4, 3, 0, 0, 0))
png += chunk(b"PLTE", b"".join(bytes(c[:3]) for c in palette))
if any(c[3] == 0 for c in palette):
    png += chunk(b"tRNS", bytes(c[3] for c in palette))
png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
open(sys.argv[2], "wb").write(png)
' "$size" "$2"
}

# --- banner_small.png 519 x 88 -------------------------------------------
# The receive pane covers the bottom 24 rows, so everything sits above them.
text "$tmp/t1.png" "DejaVu Sans Bold 21" "$white" "$caption"
text "$tmp/t2.png" "DejaVu Sans Mono 9" "$green" "TX  RX  9600-8-N-1"
"$IM" -size 519x88 gradient:'#1C242C-#07090C' \
    -fill none -stroke '#1E2A33' -strokewidth 1 -draw "line 0,20 519,20 line 0,42 519,42" \
    -stroke "$orange" -strokewidth 2 -draw "$(square_wave 306 8 26 9 010110011101000101101)" \
    -stroke "$green" -strokewidth 2 -draw "$(square_wave 306 36 54 9 110010101110010110100)" \
    -stroke none -fill "$orange" -draw "rectangle 14,8 19,56" \
    "$tmp/t1.png" -geometry +30+2 -composite \
    "$tmp/t2.png" -geometry +32+40 -composite \
    "$tmp/banner_small.png"
save24 "$tmp/banner_small.png" "$out/banner_small.png"

# --- banner_large.png 160 x 66 -------------------------------------------
text "$tmp/t1.png" "DejaVu Sans Bold 13" "$white" "Velmo终端"
text "$tmp/t2.png" "DejaVu Sans 8" "$green" "Ver2.1"
"$IM" -size 160x66 gradient:'#1C242C-#07090C' \
    -fill none -stroke "$orange" -strokewidth 2 -draw "$(square_wave 6 44 53 6 0101100111010001011010101)" \
    -stroke "$green" -strokewidth 1 -draw "$(square_wave 6 57 62 6 1100101011100101101001011)" \
    -stroke none -fill "$orange" -draw "rectangle 6,6 9,36" \
    "$tmp/t1.png" -geometry +14+2 -composite \
    "$tmp/t2.png" -geometry +15+24 -composite \
    "$tmp/banner_large.png"
save24 "$tmp/banner_large.png" "$out/banner_large.png"

# --- button_face.png 275 x 160 -------------------------------------------
# Buttons are drawn from the top-left corner and are at most about 60 x 17
# pixels, so the bevel lives in the first 17 rows; the rest stays dark.
"$IM" \( -size 275x17 gradient:'#6A6E72-#2A2D30' \) \
      \( -size 275x143 gradient:'#2A2D30-#18191B' \) -append \
    -stroke '#9A9EA2' -draw "line 0,0 274,0 line 0,0 0,16" \
    -stroke '#121314' -draw "line 0,16 274,16" \
    "$tmp/button_face.png"
save24 "$tmp/button_face.png" "$out/button_face.png"

# --- hand_pointer.png 32 x 32, 16 colours, transparent; tip at (8,1) ------
cat > "$tmp/hand.xpm" <<'XPM'
/* XPM */
static char *hand[] = {
"32 32 4 1",
". c None",
"# c #000000",
"o c #FFFFFF",
"s c #B8B8B8",
"................................",
".......###......................",
"......#ooo#.....................",
"......#ooo#.....................",
"......#ooo#.....................",
"......#ooo#.....................",
"......#ooo#.....................",
"......#ooo#####.................",
"......#ooo#ooo#####.............",
"......#ooo#ooo#ooo####..........",
"......#ooo#ooo#ooo#oo#..........",
"......#ooo#ooo#ooo#oo#..........",
"..###.#ooo#ooo#ooo#oo#..........",
".#ooo##ooosooosooosoo#..........",
".#oooo#oooooooooooooo#..........",
"..#ooo#oooooooooooooo#..........",
"..#oooooooooooooooooo#..........",
"...#ooooooooooooooooo#..........",
"...#oooooooooooooooos#..........",
"....#ooooooooooooooos#..........",
"....#oooooooooooooos#...........",
".....#ooooooooooooos#...........",
".....#oooooooooooos#............",
"......#ooooooooooos#............",
"......#ooooooooooos#............",
"......##############............",
"................................",
"................................",
"................................",
"................................",
"................................",
"................................"
};
XPM
save16 "$tmp/hand.xpm" "$out/hand_pointer.png"

# --- window_icon.png 64 x 64 ---------------------------------------------
"$IM" -size 64x64 xc:'#000000' \
    -fill '#1A2128' -stroke '#3A4650' -strokewidth 2 -draw "roundrectangle 2,2 61,61 10,10" \
    -fill none -stroke "$orange" -strokewidth 3 -draw "$(square_wave 10 14 28 6 01011001)" \
    -stroke "$green" -strokewidth 3 -draw "$(square_wave 10 36 50 6 10100110)" \
    "$tmp/window_icon.png"
save24 "$tmp/window_icon.png" "$out/window_icon.png"

# --- splash.png 800 x 328 ------------------------------------------------
# The window shows rows 8 to 327; its caption line covers the bottom-left
# corner (about x 8-320, y 304-327), so the big caption stays above that.
grid=""
for ((x = 40; x < 800; x += 40)); do grid+="line $x,20 $x,250 "; done
for ((y = 20; y <= 250; y += 23)); do grid+="line 0,$y 800,$y "; done
text "$tmp/t1.png" "DejaVu Sans Bold 40" "#F4F4F4" "$caption"
text "$tmp/t2.png" "DejaVu Sans Mono 11" "$orange" "TXD ── RXD ── GND"
text "$tmp/t3.png" "DejaVu Sans 12" "$green" "串口终端"
"$IM" -size 800x328 gradient:'#141B22-#000000' \
    -fill none -stroke '#18232C' -strokewidth 1 -draw "$grid" \
    -stroke "$orange" -strokewidth 3 \
    -draw "$(square_wave 0 60 110 20 0101100111010001011010011101001011001110)" \
    -stroke "$green" -strokewidth 3 \
    -draw "$(square_wave 0 150 200 20 1100101011100101101001011010110010110100)" \
    -stroke none -fill '#000000B0' -draw "rectangle 0,216 800,328" \
    "$tmp/t1.png" -geometry +36+222 -composite \
    -gravity SouthEast \
    "$tmp/t2.png" -geometry +28+48 -composite \
    "$tmp/t3.png" -geometry +28+20 -composite \
    "$tmp/splash.png"
save24 "$tmp/splash.png" "$out/splash.png"

# --- dialog_icon.png 32 x 32, 16 colours ----------------------------------
# A nine-pin connector shell seen from the front.
"$IM" -size 32x32 xc:'#000000' \
    -fill '#404850' -stroke "$orange" -strokewidth 2 -draw "polygon 3,9 28,9 24,23 7,23" \
    -stroke none -fill "$green" \
    -draw "circle 8,13 9,13 circle 12,13 13,13 circle 16,13 17,13 circle 20,13 21,13 circle 24,13 25,13" \
    -draw "circle 10,18 11,18 circle 14,18 15,18 circle 18,18 19,18 circle 22,18 23,18" \
    "$tmp/dialog_icon.png"
save16 "$tmp/dialog_icon.png" "$out/dialog_icon.png"

# --- dialog_button.png 48 x 48 --------------------------------------------
"$IM" -size 48x48 gradient:'#3A3F44-#1A1C1E' \
    -fill none -stroke "$orange" -strokewidth 3 -draw "$(square_wave 5 9 20 5 01011001)" \
    -stroke "$green" -strokewidth 3 -draw "$(square_wave 5 28 39 5 10100110)" \
    -stroke '#6A6E72' -strokewidth 1 -draw "rectangle 0,0 47,47" \
    "$tmp/dialog_button.png"
save24 "$tmp/dialog_button.png" "$out/dialog_button.png"

echo "pictures written to $out"
