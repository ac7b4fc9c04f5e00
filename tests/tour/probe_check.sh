#!/usr/bin/env bash
# The tour's screen probe counts as ImageMagick does: the pixels of a colour, those darker
# than 40 % grey, and those that differ between two pictures, over regions partly outside
# the picture; on 8-bit and 16-bit PPM files; and it refuses a cut or foreign file.
# Usage: probe_check.sh PROBE
set -u
probe=$1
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
# A cut picture, a picture of another kind and a missing one are errors, not counts.
head -c 5000 "$work/a.ppm" >"$work/cut.ppm"
convert "$work/a.ppm" "$work/a.png"
for bad in cut.ppm a.png missing.ppm; do
  out=$("$probe" dark "$work/$bad" 0 0 10 10 2>/dev/null)
  status=$?
  check "status for $bad" "$status:$out" "2:"
done
[ "$failures" -eq 0 ] && echo "probe_check: every count agrees"
[ "$failures" -eq 0 ]
