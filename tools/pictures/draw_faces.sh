#!/usr/bin/env bash
# Draws the button pictures whose faces carry a word or a sign, side by side in the order
# the buttons use them (disabled, normal, under the pointer, pressed), into resources/.
# Run again after changing a face; needs ImageMagick and the DejaVu fonts.
set -euo pipefail
out="$(cd "$(dirname "$0")/../../resources" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# The program's blues: disabled grey, normal, under the pointer, pressed.
blues=("rgb(154,167,180)" "rgb(31,78,121)" "rgb(46,117,182)" "rgb(22,58,90)")
# The find dialog's faces: grey, blue, orange, yellow.
warm=("rgb(170,178,190)" "rgb(31,78,121)" "rgb(230,150,60)" "rgb(240,210,80)")

# faces <file> <width> <height> <font> <points> <text> <colours...>
faces() {
  local file=$1 w=$2 h=$3 font=$4 pt=$5 text=$6
  shift 6
  local parts=() i=0
  for colour in "$@"; do
    convert -size "${w}x${h}" "xc:$colour" -font "$font" -pointsize "$pt" -fill "${ink:-white}" \
      -gravity center -annotate +0+0 "$text" "$tmp/f$i.png"
    parts+=("$tmp/f$i.png")
    i=$((i + 1))
  done
  convert "${parts[@]}" +append -type TrueColor "PNG24:$out/$file"
}

bold=DejaVu-Sans-Bold
narrow=DejaVu-Sans-Condensed-Bold

# The left search dock: run the search, show the guide; fold and widen the dock.
faces search_dock_go.png 82 24 "$bold" 9 "RECHERCHER" "${blues[@]}"
faces search_dock_guide.png 126 15 "$narrow" 8 "AFFICHER LE GUIDE" "${blues[@]}"
faces dock_fold.png 16 16 "$bold" 16 "«" "${blues[@]}"
faces dock_widen.png 16 16 "$bold" 16 "»" "${blues[@]}"
# The right dock's page buttons: hiding the extensions (a wide face) and showing them (a
# tall face, its caption read from bottom to top).
faces dock_hide_extensions.png 168 21 "$narrow" 8 "MASQUER LES EXTENSIONS" "${blues[@]}"
tall=()
for i in 0 1 2 3; do
  convert -size 192x21 "xc:${blues[$i]}" -font "$narrow" -pointsize 8 -fill white -gravity center \
    -annotate +0+0 "AFFICHER LES EXTENSIONS" -rotate -90 "$tmp/t$i.png"
  tall+=("$tmp/t$i.png")
done
convert "${tall[@]}" +append -type TrueColor "PNG24:$out/dock_show_extensions.png"
# The advanced search's phrase button, framed like the other query buttons: a quotation
# mark, a blank and a quotation mark on the faces disabled, normal, under the pointer and
# pressed.
phrase=()
i=0
for ground in "rgb(200,200,200)" "rgb(90,120,160)" "rgb(230,150,60)" "rgb(240,210,80)"; do
  convert -size 22x16 "xc:$ground" -font "$bold" -pointsize 16 -fill white -gravity center \
    -annotate +0+5 '" "' -bordercolor "rgb(19,45,77)" -border 1 "$tmp/q$i.png"
  phrase+=("$tmp/q$i.png")
  i=$((i + 1))
done
convert "${phrase[@]}" +append -type TrueColor "PNG24:$out/search_phrase.png"
# The find dialog's buttons.
faces find_previous.png 59 15 "$narrow" 8 "PRÉCÉDENT" "${warm[@]}"
faces find_next.png 48 15 "$narrow" 8 "SUIVANT" "${warm[@]}"
faces find_cancel.png 50 15 "$narrow" 8 "ANNULER" "${warm[@]}"
# The media strip's previous and next buttons (17 x 15): a filled triangle on the faces
# disabled, normal, under the pointer and pressed, as the home screen's arrows draw it.
strip_arrow() { # <file> <polygon> [<width>x<height>, 17x15 unless given]
  local grounds=("rgb(19,45,77)" "rgb(19,45,77)" "rgb(60,90,130)" "rgb(200,215,235)")
  local inks=("rgb(90,110,140)" "rgb(255,255,255)" "rgb(255,255,255)" "rgb(19,45,77)")
  local parts=() i
  for i in 0 1 2 3; do
    convert -size "${3:-17x15}" "xc:${grounds[$i]}" -fill "${inks[$i]}" -stroke none -draw "polygon $2" \
      "$tmp/a$i.png"
    parts+=("$tmp/a$i.png")
  done
  convert "${parts[@]}" +append -type TrueColor "PNG24:$out/$1"
}
strip_arrow strip_previous.png "5,7 11,2 11,12"
strip_arrow strip_next.png "11,7 5,2 5,12"
# The summary row of the right dock: the ground of its header band (tiled), the corner of its
# frame, and its scroll bar's parts, each with the four looks disabled, normal, under the
# pointer, pressed, side by side: the arrows (19 x 16, drawn as the strip's), the track of
# the page areas and the thumb's top, middle and bottom, tiled down the track and the thumb.
convert -size 4x23 "xc:rgb(19,48,77)" -size 4x1 "xc:rgb(164,180,204)" -append +repage -type TrueColor \
  "PNG24:$out/summary_header_ground.png"
convert -size 5x6 "xc:rgb(164,180,204)" -fill "rgb(19,48,77)" -stroke none -draw "polygon 4,0 4,5 0,5" \
  -type TrueColor "PNG24:$out/summary_corner.png"
strip_arrow summary_bar_up.png "9,4 14,10 4,10" 19x16
strip_arrow summary_bar_down.png "9,11 14,5 4,5" 19x16
track_grounds=("rgb(235,235,235)" "rgb(221,228,238)" "rgb(204,217,235)" "rgb(164,180,204)")
thumb_inks=("rgb(154,167,180)" "rgb(90,122,166)" "rgb(110,142,186)" "rgb(62,95,140)")
bar_tile() { # <file> <height> <drawing of the thumb's part, or none>
  local parts=() i
  for i in 0 1 2 3; do
    if [ "$3" = none ]; then
      convert -size "19x$2" "xc:${track_grounds[$i]}" -fill "rgb(164,180,204)" \
        -draw "line 0,0 0,$(($2 - 1)) line 18,0 18,$(($2 - 1))" "$tmp/t$i.png"
    else
      convert -size "19x$2" "xc:${track_grounds[$i]}" -fill "${thumb_inks[$i]}" -stroke none -draw "$3" \
        "$tmp/t$i.png"
    fi
    parts+=("$tmp/t$i.png")
  done
  convert "${parts[@]}" +append +repage -type TrueColor "PNG24:$out/$1"
}
bar_tile summary_bar_track.png 4 none
bar_tile summary_thumb_top.png 4 "rectangle 4,0 14,3 rectangle 3,1 15,3"
bar_tile summary_thumb_middle.png 2 "rectangle 3,0 15,1"
bar_tile summary_thumb_bottom.png 4 "rectangle 4,0 14,3 rectangle 3,0 15,2"
# The article header's authors button: a down arrow in the button's 23 pixels, normal,
# under the pointer and pressed (the button is never disabled).
ink="rgb(19,45,77)" faces popdown_button.png 23 12 "$bold" 9 "▼" \
  "rgb(204,217,235)" "rgb(229,235,245)" "rgb(164,180,203)"

# The tool strips under the documents: faces framed in the strip's navy, in the order
# disabled, normal, under the pointer, pressed; a second row, when asked, is the face of a
# command that is on. A sign starting with "draw:" is drawn with ImageMagick's primitives
# in the face's ink.
strip_grounds=("rgb(200,210,210)" "rgb(153,204,204)" "rgb(179,224,224)" "rgb(111,168,168)")
strip_inks=("rgb(140,150,150)" "rgb(19,48,77)" "rgb(19,48,77)" "rgb(255,255,255)")
strip_face() { # <out> <w> <h> <ground> <ink> <font> <points> <sign>
  local out=$1 w=$(($2 - 2)) h=$(($3 - 2)) ground=$4 ink=$5 font=$6 pt=$7 sign=$8
  if [[ $sign == draw:* ]]; then
    convert -size "${w}x${h}" "xc:$ground" -fill none -stroke "$ink" -strokewidth 1.5 \
      -draw "${sign#draw:}" -bordercolor "rgb(19,48,77)" -border 1 "$out"
  else
    convert -size "${w}x${h}" "xc:$ground" -font "$font" -pointsize "$pt" -fill "$ink" \
      -gravity center -interline-spacing -2 -annotate +0+0 "$sign" \
      -bordercolor "rgb(19,48,77)" -border 1 "$out"
  fi
}
strip() { # <file> <width> <font> <points> <sign> [on]
  local file=$1 w=$2 font=$3 pt=$4 sign=$5 rows=${6:-} parts=() i
  for i in 0 1 2 3; do
    strip_face "$tmp/s$i.png" "$w" 30 "${strip_grounds[$i]}" "${strip_inks[$i]}" "$font" "$pt" "$sign"
    parts+=("$tmp/s$i.png")
  done
  convert "${parts[@]}" +append "$tmp/row.png"
  if [ "$rows" = on ]; then
    parts=()
    for i in 0 1 2 3; do
      strip_face "$tmp/o$i.png" "$w" 30 "rgb(77,128,128)" "rgb(255,255,255)" "$font" "$pt" "$sign"
      parts+=("$tmp/o$i.png")
    done
    convert "${parts[@]}" +append "$tmp/on.png"
    convert "$tmp/row.png" "$tmp/on.png" -append -type TrueColor "PNG24:$out/$file"
  else
    convert "$tmp/row.png" -type TrueColor "PNG24:$out/$file"
  fi
}

# The article's strip (and the chronology's, which shares the arrows).
strip classif_bottom_1054.png 29 "$bold" 12 "◀"
strip classif_bottom_1055.png 34 "$bold" 12 "▶"
strip classif_bottom_1056.png 75 "$narrow" 8 "SURBRILLANCE" on
strip classif_bottom_1074.png 29 "$bold" 10 "A-"
strip classif_bottom_1075.png 29 "$bold" 13 "A+"
strip classif_bottom_1077.png 30 "$bold" 10 "draw:polyline 6,10 11,10 13,8 22,8 22,21 6,21 6,10 line 14,12 14,18 line 11,15 17,15"
strip classif_bottom_1059.png 28 "$bold" 10 "draw:polyline 7,6 20,6 20,16 15,21 7,21 7,6 line 10,10 17,10 line 10,13 17,13 line 10,16 14,16"
strip classif_bottom_1057.png 27 "$bold" 10 "draw:rectangle 8,5 18,11 rectangle 5,11 21,18 rectangle 8,16 18,22"
strip classif_bottom_1058.png 28 "$bold" 10 "draw:circle 12,12 12,17 line 16,16 21,21"
strip classif_bottom_1408.png 80 "$narrow" 8 "CONTEXTE
HISTORIQUE"
# A face that starts with a sign and ends with its word: where a template gives the button
# only the sign's width, the sign shows whole instead of a cut word.
# sign_word <file> <width> <height> <sign width> <points> <sign> <word> <border|-> <grounds>
# <inks>: the grounds and inks, four each, separated by ";", disabled, normal, under the
# pointer, pressed.
sign_word() {
  local file=$1 w=$2 h=$3 sw=$4 pt=$5 sign=$6 word=$7 border=$8 parts=() i inner_w inner_h
  local -a grounds inks
  IFS=';' read -r -a grounds <<<"$9"
  IFS=';' read -r -a inks <<<"${10}"
  inner_w=$w inner_h=$h
  [ "$border" = - ] || inner_w=$((w - 2)) inner_h=$((h - 2))
  for i in 0 1 2 3; do
    convert -size "${inner_w}x${inner_h}" "xc:${grounds[$i]}" -fill none -stroke "${inks[$i]}" \
      -strokewidth 1.5 -draw "$sign" -stroke none -fill "${inks[$i]}" -font "$narrow" \
      -pointsize "$pt" -gravity Center -annotate "+$((sw / 2))+0" "$word" "$tmp/w$i.png"
    [ "$border" = - ] || convert "$tmp/w$i.png" -bordercolor "$border" -border 1 "$tmp/w$i.png"
    parts+=("$tmp/w$i.png")
  done
  convert "${parts[@]}" +append -type TrueColor "PNG24:$out/$file"
}
# The dictionary: an open book; the online page's strip shows the book alone.
sign_word classif_bottom_1120.png 78 30 26 7 \
  "polyline 4,8 12,6 12,22 4,24 4,8 polyline 22,8 14,6 14,22 22,24 22,8 line 13,6 13,22" \
  "DICTIONNAIRE" "rgb(19,48,77)" "$(IFS=';' && echo "${strip_grounds[*]}")" "$(IFS=';' && echo "${strip_inks[*]}")"
# Search and cancel, in the sound-alike window, the advanced search and the statistics
# (67 pixels): a magnifier, a cross, and their words.
sign_word home_search.png 67 20 18 7 "circle 6,7 6,11 line 9,10 13,14" "RECHERCHER" - \
  "rgb(200,205,210);rgb(19,45,77);rgb(60,90,130);rgb(200,215,235)" \
  "rgb(140,150,160);rgb(255,255,255);rgb(255,255,255);rgb(19,45,77)"
sign_word home_cancel.png 67 20 18 8 "line 4,4 13,13 line 13,4 4,13" "ANNULER" - \
  "rgb(204,204,221);rgb(17,34,68);rgb(51,85,136);rgb(204,221,238)" \
  "rgb(140,140,160);rgb(255,255,255);rgb(255,255,255);rgb(17,34,68)"
# The chronology's strip.
strip classif_bottom_1407.png 80 "$narrow" 8 "MASQUER LE
CONTEXTE"
strip classif_bottom_1412.png 149 "$narrow" 9 "CONTEXTE HISTORIQUE" on
# The atlas's strip.
strip classif_bottom_1083.png 34 "$bold" 14 "−"
strip classif_bottom_1085.png 32 "$narrow" 9 "1:1"
strip classif_bottom_1084.png 34 "$bold" 14 "+"
strip classif_bottom_1073.png 54 "$narrow" 9 "VILLES" on
strip classif_bottom_1079.png 54 "$narrow" 9 "PAYS" on
strip classif_bottom_1069.png 95 "$narrow" 9 "DIVISIONS" on
strip classif_bottom_1070.png 57 "$narrow" 9 "RELIEF" on
strip classif_bottom_1071.png 78 "$narrow" 9 "FICHE PAYS"
strip classif_bottom_1106.png 67 "$narrow" 9 "DRAPEAU"
strip classif_bottom_1072.png 69 "$narrow" 9 "ÉCONOMIE"
strip classif_bottom_1088.png 66 "$narrow" 9 "ACTIVITÉS" on

# The folders' and notes' windows. A push button has four faces side by side (disabled,
# normal, under the pointer, pressed); a check button two rows of three (off: normal, under
# the pointer, pressed; then the same on), its box drawn before the caption: it has no
# disabled face, as the windows hide a check button they cannot offer. The caption takes the
# largest size up to 8 points that fits.
win_grounds=("rgb(137,153,171)" "rgb(29,79,134)" "rgb(47,109,176)" "rgb(15,53,96)")
win_inks=("rgb(207,207,207)" "rgb(252,253,253)" "rgb(252,253,153)" "rgb(252,253,253)")
fit_points() { # <width> <text>: the points at which the caption fits the width
  local pt
  for pt in 8 7.5 7 6.5 6; do
    [ "$(convert -font "$narrow" -pointsize "$pt" label:"$2" -format %w info:)" -le "$1" ] && break
  done
  echo "$pt"
}
win_face() { # <out> <w> <h> <ground> <ink> <points> <text>
  convert -size "$2x$3" "xc:$4" -font "$narrow" -pointsize "$6" -fill "$5" -gravity center \
    -annotate +0+0 "$7" "$1"
}
win_button() { # <file> <face width> <height> <caption>
  local pt parts=() i
  pt=$(fit_points $(($2 - 6)) "$4")
  for i in 0 1 2 3; do
    win_face "$tmp/w$i.png" "$2" "$3" "${win_grounds[$i]}" "${win_inks[$i]}" "$pt" "$4"
    parts+=("$tmp/w$i.png")
  done
  convert "${parts[@]}" +append -type TrueColor "PNG24:$out/$1"
}
win_check() { # <file> <face width> <height> <caption>
  local pt off=() on=() i
  pt=$(fit_points $(($2 - 6)) "□ $4")
  for i in 1 2 3; do
    win_face "$tmp/c$i.png" "$2" "$3" "${win_grounds[$i]}" "${win_inks[$i]}" "$pt" "□ $4"
    off+=("$tmp/c$i.png")
  done
  # On: the box filled, the caption in the pointer's yellow, white under the pointer.
  win_face "$tmp/d1.png" "$2" "$3" "${win_grounds[1]}" "${win_inks[2]}" "$pt" "■ $4"
  win_face "$tmp/d2.png" "$2" "$3" "${win_grounds[2]}" "${win_inks[1]}" "$pt" "■ $4"
  win_face "$tmp/d3.png" "$2" "$3" "${win_grounds[3]}" "${win_inks[2]}" "$pt" "■ $4"
  convert "${off[@]}" +append "$tmp/off.png"
  convert "$tmp/d1.png" "$tmp/d2.png" "$tmp/d3.png" +append "$tmp/on.png"
  convert "$tmp/off.png" "$tmp/on.png" -append -type TrueColor "PNG24:$out/$1"
}
win_button folders_rename.png 58 15 "RENOMMER"
win_button folders_new.png 65 18 "NOUVEAU"
win_button folders_copy.png 86 18 "DUPLIQUER"
win_button folders_close.png 67 20 "FERMER"
win_button folders_export.png 58 23 "EXPORTER"
win_button folders_import.png 51 23 "IMPORTER"
win_button notes_goto.png 56 15 "ATTEINDRE"
win_check folders_shown.png 102 21 "LE DOSSIER AFFICHÉ"
win_check folders_all.png 106 21 "TOUS LES DOSSIERS"
win_check notes_document.png 121 21 "LES NOTES DU DOCUMENT"
win_check notes_all.png 96 21 "TOUTES LES NOTES"

# The find window's picture behind its field (219 x 43): its caption on the window's ground,
# above the rounded frame the field sits in.
find_frame() {
  convert -size 219x43 "xc:rgb(232,237,253)" -fill "rgb(205,218,236)" -stroke "rgb(90,120,160)" \
    -draw "roundrectangle 2,19 216,41 4,4" -stroke none -fill "rgb(19,45,77)" -font "$narrow" \
    -pointsize 8 -gravity NorthWest -annotate +4+3 "RECHERCHER DANS LE DOCUMENT :" \
    -type TrueColor "PNG24:$out/find_caption.png"
}
find_frame

# The left docks' list options. The filter's apply button (17 x 15), framed and coloured as
# the clear button beside it: disabled, normal, under the pointer, pressed.
ok=()
i=0
for face in "225,233,245 170,170,170" "225,233,245 60,90,140" "255,255,255 60,90,140" "190,205,228 60,90,140"; do
  read -r ground ink <<<"$face"
  convert -size 15x13 "xc:rgb($ground)" -font "$bold" -pointsize 7 -fill "rgb($ink)" -gravity center \
    -annotate +0+0 "OK" -bordercolor "rgb(120,150,190)" -border 1 "$tmp/k$i.png"
  ok+=("$tmp/k$i.png")
  i=$((i + 1))
done
convert "${ok[@]}" +append -type TrueColor "PNG24:$out/lists_filter_ok.png"
# The headings drawn before their buttons: the display buttons' (on the row's ground, over
# its rule) and the statistics' grouping (on the heading's ground, over its rule).
heading() { # <file> <width> <height> <ground> <rule> <text>
  convert -size "$2x$3" "xc:$4" -fill "$5" -draw "line 0,$(($3 - 1)) $(($2 - 1)),$(($3 - 1))" \
    -font "$narrow" -pointsize 8 -fill "rgb(19,45,77)" -gravity West -annotate +6+0 "$6" \
    -type TrueColor "PNG24:$out/$1"
}
heading lists_display_heading.png 60 23 "rgb(241,241,241)" "rgb(205,218,236)" "Afficher par"
heading stats_heading.png 80 26 "rgb(164,180,204)" "rgb(96,120,160)" "Classer par"
# A two-row button picture from the faces $tmp/off0 to off3 and on0 to on3 (disabled,
# normal, under the pointer, pressed): the faces side by side, off above on.
off_above_on() { # <file>
  convert "$tmp"/off{0,1,2,3}.png +append "$tmp/off.png"
  convert "$tmp"/on{0,1,2,3}.png +append "$tmp/on.png"
  convert "$tmp/off.png" "$tmp/on.png" -append -type TrueColor "PNG24:$out/$1"
}
# The grouping check boxes: a box and its word, disabled, normal, under the pointer and
# pressed; below, the same faces ticked.
check_word() { # <file> <word>
  local grounds=("164,180,204" "164,180,204" "184,198,218" "144,160,184")
  local inks=("120,130,150" "19,45,77" "19,45,77" "19,45,77")
  local i
  for i in 0 1 2 3; do
    convert -size 56x16 "xc:rgb(${grounds[$i]})" -fill "rgb(255,255,255)" -stroke "rgb(${inks[$i]})" \
      -draw "rectangle 2,3 12,13" -stroke none -fill "rgb(${inks[$i]})" -font "$narrow" \
      -pointsize 8 -gravity West -annotate +17+0 "$2" "$tmp/off$i.png"
    convert "$tmp/off$i.png" -fill none -stroke "rgb(${inks[$i]})" -strokewidth 1.5 \
      -draw "polyline 4,8 7,11 11,5" "$tmp/on$i.png"
  done
  off_above_on "$1"
}
check_word stats_by_date.png "DATE"
check_word stats_by_country.png "PAYS"
# The result lists' "OPTIONS" buttons on their header band (56 x 16): the word and an
# arrow, closed (right) then open (down) below, disabled, normal, under the pointer and
# pressed; the lit one, shown while an option departs from its default, on yellow.
options_faces() { # <file> <grounds: four "r,g,b" separated by ";">
  local inks=("120,130,150" "19,45,77" "19,45,77" "19,45,77") grounds i
  IFS=';' read -r -a grounds <<<"$2"
  for i in 0 1 2 3; do
    convert -size 56x16 "xc:rgb(${grounds[$i]})" -fill none -stroke "rgb(${inks[$i]})" \
      -draw "rectangle 0,0 55,15" -stroke none -fill "rgb(${inks[$i]})" -font "$narrow" \
      -pointsize 8 -gravity West -annotate +5+0 "OPTIONS" "$tmp/p$i.png"
    convert "$tmp/p$i.png" -fill "rgb(${inks[$i]})" -draw "polygon 45,4 50,8 45,12" "$tmp/off$i.png"
    convert "$tmp/p$i.png" -fill "rgb(${inks[$i]})" -draw "polygon 44,6 52,6 48,11" "$tmp/on$i.png"
  done
  off_above_on "$1"
}
options_faces lists_options.png "164,180,204;205,218,236;226,233,244;144,160,184"
options_faces lists_options_lit.png "200,200,200;240,210,80;250,226,130;220,185,60"
# The options filter's clear button (17 x 15, as the apply button beside it): a cross on the
# same faces, disabled, normal, under the pointer, pressed.
clear=()
i=0
for face in "225,233,245 170,170,170" "225,233,245 60,90,140" "255,255,255 60,90,140" "190,205,228 60,90,140"; do
  read -r ground ink <<<"$face"
  convert -size 15x13 "xc:rgb($ground)" -fill none -stroke "rgb($ink)" -strokewidth 2 \
    -draw "line 4,3 10,9 line 10,3 4,9" -bordercolor "rgb(120,150,190)" -border 1 "$tmp/x$i.png"
  clear+=("$tmp/x$i.png")
  i=$((i + 1))
done
convert "${clear[@]}" +append -type TrueColor "PNG24:$out/lists_filter_clear.png"
# The classification keyword field's frame (62 high, the field's box in its middle rows, as
# the options filter's): the left end with the box's corner, the middle tiled along the field,
# the right end closing the box before the two buttons.
filter_ground="rgb(241,241,241)" filter_box="rgb(96,120,160)"
filter_end() { # <file> <width> <drawing of the box's part>
  convert -size "$2x62" "xc:$filter_ground" +antialias -fill white -stroke "$filter_box" -draw "$3" \
    -type TrueColor "PNG24:$out/$1"
}
filter_end classif_filter_left.png 10 "rectangle 6,22 12,39"
filter_end classif_filter_middle.png 4 "rectangle -1,22 4,39"
filter_end classif_filter_right.png 45 "rectangle -3,22 2,39"

# The top dock's band: its ground (4 x 58, tiled), lighter at the top; the frame round it,
# a rule in the frame's blue with a lighter inner line, its top corners rounded inwards
# (7 x 13) and its edges tiled from 4 x 4 pieces; and the corner piece at its bottom left
# (4 wide), a navy cap, middle and foot that join the left dock's frame.
band_top="rgb(226,233,244)" band="rgb(205,218,236)" rule="rgb(164,180,204)" inner="rgb(186,200,221)"
convert -size 4x58 "gradient:$band_top-$band" -type TrueColor "PNG24:$out/docktop_ground.png"
# The top left corner over the ground's first rows: the rules, then the fillet between them.
convert -size 4x58 "gradient:$band_top-$band" -crop 1x13+0+0 +repage -scale 7x13! \
  -fill "$rule" -draw "rectangle 0,0 6,2 rectangle 0,0 2,12" \
  -fill "$inner" -draw "line 3,3 6,3 line 3,3 3,12" \
  +antialias -fill "$inner" -draw "polygon 4,4 6,4 4,10" \
  -type TrueColor "PNG24:$out/docktop_corner_left.png"
convert "$out/docktop_corner_left.png" -flop -type TrueColor "PNG24:$out/docktop_corner_right.png"
convert -size 4x3 "xc:$rule" -size 4x1 "xc:$inner" -append +repage -type TrueColor "PNG24:$out/docktop_edge_top.png"
convert -size 3x4 "xc:$rule" -size 1x4 "xc:$inner" +append +repage -type TrueColor "PNG24:$out/docktop_edge_left.png"
convert "$out/docktop_edge_left.png" -flop -type TrueColor "PNG24:$out/docktop_edge_right.png"
convert -size 4x1 "xc:$inner" -size 4x3 "xc:$rule" -append +repage -fill "rgb(150,167,193)" \
  -draw "point 0,3 point 2,3" -type TrueColor "PNG24:$out/docktop_edge_bottom.png"
navy="rgb(19,48,77)"
convert -size 4x3 "xc:$rule" -fill "$navy" -draw "rectangle 0,1 3,2 point 1,0 point 2,0" \
  -type TrueColor "PNG24:$out/docktop_piece_head.png"
convert -size 4x4 "xc:$navy" -fill "rgb(36,66,98)" -draw "line 3,0 3,3" -type TrueColor \
  "PNG24:$out/docktop_piece_middle.png"
convert -size 4x3 "xc:$navy" -fill "rgb(36,66,98)" -draw "line 3,0 3,2" -type TrueColor \
  "PNG24:$out/docktop_piece_foot.png"

# The online header's address box (24 high), on the band's ground where it sits: a rounded
# frame whose left end, tiled middle and right end hold the address view inside their rules
# (3 pixels), navy for a page of the publisher's site, the band's blue for any other page.
address_frame() { # <prefix> <rule>
  local ground=(-size 4x58 "gradient:$band_top-$band" -crop 1x24+0+30 +repage)
  local fill="rgb(241,245,250)"
  convert "${ground[@]}" -scale 6x24! -fill "$2" -draw "roundrectangle 0,0 11,23 4,4" \
    -fill "$fill" -draw "roundrectangle 3,3 11,20 2,2" -type TrueColor "PNG24:$out/$1_left.png"
  convert "$out/$1_left.png" -flop -type TrueColor "PNG24:$out/$1_right.png"
  convert -size 4x24 "xc:$2" -fill "$fill" -draw "rectangle 0,3 3,20" -type TrueColor \
    "PNG24:$out/$1_middle.png"
}
address_frame online_address_site "rgb(19,45,77)"
address_frame online_address_other "$rule"

# The tabbed left docks' buttons (the classification's and the chronology's share them), on
# the tab bar's blues and framed in its navy: the two document buttons (166 x 21), the dock's
# own page and back to the document, a sign and its word; the two tabs (100 x 19), their word,
# disabled, normal, under the pointer, pressed, and below the same faces of the tab shown.
tab_grounds="rgb(200,200,200);rgb(205,218,236);rgb(225,233,245);rgb(120,150,190)"
tab_inks="rgb(150,150,150);rgb(19,45,77);rgb(19,45,77);rgb(255,255,255)"
sign_word tabdock_overview.png 166 21 22 8 \
  "line 5,9 19,9 line 7,6 7,12 line 12,6 12,12 line 17,6 17,12" "VUE D'ENSEMBLE" "rgb(19,45,77)" \
  "$tab_grounds" "$tab_inks"
sign_word tabdock_document.png 166 21 22 8 \
  "polyline 6,3 14,3 17,6 17,16 6,16 6,3 line 9,7 14,7 line 9,10 14,10 line 9,13 14,13" \
  "RETOUR AU DOCUMENT" "rgb(19,45,77)" "$tab_grounds" "$tab_inks"
tab_face() { # <out> <ground> <ink> <word>
  convert -size 98x17 "xc:$2" -font "$narrow" -pointsize 8 -fill "$3" -gravity center \
    -annotate +0+0 "$4" -bordercolor "rgb(19,45,77)" -border 1 "$1"
}
tab_button() { # <file> <word>
  local grounds inks shown i
  IFS=';' read -r -a grounds <<<"$tab_grounds"
  IFS=';' read -r -a inks <<<"$tab_inks"
  shown=("rgb(200,200,200)" "rgb(90,120,160)" "rgb(110,140,180)" "rgb(70,100,140)")
  for i in 0 1 2 3; do
    tab_face "$tmp/off$i.png" "${grounds[$i]}" "${inks[$i]}" "$2"
    tab_face "$tmp/on$i.png" "${shown[$i]}" "$([ "$i" = 0 ] && echo "${inks[0]}" || echo "rgb(255,255,255)")" "$2"
  done
  off_above_on "$1"
}
tab_button tabdock_themes.png "THÈMES"
tab_button tabdock_keywords.png "MOTS CLÉS"
