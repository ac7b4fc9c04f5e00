#!/usr/bin/env bash
# The tour's screen probe counts as ImageMagick does: the pixels of a colour, those darker
# than 40 % grey, and those that differ between two pictures, over regions partly outside
# the picture; on 8-bit and 16-bit PPM files; and it refuses a cut or foreign file. The
# screen it takes is the one ImageMagick takes, a region of it alone the same pixels, and the
# keys it puts on the keyboard are those xkbcomp reads back.
# Usage: probe_check.sh PROBE
set -u
probe=$1
here=$(cd "$(dirname "$0")" && pwd)
# On a display of its own (below): a picture shown in a window, the screen read by the probe
# and by ImageMagick; the number of pixels that differ, or why there is none; then the
# probe's looks at regions of it, one line each.
if [ "${2:-}" = --grab ]; then
  display -geometry +40+30 "$3" &
  shown=$!
  trap 'kill $shown 2>/dev/null' EXIT
  timeout 60 xdotool search --sync --onlyvisible --class display >/dev/null || { echo "no picture shown"; exit 0; }
  # The window is mapped before it is drawn.
  for _ in $(seq 50); do
    "$probe" grab "$4/probe.ppm" || { echo "grab failed"; exit 0; }
    [ "$("$probe" colour "$4/probe.ppm" 40 30 360 230 132D4D)" -gt 0 ] && break
    sleep 0.2
  done
  [ "$("$probe" colour "$4/probe.ppm" 40 30 360 230 132D4D)" -gt 0 ] || { echo "the picture never showed"; exit 0; }
  import -window root "$4/import.ppm" || { echo "import failed"; exit 0; }
  compare -metric AE "$4/probe.ppm" "$4/import.ppm" null: 2>&1 | cut -d' ' -f1
  # A region grabbed alone holds the pixels the whole screen holds there, in the screen's
  # places; a count outside it is refused, not a count of what it holds; a region off the
  # screen counts nothing.
  "$probe" grab "$4/part.ppm" 30 20 200 150 && "$probe" grab "$4/whole.ppm" || { echo "grab failed"; exit 0; }
  whole=$("$probe" colour "$4/whole.ppm" 30 20 200 150 132D4D 35 25 120 90 666666)
  part=$("$probe" colour "$4/part.ppm" 30 20 200 150 132D4D 35 25 120 90 666666)
  [ "$whole" = "$part" ] && [ "${whole%% *}" -gt 0 ] || echo "counts $part, the whole screen's $whole"
  echo "differ $("$probe" diff "$4/whole.ppm" "$4/part.ppm" 30 20 200 150)"
  "$probe" colour "$4/part.ppm" 0 0 100 100 132D4D 2>/dev/null
  echo "outside $?"
  "$probe" grab "$4/off.ppm" 5000 5000 6000 6000 && echo "off $("$probe" colour "$4/off.ppm" 5000 5000 6000 6000 132D4D)"
  # settle: a still screen is still at once, and left as grab takes it; one that keeps moving
  # is not within the bound, but is with the moving region left out.
  echo "still $("$probe" settle "$4/settled.ppm" 20) $("$probe" diff "$4/settled.ppm" "$4/whole.ppm" 0 0 99999 99999)"
  # Three pictures in turn, a quarter of a second each: any two screens 0.3 s apart differ.
  convert "$3" -fill '#C03020' -draw 'rectangle 10,100 300,190' "$4/c.ppm"
  animate -geometry +500+400 -loop 0 -delay 25 "$3" "$4/b.ppm" "$4/c.ppm" &
  moving=$!
  # Its window is mapped before its pictures turn.
  for _ in $(seq 100); do
    "$probe" grab "$4/turn.ppm" 500 400 820 600
    [ "$("$probe" colour "$4/turn.ppm" 500 400 820 600 C03020)" -gt 0 ] && break
    sleep 0.1
  done
  moved=$("$probe" settle "$4/settled.ppm" 10)
  echo "moving $? $((moved > 1000))"
  "$probe" settle "$4/settled.ppm" 10 480 380 99999 99999 >/dev/null
  echo "moving left out $?"
  kill $moving
  exit 0
fi
# On a display of its own: the keys given put on the keyboard, as xkbcomp reads the server's
# keymap back; once only, however often asked; an unknown keysym an error.
if [ "${2:-}" = --keys ]; then
  "$probe" keys eacute:Eacute oe:OE || echo "keys refused"
  "$probe" keys eacute:Eacute || echo "keys refused again"
  xkbcomp "$DISPLAY" - 2>/dev/null | grep -c '\[ *eacute, *Eacute *\]'
  xkbcomp "$DISPLAY" - 2>/dev/null | grep -c '\[ *oe, *OE *\]'
  "$probe" keys nosuchkeysym 2>/dev/null
  echo "status $?"
  exit 0
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/vq-probe.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
check() {
  if [ "$2" != "$3" ]; then
    echo "probe_check: $1: the probe says '$2', ImageMagick '$3'"
    failures=$((failures + 1))
  fi
}
# A gradient under boxes of a few colours, text and a grey close to the 40 % threshold.
convert -size 320x200 gradient:'#F0F0F0-#202060' \
  -fill '#132D4D' -draw 'rectangle 10,10 120,60' -fill '#666666' -draw 'rectangle 130,10 200,60' \
  -fill '#676767' -draw 'rectangle 200,10 240,60' -fill black -draw 'rectangle 250,150 300,190' \
  -depth 8 "$work/a.ppm" || exit 1
convert "$work/a.ppm" -fill '#AAC8EB' -draw 'rectangle 60,40 180,120' -depth 8 "$work/b.ppm"
convert "$work/a.ppm" -depth 16 "$work/a16.ppm"
for region in "0 0 320 200" "5 5 125 65" "100 0 260 80" "240 140 400 260" "-10 -10 30 30"; do
  read -r l t r b <<<"$region"
  cl=$((l < 0 ? 0 : l)) ct=$((t < 0 ? 0 : t)) cr=$((r > 320 ? 320 : r)) cb=$((b > 200 ? 200 : b))
  g="$((cr - cl))x$((cb - ct))+$cl+$ct"
  for file in a.ppm a16.ppm; do
    for colour in 132D4D 000000 666666; do
      want=$(convert "$work/$file[$g]" \( +clone -fill "#$colour" -colorize 100 \) -compose difference \
        -composite -separate -evaluate-sequence max -threshold 0 -negate -format '%[fx:int(mean*w*h+0.5)]' info:)
      check "colour $colour in $region of $file" "$("$probe" colour "$work/$file" $l $t $r $b $colour)" "$want"
    done
    want=$(convert "$work/$file[$g]" -colorspace Gray -threshold 40% -format '%[fx:int((1-mean)*w*h+0.5)]' info:)
    check "dark in $region of $file" "$("$probe" dark "$work/$file" $l $t $r $b)" "$want"
  done
  want=$(compare -metric AE "$work/a.ppm[$g]" "$work/b.ppm[$g]" null: 2>&1 | cut -d' ' -f1)
  check "differing pixels in $region" "$("$probe" diff "$work/a.ppm" "$work/b.ppm" $l $t $r $b)" "$want"
done
# Several regions in one look: each region's own count, in their order, on one line; a
# group with no colour of six digits is an error.
groups=()
want=()
for group in "0 0 320 200 132D4D" "240 140 400 260 000000" "-10 -10 30 30 666666" "5 5 125 65 132D4D"; do
  read -r l t r b colour <<<"$group"
  groups+=($group)
  want+=("$("$probe" colour "$work/a.ppm" $l $t $r $b $colour)")
done
check "several regions in one look" "$("$probe" colour "$work/a.ppm" "${groups[@]}")" "${want[*]}"
out=$("$probe" colour "$work/a.ppm" 0 0 10 10 000000 0 0 10 10 00000 2>/dev/null)
check "status for a short colour in a second region" "$?:$out" "2:"
out=$("$probe" colour "$work/a.ppm" 0 0 10 10 000000 0 0 10 2>/dev/null)
check "status for a region cut short" "$?:$out" "2:"
# A cut picture, a picture of another kind and a missing one are errors, not counts.
head -c 5000 "$work/a.ppm" >"$work/cut.ppm"
convert "$work/a.ppm" "$work/a.png"
for bad in cut.ppm a.png missing.ppm; do
  out=$("$probe" dark "$work/$bad" 0 0 10 10 2>/dev/null)
  status=$?
  check "status for $bad" "$status:$out" "2:"
done
# The screen as ImageMagick reads it.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v xauth >/dev/null; then
  check "the screen grabbed, whole and by regions" \
    "$(bash "$here/../support/xvfb_session.sh" bash "$0" "$probe" --grab "$work/a.ppm" "$work" | tr '\n' ' ')" \
    "0 differ 0 outside 2 off 0 still 0 0 moving 1 1 moving left out 0 "
  check "the keys put on the keyboard" "$(bash "$here/../support/xvfb_session.sh" bash "$0" "$probe" --keys | tr '\n' ' ')" \
    "1 1 status 2 "
else
  echo "probe_check: no Xvfb: the screen's grab not checked"
fi
[ "$failures" -eq 0 ] && echo "probe_check: every count agrees"
[ "$failures" -eq 0 ]
