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
# The find dialog's buttons.
faces find_previous.png 59 15 "$narrow" 8 "PRÉCÉDENT" "${warm[@]}"
faces find_next.png 48 15 "$narrow" 8 "SUIVANT" "${warm[@]}"
faces find_cancel.png 50 15 "$narrow" 8 "ANNULER" "${warm[@]}"
# The article header's authors button: a down arrow in the button's 23 pixels.
ink="rgb(19,45,77)" faces popdown_button.png 23 12 "$bold" 9 "▼" \
  "rgb(199,199,200)" "rgb(204,217,235)" "rgb(229,235,245)" "rgb(164,180,203)"
