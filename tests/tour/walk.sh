#!/usr/bin/env bash
# The random walk: the reader started as a person does and driven by the tour's own verbs
# (verbs.sh) in an order drawn from a seed, for a bounded time. After every step it checks
# that the reader still runs, that no box it shows names a file and line of the code, that
# it answers the display within a bound, and that its files are still whole; every few
# dozen steps, and at the end, it is quit and started again on its files, which its start
# reads back. A failure names its seed and step; the same seed plays the same steps again.
# Usage: walk.sh READER SEED MINUTES OUTDIR   (on the Xvfb session of run_group.sh)
#   WALK_VERBS   the verbs drawn from: all (the default), ci, or a list of verbs
#   WALK_STEPS   at most this many steps (default: no bound but the time)
#   WALK_ANSWER  seconds the reader is given to answer the display after a step (default 30)
#   WALK_RESTARTS  steps between two restarts of the reader (default 40; 0: only the drawn ones)
#   WALK_SHOTS   when set, the screen after every step is kept as step-N.png (for a replay)
set -u
reader=$1
seed=$2
minutes=$3
out=$4
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
: >"$out/events"
. "$here/../support/xdrive.sh"
. "$here/verbs.sh"
keyboard_letters

# The verbs of the walk. Those of "ci" pass on today's reader; the known ones reach faults
# being mended (docs/tour.md lists them and the seeds that meet them) and join the CI's once
# they are. WALK_VERBS: "all" (the default), "ci", or a list of verbs.
ci_verbs="home search search search menu menu escape link link row row event keys wheel resize \
restore_size unmap az restart select note word strip dock bar type folders prefs notes print \
chrono atlas lookup media history export phonetic criteria rooms azkeys shortcut window_size \
dictionary move"
# Verbs newer than the CI's: they join it once walks of their own have passed.
new_verbs="stats card room postit_drag chrono_dock complement pages account remarks savelist updates header find \
day help sorts video sound azletters postit_menu keys_menu tabs second_start keys_minimise \
guide sections dock_search"
known_verbs="back forward tiny_size frame_minimise"
# What a person does through the desktop itself: drawn only under a window manager, so that a
# seed walked without one plays the steps it always did.
desktop_verbs="wm_maximise wm_iconify wm_close other_click frame_moved dialog_off caption_dclick"
case ${WALK_VERBS:-all} in
  all) verbs="$ci_verbs $new_verbs $known_verbs${TOUR_WINDOW_MANAGER:+ $desktop_verbs}" ;;
  ci) verbs=$ci_verbs ;;
  *) verbs=$WALK_VERBS ;;
esac
read -r -a drawn <<<"$verbs"
max_steps=${WALK_STEPS:-1000000}
# The steps between two restarts; 0: none but the walk's own verb, a person's long session.
restarts=${WALK_RESTARTS:-40}
answer_ms=$((${WALK_ANSWER:-30} * 1000))
# A step's verbs wait briefly: the walk checks the reader, not what each verb expects.
pass_limit=50

# The draws: a generator of its own (not bash's RANDOM, which differs between releases and
# is drawn again in subshells), so that a seed plays the same steps everywhere.
rng=$((seed % 2147483648))
draw() {
  rng=$(((rng * 1103515245 + 12345) % 2147483648))
  drawn_value=$(((rng >> 8) % $1))
}
pick() {
  local -a choices=("$@")
  draw ${#choices[@]}
  picked=${choices[$drawn_value]}
}

# Words to search: the sample's own words of five letters or more (its articles, in
# Windows-1252), and the searches that have ended the reader before.
# Their markup ("/C", "{r", "#7}") is taken off first.
mapfile -t words < <(cat "$here"/../../samples/articles/*.txt | iconv -f WINDOWS-1252 -t UTF-8 |
  sed -e 's#/[A-Za-z$]##g' -e 's/{[a-z]//g' -e 's/#[0-9]*}//g' |
  tr -cs '[:alpha:]àâçéèêëîïôûùüÿœÀÂÇÉÈÊËÎÏÔÛÙÜ' '\n' | awk 'length >= 5' |
  grep -v '[[:lower:]][[:upper:]]' | LC_ALL=C sort -u)
words+=(vapeur Seine merle phares canal 'système solaire' zzzz)
# The tool bar's pop-ups and their items (button's middle X, item's Y), from the tour's steps.
menu_items=("68 84" "68 104" "68 124" "68 144" "68 164" "104 84" "104 164" "186 103" "268 84" "268 104"
  "268 124" "268 144" "268 164" "268 184" "268 204" "268 224" "268 244" "268 324" "304 84" "304 104"
  "304 124" "304 144" "304 164" "304 184" "304 204" "340 84" "340 104" "340 124")
sizes=("800 600" "640 480" "500 400" "1024 600")
keys=(Page_Down Page_Up End Home Down Up Tab Return)
# The page's lines of text at 1024x768 (an article's title, its first paragraphs), and where a
# drag along one may end.
lines=(155 195 212 248 266 302 340 400)
ends=(300 450 600 750 950)
# The bottom strip's buttons under the page: the hits' previous, on and off, next; the text
# smaller and larger; a folder, a note, the print preview, the find window; the historical
# context and the dictionary.
strip_buttons=(272 325 379 405 435 464 493 522 550 882 962)
# The export window's options: the three text sizes, "Avec le sommaire en tête" and "Avec les
# médias au fil du texte".
export_options=("380 363" "450 363" "520 363" "358 407" "358 467")
# The docks' buttons: the left dock widened and folded back, the right dock's extensions.
dock_buttons=("12 148" "236 148" "1008 150")
# The frame's own menu bar (title X Y, item X Y): "Quitter" (the question then answered by
# its cancel), "Couper", "Copier", "Coller", "Sélectionner tout" and the "A propos" box.
bar_items=("22 28 60 54" "68 28 100 54" "68 28 100 79" "68 28 100 104" "68 28 100 129"
  "101 28 160 54")
# The preferences' choices: the text sizes, each Oui and Non (the first document shown, the
# history saved, the extensions hidden, working offline), with or without the media, the
# updates automatic or asked for; then the lists of the history's stack and of the distance
# of the near search (the arrow's X Y, its first entry's Y, its count of entries), and the
# proxy's "Modifier ...". The parental control's two "Modifier ..." and the connection's
# picture beside "Travailler hors connexion" are among the choices.
pref_choices=("735 223" "780 223" "829 223" "735 251" "805 251" "735 275" "805 275" "735 299"
  "735 319" "735 343" "805 343" "735 435" "805 435" "735 459" "735 477" "836 504" "836 532" "872 437")
pref_lists=("773 369 385 4" "773 395 411 5")
# The frame's keyboard shortcuts: the room screens Ctrl+1 to Ctrl+9, the quit (its question
# answered by the checks with its cancel), the clipboard's and "Sélectionner tout", the two
# function keys; and a few keys a person tries on any window: help, closing, the menu.
shortcuts=(ctrl+1 ctrl+2 ctrl+3 ctrl+4 ctrl+5 ctrl+6 ctrl+7 ctrl+8 ctrl+9 ctrl+q ctrl+x ctrl+v ctrl+a
  shift+F5 shift+F4 F1 alt+F4 F10 ctrl+F4 ctrl+w)
# The reader's windows a person resizes (the tool bar pop-up's X and its item's Y, the title), and the
# sizes: smaller than their layout, larger, and a sliver.
sized_windows=("340 84 ^Mes dossiers$" "268 224 ^Préférences$" "268 124 Dictionnaire" "268 324 ^Glossaire"
  "340 104 ^Mes notes$" "268 184 ^Impression$" "304 124 ^Contrôle parental$")
window_sizes=("300 200" "900 700" "640 480" "60 40")
# The ways a person drags a window by its caption: a little, across the screen, and far past
# each of its edges.
moves=("40 30" "-150 120" "400 300" "-2000 0" "2000 0" "0 -2000" "0 2000" "-2000 -2000")
# The rooms of the tool bar's rooms pop-up (their items' Y), and where their movies are
# clicked: the tab buttons of a room's movie, its middle, its foot.
room_items=(84 104 124 144 164 184 204 224 244 264 284 304)
room_clicks=("410 400" "780 400" "460 360" "620 520" "900 650")
# Where a note's mark is dropped, from where it is: along its line, to the lines below and
# above, onto the title, out of the text onto the left dock and the bottom strip.
mark_drops=("120 0" "-200 0" "0 40" "300 90" "0 -60" "0 -400" "-500 100" "0 600")
# The years a person types in the chronology's field: in its span, before and past it, and
# what is no year at all.
chrono_years=(1789 -500 1914 2030 -2000000000 99999999999 abc)
# The chronology's field also takes a year and a scale ("1789:50", the pixels of a step):
# the timeline zoomed in and out, and scales that are none.
chrono_scales=(1789:50 1500:400 1000:1 1789:0 1789:-50 0:2147483647 1914:abc)

# Where a person clicks the home screen's online complement: its page's four links (the
# service's page, its day's copy, or the bundled page's text), its foot and its heading.
complement_spots=("820 467" "820 489" "820 511" "820 534" "870 650" "760 380")

# The step's input, drawn before it is played: $action holds it as a line of verbs.
draw_step() {
  pick "${drawn[@]}"
  case $picked in
    home) action=home ;;
    search)
      pick "${words[@]}"
      action="search '$picked'"
      ;;
    menu)
      pick "${menu_items[@]}"
      action="menu ${picked% *} 58 ${picked#* }"
      ;;
    escape) action="key Escape" ;;
    link)
      pick 140 250 350 450 550
      action="click_colour 256 $picked 986 690 0000FF"
      ;;
    back) action="click 150 58" ;;
    forward) action="click 222 58" ;;
    row)
      draw 24
      action="click 60 $((212 + 20 * drawn_value))"
      ;;
    event) action="click 782 321" ;;
    keys)
      pick "${keys[@]}"
      action="click 600 400; key $picked"
      ;;
    wheel)
      pick up down
      action="wheel 600 400 $picked 3"
      ;;
    resize)
      pick "${sizes[@]}"
      action="frame_size $picked"
      ;;
    restore_size) action="frame_size 1024 768" ;;
    tiny_size) action="frame_size 300 200" ;;
    unmap) action="unmap_and_map" ;;
    frame_minimise) action="frame_minimise" ;;
    az)
      draw 26
      action="open_az $((drawn_value + 1))"
      ;;
    restart) action="walk_restart" ;;
    select)
      pick "${lines[@]}"
      local y=$picked
      pick "${ends[@]}"
      local x=$picked
      # Copied with Ctrl+C, or one of the selection's menu items: "Définition", "Rechercher
      # dans le texte", "Rechercher dans l' Encyclopédie", "Copier".
      draw 5
      action="walk_select $y $x $drawn_value"
      ;;
    note)
      pick "${lines[@]}"
      local y=$picked
      pick "${ends[@]}"
      action="walk_note $picked $y 'Note $n'"
      ;;
    word)
      pick "${lines[@]}"
      local y=$picked
      pick "${ends[@]}"
      local x=$picked
      draw 5
      action="walk_word $x $y $drawn_value"
      ;;
    strip)
      pick "${strip_buttons[@]}"
      action="click $picked 722"
      ;;
    dock)
      pick "${dock_buttons[@]}"
      action="click $picked"
      ;;
    bar)
      pick "${bar_items[@]}"
      action="menu_at $picked"
      ;;
    type)
      pick "${words[@]}"
      action="type_text '$picked'; key Return"
      ;;
    prefs)
      draw $((${#pref_choices[@]} + 3))
      if [ "$drawn_value" -lt ${#pref_choices[@]} ]; then
        action="walk_prefs 'click ${pref_choices[$drawn_value]}'"
      elif [ "$drawn_value" -lt $((${#pref_choices[@]} + 2)) ]; then
        local -a list
        read -r -a list <<<"${pref_lists[$((drawn_value - ${#pref_choices[@]}))]}"
        draw "${list[3]}"
        action="walk_prefs 'click ${list[0]} ${list[1]}; nap 0.5; click 810 $((list[2] + 25 * drawn_value))'"
      else
        action="walk_prefs 'click 836 560'"
      fi
      # Taken with OK, or left with "Annuler".
      pick "712 628" "832 628"
      action="$action '$picked'"
      ;;
    print)
      draw 7
      action="walk_print $drawn_value"
      ;;
    notes)
      draw 12
      local what=$drawn_value
      pick "${words[@]}"
      draw 6
      action="walk_notes $what '$picked' $drawn_value"
      ;;
    folders)
      draw 11
      local what=$drawn_value
      pick "${words[@]}"
      local name=$picked
      draw 8
      local row=$drawn_value
      # The key after a document opened from the window: Escape twice as often.
      pick Escape Escape Down Page_Down Return Tab
      action="walk_folders $what '$name' $row $picked"
      ;;
    chrono)
      draw 8
      local what=$drawn_value
      if [ "$what" = 7 ]; then
        pick "${chrono_scales[@]}"
      else
        pick "${chrono_years[@]}"
      fi
      action="walk_chrono $what '$picked'"
      ;;
    atlas)
      draw 8
      action="walk_atlas $drawn_value"
      ;;
    lookup)
      draw 5
      local what=$drawn_value
      pick "${words[@]}"
      action="walk_lookup $what '$picked'"
      ;;
    media)
      draw 16
      action="walk_media $drawn_value"
      ;;
    history)
      draw 4
      local what=$drawn_value
      draw 8
      action="walk_history $what $((drawn_value + 2))"
      ;;
    export)
      draw 5
      action="walk_export $drawn_value"
      if [ "$drawn_value" = 4 ]; then
        draw ${#export_options[@]}
        action+=" ${export_options[drawn_value]}"
      fi
      ;;
    criteria)
      draw 10
      local what=$drawn_value
      pick "${words[@]}"
      local word=$picked
      # The date typed, the scope's or the theme's row in its pop-up, or an operator's
      # button (its X), then a second word.
      case $what in
        2) pick 306 326 346 ;;
        8) pick 22 47 72 97 122 147 172 197 ;;
        9) pick 329 349 369 389 409 429 ;;
        *) pick "${chrono_years[@]}" ;;
      esac
      local third=$picked
      pick "${words[@]}"
      action="walk_criteria $what '$word' '$third' '$picked'"
      ;;
    phonetic)
      # A word of the sample spelt as it sounds, as a person unsure of it types it: the
      # search offers the sound-alike chooser, which the checks answer.
      # One in four is the word known to bring the chooser.
      pick "${words[@]}"
      local word=$picked
      draw 4
      [ "$drawn_value" = 0 ] && word=katedral
      action="search '$(sounded "$word")'"
      ;;
    rooms)
      # The history room's first or second tab, then its tree: a row, the level up, the
      # previous and next buttons, a row of its list, or letters typed in its field.
      pick 410 780
      local tab=$picked
      draw 6
      local what=$drawn_value
      draw 6
      local row=$drawn_value
      pick "${words[@]}"
      action="walk_rooms $tab $what $row '${picked:0:4}'"
      ;;
    azletters)
      pick "${words[@]}"
      draw 3
      action="walk_az_letters '${picked:0:6}' $drawn_value"
      ;;
    azkeys)
      draw 26
      local first=$((drawn_value + 1))
      pick "${words[@]}"
      action="open_az $first; az_return '${picked:0:3}'"
      ;;
    shortcut)
      pick "${shortcuts[@]}"
      # A menu the key opened (F10 opens "Fichier", whose "Quitter" lies over the tool bar's
      # home button) is seen and closed, as a person does, before the next step clicks there.
      action="click 600 400; key $picked; settle; close_menus"
      ;;
    window_size | move)
      # A window resized by the display, or moved by its caption.
      local verb=$picked
      pick "${sized_windows[@]}"
      local -a place
      read -r -a place <<<"$picked"
      local title=${picked#* * }
      if [ "$verb" = move ]; then
        pick "${moves[@]}"
        action="walk_move '$title' ${place[0]} ${place[1]} $picked"
      else
        pick "${window_sizes[@]}"
        action="walk_window_size '$title' ${place[0]} ${place[1]} $picked"
      fi
      ;;
    dictionary)
      draw 3
      local what=$drawn_value
      draw 6
      action="walk_dictionary $what $drawn_value"
      ;;
    card)
      draw 6
      action="walk_card $drawn_value"
      ;;
    stats)
      draw 8
      local what=$drawn_value
      pick "${words[@]}"
      local word=$picked
      draw 12
      action="walk_stats $what '$word' $drawn_value"
      ;;
    room)
      pick "${room_items[@]}"
      local item=$picked
      draw $((${#room_clicks[@]} + 1))
      if [ "$drawn_value" -lt ${#room_clicks[@]} ]; then
        action="walk_room $item ${room_clicks[$drawn_value]}"
      else
        action="walk_room $item"
      fi
      ;;
    postit_drag)
      pick "${mark_drops[@]}"
      action="walk_postit_drag $picked"
      ;;
    postit_menu)
      draw 2
      action="walk_postit_menu $drawn_value"
      ;;
    chrono_dock)
      draw 6
      local what=$drawn_value
      draw 13
      local row=$drawn_value
      pick "${words[@]}"
      action="walk_chrono_dock $what $row '${picked:0:3}'"
      ;;
    complement)
      draw 4
      local anew=$drawn_value
      pick "${complement_spots[@]}"
      action="walk_complement $anew $picked"
      ;;
    pages)
      draw 4
      local what=$drawn_value
      draw 6
      action="walk_pages $what $((drawn_value + 1))"
      ;;
    account)
      draw 10
      local what=$drawn_value
      pick "${words[@]}"
      action="walk_account $what '${picked:0:8}'"
      ;;
    remarks)
      draw 6
      local what=$drawn_value
      pick "${words[@]}"
      action="walk_remarks $what '$picked'"
      ;;
    find)
      draw 4
      local how=$drawn_value
      # A short word most articles hold, or a word of the sample.
      pick "${words[@]}"
      local word=$picked
      draw 3
      [ "$drawn_value" = 0 ] && word=la
      draw 8
      action="walk_find $how '$word' $((drawn_value + 1))"
      ;;
    header)
      draw 5
      local what=$drawn_value
      pick "${words[@]}"
      action="walk_header $what '$picked'"
      ;;
    savelist)
      draw 3
      local what=$drawn_value
      pick "${words[@]}"
      action="walk_savelist $what '$picked'"
      ;;
    updates)
      draw 5
      local what=$drawn_value
      pick "${words[@]}"
      action="walk_updates $what '${picked:0:8}'"
      ;;
    day)
      draw 7
      local what=$drawn_value
      draw 5
      action="walk_day $what $((drawn_value + 1))"
      ;;
    help)
      draw 8
      action="walk_help $drawn_value"
      ;;
    sorts)
      draw 5
      local what=$drawn_value
      # Words that name no keyword: their full-text list stands where the verb clicks, where
      # a keyword's rows ("gravitation") push it below.
      pick canal vapeur prédire invente étaient
      action="walk_sorts $what '$picked'"
      ;;
    guide)
      draw 4
      local what=$drawn_value
      # Words with keywords: the list's first document stands at its keyword's section's top.
      pick canal phares 'Alésia' 'canal du Midi'
      action="walk_guide $what '$picked'"
      ;;
    sections)
      draw 3
      local what=$drawn_value
      # Words with keywords: their list opens on the keywords' section, the full text's folded.
      pick canal phares 'canal du Midi'
      action="walk_sections $what '$picked'"
      ;;
    dock_search)
      # Two words whose lists differ (their keywords, or none, and their documents).
      local -a pair=(canal phares 'Alésia' vapeur)
      draw 4
      local first=$drawn_value
      draw 3
      local second=$(((first + 1 + drawn_value) % 4))
      draw 2
      action="walk_dock_search $drawn_value '${pair[$first]}' '${pair[$second]}'"
      ;;
    video)
      draw 6
      action="walk_video $drawn_value"
      ;;
    sound)
      draw 4
      action="walk_sound $drawn_value"
      ;;
    keys_menu)
      # Alt and a title's letter, Alt alone or F10 (both open "Fichier"), then up to four
      # moves kept among the bar's three titles: past the last one, Right goes on to the
      # frame's system menu, whose restore and minimise are the frame_minimise verb's.
      pick f e '?' alt F10
      local how=$picked moves= at=0 i
      case $how in
        e) at=1 ;;
        \?) at=2 ;;
      esac
      draw 5
      for ((i = 0; i < drawn_value; i++)); do
        pick d u r l
        case $picked in
          r) [ "$at" -lt 2 ] && at=$((at + 1)) || picked=d ;;
          l) [ "$at" -gt 0 ] && at=$((at - 1)) || picked=u ;;
        esac
        moves+=$picked
      done
      pick Escape Escape Return
      action="walk_keys_menu '$how' '$moves' $picked"
      ;;
    tabs)
      pick "${sized_windows[@]}"
      local -a place
      read -r -a place <<<"$picked"
      local title=${picked#* * }
      draw 12
      local count=$((drawn_value + 1))
      draw 3
      local back=$drawn_value
      draw 4
      action="walk_tabs '$title' ${place[0]} ${place[1]} $count $back $drawn_value"
      ;;
    keys_minimise) action=walk_keys_minimise ;;
    wm_maximise | wm_iconify | wm_close | dialog_off | caption_dclick)
      # The frame, or one of the reader's windows that a person sizes and moves.
      local verb=$picked
      draw $((${#sized_windows[@]} + 2))
      local which=frame
      [ "$drawn_value" -lt ${#sized_windows[@]} ] && which=${sized_windows[$drawn_value]}
      draw 2
      action="walk_$verb '$which' $drawn_value"
      ;;
    other_click)
      draw 3
      action="walk_other_click $drawn_value"
      ;;
    frame_moved)
      pick "${moves[@]:0:3}"
      local way=$picked
      pick "-200 -150" "-400 -300" "-100 0"
      action="walk_frame_moved $way $picked"
      ;;
    second_start)
      draw 4
      action="walk_second_start $drawn_value"
      ;;
    *) action="fail 'the walk has no verb $picked'" ;;
  esac
}

# Verbs of the walk's own.
# home: the home button, without waiting for the home page as the tour's steps do (a small
# frame never shows the whole banner they wait for).
home() {
  [ -n "$failed" ] && return 1
  click 22 58
  settle
}
# walk_complement ANEW X Y: the home screen, shown anew through the chronology's card when
# ANEW is not 0 (its complement loads its page again, the service's or the day's copy as the
# preferences choose: with 2 the update by Internet made automatic first, with 3 on demand),
# and a click at X,Y on its complement.
walk_complement() {
  case $1 in
    2) walk_prefs 'click 735 459' '712 628' ;;
    3) walk_prefs 'click 735 477' '712 628' ;;
  esac
  home
  if [ "$1" != 0 ]; then
    click 582 325
    settle
    home
  fi
  click "$2" "$3"
  settle
}
# walk_day WHAT COUNT: the home screen's day's event: its right arrow COUNT times and its
# left arrow as many (0); the right arrow COUNT times, then "en savoir plus ..." (1); the
# pointer rested on the right arrow until its tooltip shows, then on the left one (2); the
# left arrow COUNT times (3); the event's title (4), its picture (5) or the page's icon above
# its title (6), each of which must open the event's article in place of the home screen, its
# documents in the left dock under the band "ÉPHÉMÉRIDE". An arrow is clicked while it is lit
# (white: the day has an event that way), and each click waits for the event to change.
walk_day() {
  walk_front
  home
  case $1 in
    0)
      day_arrows 1010 "$2"
      day_arrows 826 "$2"
      ;;
    1)
      day_arrows 1010 "$2"
      settle
      mark
      click 780 321
      changed 256 140 986 690 5000
      ;;
    2)
      hover 1010 110
      tip_on_screen
      hover 826 110
      settle
      hover 500 600
      ;;
    3) day_arrows 826 "$2" ;;
    4 | 5 | 6)
      settle
      frame_whole && alone_over_frame "$window" || return 0
      local spot=("936 163" "800 185" "936 142") what=("title" "picture" "page's icon")
      mark
      click ${spot[$1 - 4]}
      local limit=300
      if ! poll differs_by 256 140 986 690 5000; then
        alone_over_frame "$window" &&
          walk_fault="the day's event's ${what[$1 - 4]} was clicked but its article never replaced the home screen"
        return 0
      fi
      holds 20 137 30 156 99CCCC 150
      ;;
  esac
}
# day_arrows X COUNT: the day's event's arrow at X clicked up to COUNT times, while it is lit.
day_arrows() {
  local i
  for ((i = 0; i < $2; i++)); do
    colour_at_least $(($1 - 8)) 102 $(($1 + 8)) 118 FFFFFF 60 || return 0
    mark
    click "$1" 110
    changed 730 95 1000 280 500 || return 1
  done
}
# walk_help WHAT: the help, from "AIDE" on the home screen (WHAT even) or the tools pop-up's
# "Aide" (odd), once it has replaced the home screen, then: left as it is (0, 1); its page's
# reload button (2) or its history button and Escape (3); the page scrolled by the wheel and
# the tool bar's back arrow (4, 5); the book button of the strip under it (6); the page's
# back then forward buttons (7).
walk_help() {
  walk_front
  home
  mark
  if [ $(($1 % 2)) = 0 ]; then
    click 655 117
  else
    menu 268 58 84
  fi
  changed 0 80 1024 744 20000 || return 1
  settle
  case $1 in
    2) click 966 90 ;;
    3)
      click 902 90
      settle
      key Escape
      ;;
    4 | 5)
      wheel 600 400 down 5
      settle
      click 150 58
      ;;
    6) click 944 727 ;;
    7)
      click 842 90
      settle
      click 872 90
      ;;
  esac
}
# walk_sorts WHAT WORD: WORD searched and its full-text list's options shown, then WHAT of:
# "Classer: alphabétique" (0); "Classer: thème", the first theme opened and its second
# article (1); the alphabetical order and back to the relevance one (2); the theme order
# and the alphabetical one (3); the alphabetical order and the list's third row (4).
walk_sorts() {
  walk_front
  search "$2"
  # The list's options box is read once the list is drawn: a click on it before would hide them.
  settle
  full_text_options || return 1
  case $1 in
    0) click 108 301 ;;
    1)
      mark flat
      click 90 301
      changed 0 334 245 420 300 flat
      settle
      click 8 345
      settle
      click 70 381
      ;;
    2)
      click 108 301
      settle
      click 72 301
      ;;
    3)
      click 90 301
      settle
      click 108 301
      ;;
    4)
      click 108 301
      settle
      click 60 384
      ;;
  esac
}
# walk_guide WHAT WORD: WORD searched, then the search dock's "AFFICHER LE GUIDE", whose page
# "Le guide du lecteur" must replace the article (its heading's navy band); then WHAT of: left
# so (0); the back arrow and the forward one, which must bring the guide back (1); the home
# button (2); the first document of the list, which must take the guide's place (3). Judged
# only where the frame stood alone and whole: elsewhere the dock's button lies elsewhere.
walk_guide() {
  walk_front
  search "$2" || return 0
  frame_whole && alone_over_frame "$window" || return 0
  mark
  click 70 122
  local limit=300
  if ! poll colour_at_least 256 142 986 196 1F4E79 20000; then
    alone_over_frame "$window" && walk_fault="\"AFFICHER LE GUIDE\" was clicked after a search for '$2' but the guide's page never showed"
    return 0
  fi
  settle
  case $1 in
    1)
      mark guide
      click 150 58
      poll differs_by 256 140 986 690 5000 guide || {
        echo "walk: step $n: the back arrow left the guide's page as it was" >>"$out/events"
        return 0
      }
      settle
      click 222 58
      poll colour_at_least 256 142 986 196 1F4E79 20000 ||
        walk_fault="the back arrow left the guide's page and the forward arrow did not bring it back"
      ;;
    2) home ;;
    3)
      mark guide
      click 60 370
      poll differs_by 256 140 986 690 5000 guide && poll colour_below 256 142 986 196 1F4E79 20000 ||
        walk_fault="the list's first document was clicked over the guide's page but the guide stayed"
      ;;
  esac
}
# walk_sections WHAT WORD: WORD, which names keywords, searched: its list opens on the
# keywords' section, the full text's band folded below it (at the dock's foot, or above the
# online documents' section when the service answers). Then WHAT of: that band clicked (0) or
# the keywords' band's button (1), either of which must open the full text's section, its band
# rising; or the band clicked and then the keywords' button, which must fold the full text
# back where it was (2).
walk_sections() {
  walk_front
  search "$2" || return 0
  frame_whole && alone_over_frame "$window" || return 0
  settle
  local limit=300 before
  poll full_text_band || {
    echo "walk: step $n: the search for '$2' showed no full text's band" >>"$out/events"
    return 0
  }
  before=$band_y
  if [ "$1" = 1 ]; then click 11 175; else click 11 $((before + 8)); fi
  if ! poll full_text_band_at 190 $((before - 20)); then
    alone_over_frame "$window" &&
      walk_fault="the search dock's $([ "$1" = 1 ] && echo "keywords' button" || echo "full text's band") was clicked but the full text's section stayed folded (its band at ${band_y:-none}, $before before)"
    return 0
  fi
  [ "$1" = 2 ] || return 0
  settle
  click 11 175
  poll full_text_band_at $((before - 2)) $((before + 2)) ||
    walk_fault="the keywords' band's button was clicked but the full text's band stayed at ${band_y:-none}, not back at $before"
}
# full_text_band: the search dock's full text's band is found, its top at $band_y (its square
# button, the only one of that blue below the keywords' band).
full_text_band() {
  band_y=
  colour_pixel 2 190 20 740 5A78A0 || return 1
  band_y=$((190 + ${seen#*,}))
}
# full_text_band_at LOW HIGH: the band's top is between LOW and HIGH.
full_text_band_at() {
  full_text_band && [ "$band_y" -ge "$1" ] && [ "$band_y" -le "$2" ]
}
# walk_dock_search HOW FIRST SECOND: FIRST searched from the home screen, then SECOND typed over
# it in the search dock's own field and searched with the dock's RECHERCHER (HOW 0) or Return
# (1), as a person searches again from the list: the dock's list and the page must change to
# SECOND's.
walk_dock_search() {
  walk_front
  search "$2" || return 0
  frame_whole && alone_over_frame "$window" || return 0
  settle
  mark docked
  click 120 98
  key ctrl+a
  type_text "$3"
  if [ "$1" = 0 ]; then click 200 117; else key Return; fi
  local limit=300
  if ! poll differs_by 0 160 245 740 2000 docked || ! poll differs_by 256 140 986 690 5000 docked; then
    alone_over_frame "$window" &&
      walk_fault="'$3' typed over '$2' in the search dock's field and searched with $([ "$1" = 0 ] && echo RECHERCHER || echo Return) left the list or the page as they were"
    return 0
  fi
  settle
}
# walk_video WHAT: the video of "La fusée Ariane" from "Le système solaire" in its media
# window, once it plays, then WHAT of: the projector's button and the projector's window
# closed with Escape (0); the stop button, then the play button (1); the play key twice and
# the stop key (2); the pause by the play button and the window closed while paused (3);
# the projector's button twice and both projectors closed (4); the window closed while the
# video plays (5).
walk_video() {
  walk_front
  search ariane
  click_colour 256 320 986 690 0000FF
  media_window || return 1
  plays 250 235 745 605 200 || return 1
  case $1 in
    0)
      click 612 622
      projectors_closed 1
      ;;
    1)
      click 660 622
      still 250 235 745 605
      click 684 622
      plays 250 235 745 605 200
      ;;
    2)
      key XF86AudioPlay
      still 250 235 745 605
      key XF86AudioPlay
      plays 250 235 745 605 200
      key XF86AudioStop
      ;;
    3)
      click 684 622
      still 250 235 745 605
      media_close
      ;;
    4)
      click 612 622
      click 612 622
      projectors_closed 2
      ;;
    5) media_close ;;
  esac
}
# projectors_closed COUNT: once COUNT projectors' windows show (a click on the button starts
# one each time), each closed with Escape, as a person does.
projectors_closed() {
  poll projectors_shown "$1" || return 1
  settle
  local round
  for ((round = 0; round < $1 + 2; round++)); do
    window_titled '^Projecteur' || return 0
    escape_closes '^Projecteur'
  done
}
projectors_shown() {
  [ "$(xdotool search --onlyvisible --name '^Projecteur' 2>/dev/null | wc -l)" -ge "$1" ]
}
# walk_sound WHAT: the link "le chant du merle" of "La Camargue", then WHAT of: nothing more
# (0); the link again while the sound plays (1); a search while it plays (2); the home
# button while it plays (3). The sound is heard first: the loudspeakers' file holds it.
walk_sound() {
  walk_front
  rm -f "$VQ_SOUND_WAV"
  search camargue
  click_colour 256 180 986 690 0000FF || return 1
  written "$VQ_SOUND_WAV" WAVE || return 1
  case $1 in
    1) click_colour 256 180 986 690 0000FF ;;
    2) search merle ;;
    3) home ;;
  esac
}
# unmap_and_map: the frame taken off the screen and shown again, as a window manager's
# minimise and restore do.
unmap_and_map() {
  xdotool windowunmap --sync "$window" 2>/dev/null
  # A window manager gives the frame back to the screen (withdrawn) before it is mapped
  # again, and the reader reads its unmap first: it answers the ping after it.
  if [ -n "${TOUR_WINDOW_MANAGER:-}" ]; then
    local limit=50
    poll frame_withdrawn
  fi
  "$TOUR_PROBE" ping "$window" "$answer_ms" >/dev/null
  xdotool windowmap --sync "$window" 2>/dev/null
}
frame_withdrawn() { xprop -id "$window" WM_STATE 2>/dev/null | grep -q 'window state: Withdrawn'; }
# frame_minimise: the frame's own minimise button, then a click and a double-click on the
# caption of what is left of the frame, wherever the display put it, and the restore button,
# as a person tries to get it back.
frame_minimise() {
  local X=0 Y=0 WIDTH=0 HEIGHT=0 WINDOW SCREEN whole=
  frame_whole && whole=1
  local before="$WIDTH x $HEIGHT at $X,$Y"
  click 981 9
  # Under a window manager the frame is iconified and leaves no bar: a person brings it back
  # through the desktop (its task bar), which asks the manager, once it is an icon.
  if [ -n "${TOUR_WINDOW_MANAGER:-}" ]; then
    local limit=50
    poll frame_is_iconic || return 0
    xdotool windowactivate --sync "$window" 2>/dev/null
    # It comes back as it was, or maximised as it was before the display sized it.
    poll frame_is_back "$before" ||
      walk_fault="the frame minimised by its button and given back from the task bar is at $(place_of "$window") ($seen), not $before"
    return 0
  fi
  nap 1
  eval "$(window_geometry "$window" 2>/dev/null)"
  click $((X + 8)) $((Y + 8))
  dclick $((X + 40)) $((Y + 8))
  nap 1
  click 997 9
  # A frame that filled the screen and is left at its own smaller size away from the corner
  # would take every later click of the walk's at another place: a person clicks its maximise
  # button to have it whole again. (A frame the walk made smaller has its buttons elsewhere:
  # the clicks above met none of them.)
  settle
  [ -n "$whole" ] && ! frame_whole || return 0
  click $((X + WIDTH - 29)) $((Y + 11))
  local limit=50
  poll frame_whole ||
    echo "walk: step $n: the frame's maximise button left it at $WIDTH x $HEIGHT, at $X,$Y" >>"$out/events"
}
# frame_whole: the frame fills the screen from its corner ($X ... are left as it stands).
frame_whole() {
  eval "$(window_geometry "$window" 2>/dev/null)"
  [ "$WIDTH" -ge 1024 ] && [ "$X" -le 0 ] && [ "$Y" -le 0 ]
}
# walk_front: a window of the reader's that stands in front of the frame, and would take the
# frame's clicks, closed with Escape, as a person does.
walk_front() {
  if xdotool search --onlyvisible --classname '^vastoria$' 2>/dev/null | grep -qvx "$window"; then
    key Escape
    nap 0.5
  fi
}
# walk_window TITLE X Y ITEM_Y: the reader's window of that title, opened from the item of the
# tool bar's pop-up when it is not shown, another one in front closed first.
walk_window() {
  window_titled "$1" && return 0
  walk_front
  menu "$2" "$3" "$4" || return 1
  titled "$1"
}
# walk_select Y X HOW: a drag along the page's line at Y from its left to X, then Ctrl+C
# (HOW 0) or the selection menu's item HOW, at the drag's middle.
walk_select() {
  drag 258 "$1" "$2" "$1"
  if [ "$3" = 0 ]; then
    key ctrl+c
  else
    context $(((258 + $2) / 2)) "$1" "$3"
  fi
}
# walk_note X Y TEXT: a note added at the word under X Y from the page's right-click menu
# (with no selection its one item is "Ajouter une note"), its text typed into the yellow
# page and the window "Mes notes" closed with its FERMER.
walk_note() {
  click "$1" "$2"
  context "$1" "$2" 1
  titled '^Mes notes$' || return 1
  type_text "$3"
  click_in '^Mes notes$' 559 488
}
# walk_word X Y HOW: a double click on the word under X Y, then the item HOW of the menu
# of the selection it opens, or Escape (HOW 0).
walk_word() {
  dclick "$1" "$2"
  if [ "$3" = 0 ]; then
    nap 0.5
    key Escape
  else
    popup_item "$1" "$2" "$3" "double click"
  fi
}
# walk_folders WHAT NAME ROW KEY: in "Mes dossiers" (opened from the "..." pop-up when it is not
# shown), WHAT of: NOUVEAU, DUPLIQUER, the folder deleted (its question answered OK), the
# folder renamed NAME, a folder's row or a document's row ROW chosen, the document taken out
# of the folder, the folders exported to a file of the home folder or imported from it, the
# window closed with FERMER (an export must write its file, unless a box says why not); or a
# document's row ROW opened and the key KEY pressed (10): the
# window keeps the keys over the document it opened, so Escape must close it.
walk_folders() {
  walk_window '^Mes dossiers$' 340 58 84 || return 1
  case $1 in
    0) click 259 245 ;;
    1) click 350 245 ;;
    2)
      click 438 245
      answer '^Dossiers$'
      ;;
    3)
      click 690 245
      key End
      key --repeat 30 BackSpace
      type_text "$2"
      click 731 245
      ;;
    4) click 330 $((272 + 20 * $3)) ;;
    5) click 620 $((272 + 20 * $3)) ;;
    6)
      click 779 245
      answer '^Dossiers$'
      ;;
    7)
      # A file of an earlier export is taken away first: its chooser would ask to replace it.
      rm -f "$HOME/walk.dos"
      click 321 606
      save_as "$HOME/walk.dos" 'Export d.* dans' || return 0
      local limit=50
      poll file_holds "$HOME/walk.dos" 'DOSSIERS:' && return 0
      reader_box_shown ||
        walk_fault="the folders' export closed its chooser on $HOME/walk.dos but wrote no folders' file"
      ;;
    8)
      click 257 606
      open_file "$HOME/walk.dos" 'Import des dossiers'
      ;;
    9) close_folders ;;
    10)
      local id=$shown_window
      click 620 $((272 + 20 * $3))
      settle
      # Judged where the window stood alone over the frame: a box would take the key.
      local alone=
      alone_over_frame "$id" && alone=1
      key "$4"
      [ "$4" = Escape ] && [ -n "$alone" ] || return 0
      local limit=50
      poll no_window_titled '^Mes dossiers$' ||
        walk_fault="Escape after the document's row $(($3 + 1)) of 'Mes dossiers' left the window open"
      ;;
  esac
}
# walk_notes WHAT TEXT ROW: in "Mes notes" (opened with "Annoter le document" from the "..."
# pop-up when it is not shown), WHAT of: a document's row or a note's row ROW chosen, TEXT
# typed at the end of the yellow page, the note deleted (its question answered OK),
# ATTEINDRE, the document's notes or all of them shown, the notes exported to a file of the
# home folder or imported from it, the window closed with FERMER.
walk_notes() {
  walk_window '^Mes notes$' 340 58 104 || return 1
  case $1 in
    0) click 330 $((240 + 20 * $3)) ;;
    1) click 620 $((272 + 19 * $3)) ;;
    2)
      click 636 470
      key ctrl+End
      type_text " $2"
      ;;
    3)
      click 779 245
      answer '^Notes$'
      ;;
    4) click 770 578 ;;
    5) click 410 605 ;;
    6) click 520 605 ;;
    7)
      click 322 605
      save_as "$HOME/walk.not" 'Export de.* dans'
      ;;
    8)
      click 257 605
      open_file "$HOME/walk.not" 'Import des notes'
      ;;
    9) click 768 614 ;;
    # The list's fold button, and the strip that unfolds it again.
    10) click 333 217 ;;
    11) click 233 317 ;;
  esac
}
# walk_az_letters WORD HOW: the A-to-Z index and WORD typed a letter at a time, as a person
# types, each letter's list stilled before the next; then Return (HOW 0), every letter taken
# back with BackSpace one at a time and Return (1), or Escape (2).
walk_az_letters() {
  local i
  walk_front
  az_index
  for ((i = 0; i < ${#1}; i++)); do
    type_text "${1:i:1}"
    settle
  done
  case $2 in
    1)
      for ((i = 0; i < ${#1}; i++)); do
        key BackSpace
        settle
      done
      key Return
      ;;
    0) key Return ;;
    2) key Escape ;;
  esac
}
# walk_rooms TAB WHAT ROW LETTERS: the history room's tab at TAB of its movie, then WHAT of:
# the tree's row ROW, the level-up button, the previous and the next buttons beside the
# search field, the room's list's row ROW, LETTERS typed in the search field and Return.
walk_rooms() {
  walk_front
  history_room_tab "$1" || return 1
  case $2 in
    0) click 80 $((232 + 20 * $3)) ;;
    1) click 12 178 ;;
    2) click 186 209 ;;
    3) click 208 209 ;;
    4) click 80 $((472 + 20 * $3)) ;;
    5)
      click 90 209
      type_text "$4"
      key Return
      ;;
  esac
}
# walk_window_size TITLE X Y WIDTH HEIGHT: the reader's window of that title (opened from the
# tool bar pop-up at X, item Y, when it is not shown) resized as a window manager would, then
# clicked in its middle.
walk_window_size() {
  walk_window "$1" "$2" 58 "$3" || return 1
  xdotool windowsize --sync "$shown_window" "$4" "$5" 2>/dev/null
  # Clicked once the reader has read its new size: it answers the manager's ping after it.
  "$TOUR_PROBE" ping "$shown_window" "$answer_ms" >/dev/null
  xdotool mousemove --window "$shown_window" $(($4 / 2)) $(($5 / 2)) click 1 2>/dev/null
}
# walk_print WHAT: in the print preview "Impression" (opened from the tools pop-up when it is
# not shown), WHAT of: "VOIR LA PAGE ENTIÈRE", the bar beside the page, IMPRIMER and the
# print dialog's Print (a text's printed file then read back by pdftotext), "FORMAT
# D'IMPRESSION" turned to "Paysage" and applied, "MISE EN PAGE" with the notes at the
# article's end and OK, ANNULER; or IMPRIMER and the print dialog's file named in the home
# folder from its "Fichier" button's chooser, then Print (6).
walk_print() {
  walk_window '^Impression$' 268 58 184 || return 1
  case $1 in
    0) click 318 697 ;;
    1) click 997 600 ;;
    2)
      # A text's preview (its "MISE EN PAGE" at the bottom left) prints words pdftotext reads.
      local text=
      colour_at_least 22 736 122 748 224477 500 && text=1
      print_to_file click 952 741 || return 1
      [ -n "$text" ] && [ -z "${walk_fault:-}" ] && pdf_pages "${VQ_PRINTER_PDF:-}" || return 0
      local words_read
      words_read=$(pdftotext "$VQ_PRINTER_PDF" - 2>/dev/null | grep -o '[[:alpha:]]\{3,\}' | wc -l)
      [ "$words_read" -ge 3 ] ||
        walk_fault="the text's preview printed $VQ_PRINTER_PDF, but pdftotext reads $words_read words in it"
      ;;
    3)
      click 224 741
      click_in '^Configuration' 143 170
      click_in '^Configuration' 376 206
      ;;
    4)
      click 72 741
      settle
      click 357 439
      click 591 613
      ;;
    5) click 832 741 ;;
    6) print_named click 952 741 ;;
  esac
}
# print_named VERB...: the verb opens the print dialog, whose file a person names in the home
# folder from its "Fichier" button (an earlier one taken away first, which the chooser would
# ask to replace), then Print: that file must then be a PDF of at least one page, unless a box
# came instead.
print_named() {
  local named=$HOME/walk-print.pdf
  rm -f "$named"
  "$@"
  click_in '^Imprimer$' 178 295 || return 1
  titled '^Sélectionner un nom de fichier$' || return 1
  settle
  key ctrl+a
  type_text "$named"
  key Return
  no_window '^Sélectionner un nom de fichier$' || return 1
  click_in '^Imprimer$' 706 487 || return 1
  local limit=150
  poll pdf_pages "$named" && return 0
  reader_box_shown ||
    walk_fault="the print dialog's Print to $named was taken but the file holds no page: $(pdfinfo "$named" 2>&1 | head -1)"
}
# walk_pages WHAT COUNT: in the print preview "Impression" of a text (opened from the tools
# pop-up when it is not shown), its page buttons under the page: the next page COUNT times (0),
# the previous page COUNT times (1), or one page on and back (2), at full size first ("VOIR LA
# PAGE ENTIÈRE", 3). Where the next page shows another page, the previous one must bring back
# the page as it was drawn before: a page is drawn the same whichever way it is reached.
# The preview of a map or a movie (the atlas's) has its buttons elsewhere, and its page is a
# movie that draws itself when it has loaded: it is left.
walk_pages() {
  local i
  walk_window '^Impression$' 268 58 184 || return 1
  # The text's preview: its button "MISE EN PAGE" at the bottom left.
  settle
  colour_at_least 22 736 122 748 224477 500 || return 0
  case $1 in
    0) for ((i = 0; i < $2; i++)); do click 472 697; done ;;
    1) for ((i = 0; i < $2; i++)); do click 436 697; done ;;
    2 | 3)
      [ "$1" = 3 ] && click 318 697
      # The page as the previous button draws it (a page's place at full size is its top
      # once turned to), then one page on.
      click 472 697
      click 436 697
      mark pages
      click 472 697
      local limit=30
      poll differs_by 0 60 1024 680 500 pages || return 0
      settle
      click 436 697
      alone_over_frame "$shown_window" || return 0
      limit=100
      poll same_region pages 0 60 1024 680 ||
        walk_fault="the print preview's previous page did not bring back the page it showed before its next page (${seen:-?} pixels differ)"
      ;;
  esac
}
# walk_account WHAT WORD: the online pop-up's "Contrôle parental" or "Changer de mot de passe"
# (the windows of the online account), then WHAT of: the account's password given and Ok, then
# on the parental page one of its four levels (WHAT 0 to 3, "Pour cette session seulement"
# ticked for 1), then OK, or Annuler (2); a wrong password given (WORD) and Ok (4), whose box
# the checks answer; Annuler at once (5); in "Changer de mot de passe", two new passwords that
# differ and OK (6), or the same one twice and OK (7), which becomes the account's password
# the walk then gives; the same one twice and Return (8), which must then open the parental
# control; or the parental control's password given and Return (9).
walk_account() {
  walk_front
  home
  if [ "$1" -lt 6 ]; then
    menu 304 58 124 || return 1
    titled '^Contrôle parental$' || return 1
    settle
    case $1 in
      5)
        click_in '^Contrôle parental$' 131 444
        return 0
        ;;
      4) local given="x$2" ;;
      *) local given=$account_password ;;
    esac
    click_in '^Contrôle parental$' 187 208
    key ctrl+a BackSpace
    type_text "$given"
    click_in '^Contrôle parental$' 307 444
    [ "$1" = 4 ] && return 0
    settle
    window_titled '^Contrôle parental$' || return 0
    click_in '^Contrôle parental$' 53 $((76 + 46 * $1))
    [ "$1" = 1 ] && click_in '^Contrôle parental$' 113 278
    if [ "$1" = 2 ]; then
      click_in '^Contrôle parental$' 219 442
    else
      click_in '^Contrôle parental$' 317 442
    fi
    return 0
  fi
  if [ "$1" = 9 ]; then
    parental_return
    return
  fi
  menu 304 58 144 || return 1
  case $1 in
    6) walk_password "w$2" "w${2}x" ;;
    7) walk_password "w$2" "w$2" ;;
    8)
      walk_password "r$2" "r$2" Return
      [ "$account_password" = "r$2" ] || return 0
      # The service's box that said the password is changed, answered first.
      answer 'Service Vastoria DISCNET'
      parental_return "changed with Return"
      ;;
  esac
}
# parental_return [HOW]: "Contrôle parental" given the account's password and Return, then
# left from its levels with Annuler. Return presses its Ok: the window must go on to its
# levels, not close unseen, and take the password the walk last gave (HOW it was given).
parental_return() {
  menu 304 58 124 || return 1
  titled '^Contrôle parental$' || return 1
  local id=$shown_window
  settle
  click_in '^Contrôle parental$' 187 208
  key ctrl+a BackSpace
  type_text "$account_password"
  key Return
  settle
  if window_hidden "$id"; then
    walk_fault="Return on the parental control's password closed its window unseen"
  elif box_says 'Mot de passe invalide' "$id"; then
    walk_fault="the parental control refused the account's password '$account_password'${1:+ (${1})}"
  else
    click_in '^Contrôle parental$' 219 442
  fi
}
# box_says TEXT [ID]: a window of the reader's over the frame (ID apart) copies TEXT with Ctrl+C.
box_says() {
  local box
  for box in $(xdotool search --onlyvisible --classname '^vastoria$' 2>/dev/null | grep -vx "$window"); do
    [ "$box" = "${2:-}" ] && continue
    [[ "$(copied_text "$box")" == *"$1"* ]] && return 0
  done
  return 1
}
# copied_text ID: what Ctrl+C in the window copies (a box's caption, text and buttons).
copied_text() {
  printf vide | xclip -i -selection clipboard -loops 1 >/dev/null 2>&1 &
  nap 0.2
  xdotool windowfocus --sync "$1" key ctrl+c 2>/dev/null
  nap 0.3
  xclip -o -selection clipboard 2>/dev/null
}
# walk_password NEW AGAIN [Return]: in the account's window "Changer le mot de passe", the
# account's password, NEW and AGAIN typed in its three fields, and OK (or Return in the last).
# The new password is the account's once the window closed on it with no box, or with the
# service's box that says so.
walk_password() {
  titled '^Changer le mot de passe$' || return 1
  settle
  click_in '^Changer le mot de passe$' 259 228
  key ctrl+a BackSpace
  type_text "$account_password"
  click_in '^Changer le mot de passe$' 259 292
  type_text "$1"
  click_in '^Changer le mot de passe$' 259 340
  type_text "$2"
  if [ "${3:-}" = Return ]; then
    key Return
  else
    click_in '^Changer le mot de passe$' 315 442
  fi
  [ "$1" = "$2" ] || return 0
  local limit=100
  poll password_answered || return 0
  settle
  if ! reader_box_shown; then
    account_password=$1
  elif window_titled 'Service Vastoria DISCNET'; then
    [[ "$(copied_text "$shown_window")" == *"mot de passe est changé"* ]] && account_password=$1
  fi
  return 0
}
# password_answered: the password's window closed, or a box came over it.
password_answered() { no_window_titled '^Changer le mot de passe$' || reader_box_shown; }
# walk_updates WHAT WORD: "Mises à jour" from the online pop-up and, once the service's update
# page has answered, its button WHAT: "Télécharger la mise à jour" (0), "Version enregistrée"
# (1), "Messages du service" (2), "Changer le mot de passe" and the account's password changed
# to one made of WORD (3), "Télécharger le correctif" (4). The boxes that come are the checks'.
walk_updates() {
  walk_front
  home
  menu 304 58 204 || return 1
  local limit=150
  poll selected_line 40 220 'Votre édition est à jour' || return 1
  settle
  click 179 $((298 + 40 * $1))
  [ "$1" = 3 ] && walk_password "s$2" "s$2"
  return 0
}
# The account's password as the walk last changed it (a new account has none).
account_password=
# print_to_file VERB...: the verb (a click) opens the print dialog, whose Print is taken. The
# printer writes to a file here: the file must then be a PDF of at least one page, unless a
# box came instead.
print_to_file() {
  local printed=${VQ_PRINTER_PDF:-}
  [ -n "$printed" ] && rm -f "$printed"
  "$@"
  click_in '^Imprimer$' 706 487 || return 1
  [ -n "$printed" ] || return 0
  local limit=150
  poll pdf_pages "$printed" && return 0
  reader_box_shown ||
    walk_fault="the print dialog's Print was taken but $printed holds no page: $(pdfinfo "$printed" 2>&1 | head -1)"
}
# walk_remarks WHAT WORD: the remarks window "De Vous à Nous" (from the "..." pop-up when it is
# not shown), its subject "Suggérer un nouveau sujet d'article" chosen, then WHAT of: WORD
# typed as the suggestion and "Envoyer" (0), whose answer's box the checks read; the
# suggestion printed with "Imprimer" and the print dialog's Print (1); WORD typed and
# "Retour" (2); "Envoyer" with nothing typed (3); FERMER (4); a long suggestion, WORD many
# times over, and "Envoyer" (5).
walk_remarks() {
  walk_window '^De Vous' 340 58 124 || return 1
  settle
  click_in '^De Vous' 220 329
  settle
  case $1 in
    0 | 2 | 5)
      local text=$2 i
      if [ "$1" = 5 ]; then
        for ((i = 0; i < 40; i++)); do text="$text $2"; done
      fi
      click_in '^De Vous' 259 267
      type_text "$text"
      if [ "$1" = 2 ]; then click_in '^De Vous' 64 446; else click_in '^De Vous' 191 446; fi
      ;;
    1) print_to_file click_in '^De Vous' 128 446 ;;
    3) click_in '^De Vous' 191 446 ;;
    4) click_in '^De Vous' 477 469 ;;
  esac
}
# walk_find HOW WORD COUNT: the find window "Rechercher un mot" opened with Ctrl+F over the
# page, WORD typed in it and COUNT presses of SUIVANT (HOW 0), PRÉCÉDENT (1) or both in turn
# (2), or Return in its field (3); then ANNULER, Escape or the window left open, in turn.
walk_find() {
  local i
  walk_front
  click 600 400
  key ctrl+f
  local limit=50
  poll window_titled '^Rechercher un mot$' || return 0
  click_in 'Rechercher un mot' 135 66
  key ctrl+a
  type_text "$2"
  for ((i = 0; i < $3; i++)); do
    case $1 in
      0) click_in 'Rechercher un mot' 204 91 ;;
      1) click_in 'Rechercher un mot' 142 91 ;;
      2) click_in 'Rechercher un mot' $((i % 2 ? 142 : 204)) 91 ;;
      3) key Return ;;
    esac
  done
  case $(($3 % 3)) in
    0) click_in 'Rechercher un mot' 42 91 ;;
    1) key Escape ;;
  esac
}
# walk_header WHAT WORD: WORD searched from the home screen, then in the article's header WHAT
# of: the authors' box (its arrow at the right) and its first author, whose window must open;
# the box and a click in the page's text, or its arrow again, either of which must close it;
# the author line's first name, whose window must open; or the search field's list of the
# words searched before and its first word.
authors_box() { colour_at_least 760 146 960 162 132D4D 500; }
no_authors_box() { ! authors_box; }
# An article's header at the frame's full size shows its arrow, a small dark triangle on the
# light header; a page without one (the home screen's dark bands there), a frame made smaller
# or a box over it has no author to open.
article_header() {
  reader_box_shown && return 1
  grab 960 114 980 128
  local arrow
  arrow=$(colour_count 960 114 980 128 132D4D)
  [ "${arrow:-0}" -gt 5 ] && [ "$arrow" -lt 60 ]
}
walk_header() {
  walk_front
  search "$2"
  [ "$1" = 4 ] && {
    click 227 96
    settle
    click 140 131
    return 0
  }
  article_header || return 0
  local limit=50
  [ "$1" = 3 ] && {
    click 330 121
    poll window_titled '^Auteur$' || walk_fault="the author line's name was clicked but no author window opened"
    return 0
  }
  click 970 121
  poll authors_box || {
    walk_fault="the header's arrow was clicked but the authors' box never opened"
    return 0
  }
  case $1 in
    0)
      click 800 172
      poll window_titled '^Auteur$' || walk_fault="the authors' box's first author was clicked but no author window opened"
      ;;
    1)
      click 500 500
      poll no_authors_box || walk_fault="a click in the page's text left the authors' box open"
      ;;
    2)
      click 970 121
      poll no_authors_box || walk_fault="the header's arrow clicked again left the authors' box open"
      ;;
  esac
}
# walk_savelist WHAT WORD: WORD searched from the home screen, then "Enregistrer la liste" from
# the tools pop-up and, in its chooser, the list saved in the home folder (0): once the box that
# tells the export's limit is answered, the file must hold RTF, unless a box came instead; the
# list saved where no file can be written (1), whose box the checks read; the chooser left
# with Escape (2).
walk_savelist() {
  walk_front
  search "$2"
  [ "$1" = 0 ] && rm -f "$HOME/walk-list.rtf"
  menu 268 58 164 || return 1
  case $1 in
    0)
      save_as "$HOME/walk-list.rtf" || return 1
      answer
      local limit=100
      poll file_holds "$HOME/walk-list.rtf" '{\rtf' && return 0
      reader_box_shown ||
        walk_fault="the list's export closed its chooser on $HOME/walk-list.rtf but the file holds no RTF"
      ;;
    1)
      # The limit's box answered, the refusal's that follows it is the checks' to read.
      save_as /proc/walk-list.rtf || return 1
      local limit=50
      poll window_titled '.*Vastoria Version 13' || return 0
      xdotool windowfocus --sync "$shown_window" key Return 2>/dev/null
      settle
      ;;
    2)
      titled Enregistrer || return 1
      settle
      key Escape
      ;;
  esac
}
# pdf_pages FILE: the file is a PDF that pdfinfo reads, of one page or more.
pdf_pages() {
  [ -s "$1" ] && [ "$(pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ {print $2}')" -ge 1 ] 2>/dev/null
}
# reader_box_shown: a dialog window of the reader's is up (a box it answered with).
reader_box_shown() {
  xdotool search --onlyvisible --classname '^vastoria$' 2>/dev/null | grep -vx "$window" |
    while read -r id; do xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null; done |
    grep -q _NET_WM_WINDOW_TYPE_DIALOG
}
# walk_prefs CHANGE BUTTON: the window "Préférences" (opened from the tools pop-up when it is
# not shown), the verbs of CHANGE played in it, then its OK or "Annuler" clicked.
walk_prefs() {
  walk_window '^Préférences$' 268 58 224 || return 1
  eval "$1"
  # The proxy's window comes over the preferences: a person closes it before their OK.
  window_titled 'Configurer la connection' && key Escape && nap 0.5
  click $2
}
# sounded WORD: the word spelt as it sounds, its accents and double letters dropped.
sounded() {
  echo "$1" | iconv -f UTF-8 -t ASCII//TRANSLIT 2>/dev/null |
    sed -e 's/ph/f/g' -e 's/qu/k/g' -e 's/c\([aou]\)/k\1/g' -e 's/\([lstmnrp]\)\1/\1/g' -e 's/[^A-Za-z ]//g'
}
# walk_chrono WHAT YEAR: the chronology opened from the search tool's pop-up, then WHAT of:
# its strip's right or left arrow, the right one held down for two seconds, the period
# button at the strip's middle right, an event's label, YEAR typed in the field at the
# strip's right and searched, an event's article and the dock's button back to the timeline,
# or a year with its scale typed there (7: the timeline zoomed).
walk_chrono() {
  walk_front
  open_chrono || return 1
  case $1 in
    0) click 850 166 ;;
    1) click 266 166 ;;
    2)
      press 850 166
      nap 2
      release
      ;;
    3) click 700 166 ;;
    4) click 400 637 ;;
    5) chrono_year "$2" ;;
    6)
      click 400 637
      settle
      click 92 181
      ;;
    7) chrono_year "$2" ;;
  esac
}
# walk_atlas WHAT: the 3D atlas from the tools pop-up, left with Escape (WHAT 7), or the
# world map (the geography room's blue button), then WHAT of: "+", "+" then "−", "+" then
# "1:1", the layer "RELIEF", the layer "PAYS", the map of Italy and its place "Rome", the
# picture of "Le Vésuve" from the list of places and its media window closed.
walk_atlas() {
  walk_front
  if [ "$1" = 7 ]; then
    home
    menu 268 58 304 || return 1
    titled '^Atlas 3D$' || return 1
    nap 1
    window_titled '^Atlas 3D$' && xdotool windowfocus --sync "$shown_window" key Escape 2>/dev/null
    return 0
  fi
  geo_room || return 1
  open_world_map || {
    fail "the world map never showed"
    return 1
  }
  case $1 in
    0) click 339 723 ;;
    1)
      click 339 723
      settle
      click 273 723
      ;;
    2)
      click 339 723
      settle
      click 306 723
      ;;
    3) click 533 723 ;;
    4) click 383 723 ;;
    5)
      italy_map
      click 16 526
      ;;
    6)
      click 16 484
      media_window
      media_close
      ;;
  esac
}
# walk_lookup WHAT WORD: in the dictionary (from the tools pop-up when it is not shown) WORD
# typed and Return, then left open (WHAT 0) or closed with Escape (1); in the glossary WORD's
# first letters typed and Return, left open (2) or closed with Escape (3); or the glossary's
# word of the classification's page (4).
walk_lookup() {
  case $1 in
    0 | 1)
      walk_window 'Dictionnaire' 268 58 124 || return 1
      xdotool windowfocus --sync "$shown_window" 2>/dev/null
      type_text "$2"
      key Return
      ;;
    2 | 3)
      walk_window '^Glossaire' 268 58 324 || return 1
      xdotool windowfocus --sync "$shown_window" 2>/dev/null
      type_text "${2:0:3}"
      key Return
      ;;
    4)
      walk_front
      glossary_word
      return
      ;;
  esac
  if [ $(($1 % 2)) = 1 ]; then
    settle
    key Escape
  fi
}
# walk_media WHAT: the picture of "Le canal du Midi" in its media window, then WHAT of: its
# "réduire", its "agrandir" twice, the keys "-" and "+", "agrandir" three times and the wheel
# over the picture, the window maximised and restored, Escape, its close box; or the right
# dock's media strip of "Le siège d'Alésia" and its next picture (7), the sound of "La
# Camargue" (8), the video of "Ariane" stopped (9), or the cranes' movie paused and played
# again (10); or, in the picture's window again, its print button and the preview's IMPRIMER
# with the print dialog's Print (11), "MASQUER LES EXTENSIONS" and the tab that shows them
# again (12), the lock beside the title (13), "ajouter à un dossier" (14); or the lighthouse's
# movie printed from its media window and Ctrl+Q on the frame while it prints (15), whose
# question the checks answer with its cancel: the reader must stay once the page is printed.
walk_media() {
  walk_front
  case $1 in
    15)
      search phares
      click_colour 256 140 986 690 0000FF
      media_window || return 1
      click 251 623
      titled '^Impression$' || return 1
      # IMPRIMER once the movie's page is drawn (its lit lantern), as flash_print does.
      movie_holds 207 240 817 550 FADC3C 2000 || return 1
      click 767 615
      xdotool windowfocus --sync "$window" key ctrl+q 2>/dev/null
      return 0
      ;;
    7)
      search 'Alésia'
      click 1008 150
      settle
      click 858 143
      return
      ;;
    8)
      search camargue
      click_colour 256 180 986 690 0000FF
      return
      ;;
    # The video of "Ariane" stopped with its stop button, or the cranes' movie of "La
    # Camargue" paused and played again with its buttons.
    9)
      video_stop
      return
      ;;
    10)
      flash_media
      return
      ;;
  esac
  search 'canal du Midi'
  click 380 360
  media_window || return 1
  case $1 in
    0) click 527 623 ;;
    1)
      click 585 623
      click 585 623
      ;;
    2)
      key minus
      key plus
      key plus
      ;;
    3)
      click 585 623
      click 585 623
      click 585 623
      settle
      wheel 400 400 down 3
      ;;
    4)
      click 803 177
      settle
      click 993 50
      ;;
    5) key Escape ;;
    6) click 819 177 ;;
    11)
      click 251 622
      titled '^Impression$' || return 1
      settle
      print_to_file click_in '^Impression$' 577 449
      ;;
    12)
      click 710 242
      settle
      click 810 340
      ;;
    13) click 798 207 ;;
    14) click 221 622 ;;
  esac
}
# walk_history WHAT COUNT: a line of the history's pop-up (the first, second or third), or a
# run of COUNT clicks of the back arrow, of the forward arrow, or of both, one after the
# other, as a person walks back through what they read.
walk_history() {
  local i
  walk_front
  case $1 in
    0) menu_at 186 58 226 $((84 + 19 * ($2 % 3))) ;;
    1) for ((i = 0; i < $2; i++)); do click 150 58; done ;;
    2) for ((i = 0; i < $2; i++)); do click 222 58; done ;;
    3)
      for ((i = 0; i < $2; i++)); do click 150 58; done
      settle
      for ((i = 0; i < $2; i++)); do click 222 58; done
      ;;
  esac
}
# walk_export WHAT [X Y]: "Exporter le document" from the tools pop-up, then WHAT of: EXPORTER
# and the file saved in the home folder, whose RTF must then hold something; EXPORTER and its
# chooser left with Escape; EXPORTER and the file saved where no file can be written (its
# box says so); ANNULER; or the option at X Y (a text size, the summary, the media) turned
# over first, then as the first.
walk_export() {
  walk_front
  menu 268 58 144 || return 1
  titled '^Impression$' || return 1
  case $1 in
    0 | 4)
      if [ "$1" = 4 ]; then
        click "$2" "$3"
        settle
      fi
      rm -f "$HOME/walk.rtf"
      click 591 613
      save_as "$HOME/walk.rtf" || return 1
      # A box that came instead (a refusal) is the checks' to read; with none, the export
      # that closed its chooser must have written the file.
      local limit=100
      poll file_holds "$HOME/walk.rtf" '{\rtf' && return 0
      reader_box_shown ||
        walk_fault="the export closed its chooser on $HOME/walk.rtf but the file holds no RTF"
      ;;
    1)
      click 591 613
      titled Enregistrer || return 1
      settle
      key Escape
      ;;
    2)
      click 591 613
      save_as /proc/walk.rtf
      ;;
    3) click 430 613 ;;
  esac
}
# walk_criteria WHAT WORD YEAR [WORD2]: in the advanced search form (from the search tool's pop-up),
# WORD typed in its field, then WHAT of: RECHERCHER; YEAR typed as its date and RECHERCHER;
# the scope at Y=YEAR of its pop-up chosen and RECHERCHER; "FLEXIONS" turned over and RECHERCHER; the
# lexicon opened, WORD's first letters typed in it and "Choisir", or Escape; or WORD searched
# from the home screen and its full-text list's options: "résumé" and "liste", or WORD's
# first letters typed in the narrowing field and its cross; or the operator's button at X=YEAR
# (ET, OU, SAUF, "?", "×", "P/", the quotes, the brackets), WORD2 typed after it and
# RECHERCHER (8); or the theme at Y=YEAR of the themes' pop-up and RECHERCHER (9).
walk_criteria() {
  walk_front
  if [ "$1" = 6 ] || [ "$1" = 7 ]; then
    search "$2"
    full_text_options || return 1
    if [ "$1" = 6 ]; then
      click 89 281
      settle
      click 71 281
    else
      click 100 256
      type_text "${2:0:3}"
      key Return
      settle
      click 227 256
    fi
    return 0
  fi
  home
  menu 68 58 104
  settle
  click 100 200
  key ctrl+a
  type_text "$2"
  case $1 in
    1)
      click 134 333
      key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
      type_text "$3"
      ;;
    2)
      menu_at 198 286 80 "$3" 180
      settle
      ;;
    3) click 55 359 ;;
    8)
      click "$3" 259
      type_text " $4"
      ;;
    9)
      menu_at 198 309 100 "$3" 180
      settle
      ;;
    4 | 5)
      click 179 150
      titled Lexique || return 1
      click_in 'Lexique' 30 37
      type_text "${2:0:2}"
      if [ "$1" = 4 ]; then
        settle
        lexicon_button Lexique Choisir
      else
        key Escape
      fi
      return 0
      ;;
  esac
  click 176 359
}
# walk_dictionary WHAT ROW: in the dictionary (from the tools pop-up when it is not shown),
# its caption clicked, as a person brings it to the front, then WHAT of: the word list's row
# ROW, then the next one (0), whose headword must then replace the first; a word of the
# definition double-clicked and "Définition" chosen in its menu, the word looked up in turn
# (1); the word field emptied and Return (2).
walk_dictionary() {
  walk_window 'Dictionnaire' 268 58 124 || return 1
  local X=0 Y=0 WIDTH=0 HEIGHT=0 SCREEN WINDOW id=$shown_window
  xdotool mousemove --window "$id" 300 12 click 1 2>/dev/null
  nap 0.3
  eval "$(window_geometry "$id" 2>/dev/null)"
  case $1 in
    0)
      xdotool mousemove --window "$id" 31 $((61 + 14 * $2)) click 1 2>/dev/null
      settle
      mark
      xdotool mousemove --window "$id" 31 $((61 + 14 * (($2 + 1) % 6))) click 1 2>/dev/null
      # The rows and the headword are where the window's own layout puts them only when it
      # has its own size and stands whole on the screen, with nothing of the reader's over it.
      [ "$WIDTH" = 606 ] && [ "$HEIGHT" = 476 ] && [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] &&
        [ $((X + WIDTH)) -le 1024 ] && [ $((Y + HEIGHT)) -le 768 ] && alone_over_frame "$id" || return 0
      local limit=150
      poll differs_by $((X + 200)) $((Y + 30)) $((X + 580)) $((Y + 62)) 100 mark ||
        walk_fault="the dictionary's row $((($2 + 1) % 6 + 1)) was clicked but its headword stayed the one of row $(($2 + 1))"
      ;;
    1)
      xdotool mousemove --window "$id" $((230 + 40 * $2)) 156 click --repeat 2 --delay 80 1 2>/dev/null
      popup_item $((X + 230 + 40 * $2)) $((Y + 156)) 1 "double click"
      ;;
    2)
      xdotool mousemove --window "$id" 100 40 click 1 2>/dev/null
      key ctrl+a BackSpace Return
      ;;
  esac
}
# walk_card WHAT: the home screen's own ways into the encyclopedia, as a person clicks them: the
# card "Les salles thématiques" (0) or the banner's line "Découvrez aussi les sélections de
# Vastoria" (1), which open the rooms' "Les dossiers" room in place of the home screen; the
# card "L'atlas" (2), whose program's window "Atlas 3D" opens and Escape closes; the card "La
# chronologie" (3), whose screen replaces the home screen under the chronology's title band;
# the banner's "PRÉFÉRENCES" (4), whose window opens and Escape closes; or the pointer rested
# on the card "L'atlas" (5), whose title is then underlined as a link's, and moved on to the
# tool bar, where the underline must go. Judged only where the frame stood alone and whole:
# elsewhere the cards lie at other places.
walk_card() {
  walk_front
  home || return 0
  settle
  frame_whole && alone_over_frame "$window" || return 0
  mark
  local limit=900
  case $1 in
    0 | 1 | 3)
      local what=("the card \"Les salles thématiques\"" "the line \"Découvrez aussi les sélections\""
        "" "the card \"La chronologie\"") spot=("130 325" "100 154" "" "530 325")
      click ${spot[$1]}
      if ! poll differs_by 0 80 1024 744 50000; then
        alone_over_frame "$window" && walk_fault="${what[$1]} was clicked but the home screen stayed"
        return 0
      fi
      if [ "$1" = 3 ]; then
        holds 0 80 250 135 285078 5000
      else
        movie_holds 256 140 986 690 3C5A82 20000
      fi
      ;;
    2)
      click 356 325
      if ! poll window_titled '^Atlas 3D$'; then
        alone_over_frame "$window" && walk_fault="the card \"L'atlas\" was clicked but no window 'Atlas 3D' opened"
        return 0
      fi
      # The atlas is a program of its own: what it does with Escape is only noted.
      nap 1
      local id=$shown_window
      xdotool windowfocus --sync "$id" key Escape 2>/dev/null
      limit=300
      poll window_hidden "$id" || echo "walk: step $n: Escape left the window 'Atlas 3D' open" >>"$out/events"
      ;;
    4)
      click 655 133
      limit=300
      if ! poll window_titled '^Préférences$'; then
        alone_over_frame "$window" && walk_fault="the home screen's \"PRÉFÉRENCES\" was clicked but no window 'Préférences' opened"
        return 0
      fi
      local id=$shown_window
      settle
      xdotool windowfocus --sync "$id" key Escape 2>/dev/null
      limit=50
      poll window_hidden "$id" || walk_fault="Escape left 'Préférences' open, opened from the home screen"
      ;;
    5)
      # The title's underline: a row of the text's navy under "L'atlas", which has no descender.
      hover 356 290
      limit=300
      poll colour_at_least 250 295 300 296 132D4D 40 || {
        echo "walk: step $n: the card \"L'atlas\" under the pointer showed no underline" >>"$out/events"
        return 0
      }
      hover 600 58
      poll colour_below 250 295 300 296 132D4D 10 ||
        walk_fault="the card \"L'atlas\" stayed underlined once the pointer had left it for the tool bar"
      ;;
  esac
}
# walk_stats WHAT WORD ROW: the statistics by country from the home screen's line, then WHAT
# of: WORD typed in its search field and its search button (0) or Return (1); the country
# chooser "Choix du pays" opened and closed with Escape (2) or its close box (3); the list's
# entry ROW chosen (4); the wheel turned down over the list (5); France (6) or Germany (7)
# chosen on the chooser's map.
walk_stats() {
  walk_front
  home
  click 100 360
  settle
  case $1 in
    0 | 1)
      click 100 173
      key ctrl+a
      type_text "$2"
      if [ "$1" = 0 ]; then click 205 173; else key Return; fi
      ;;
    2 | 3)
      click 12 233
      titled '^Choix du pays$' || return 1
      settle
      if [ "$1" = 2 ]; then key Escape; else click 902 143; fi
      ;;
    4) click 40 $((300 + 20 * $3)) ;;
    5) wheel 100 500 down 3 ;;
    6) country_search France ;;
    7) country_search Allemagne ;;
  esac
}
# walk_chrono_dock WHAT ROW LETTERS: the chronology (from the search tool's pop-up), then in
# its left dock WHAT of: the themes' tab and its row ROW (0), or the "+" of its first theme
# (1); the keywords' tab and its row ROW (2), then the first of the keyword's events, whose
# article opens (3); LETTERS typed in the keywords' field and Return (4); the dock's button
# that turns the page between the timeline and the article (5).
walk_chrono_dock() {
  walk_front
  open_chrono || return 1
  case $1 in
    0 | 1)
      click 55 205
      if [ "$1" = 0 ]; then click 80 $((223 + 18 * ($2 % 6))); else click 10 243; fi
      ;;
    2 | 3)
      click 157 205
      click 40 $((271 + 14 * $2))
      [ "$1" = 2 ] && return 0
      settle
      click 60 488
      ;;
    4)
      click 157 205
      click 120 227
      key ctrl+a
      type_text "$3"
      key Return
      ;;
    5) click 92 181 ;;
  esac
}
# walk_room Y [X Y]: the room at the item Y of the tool bar's rooms pop-up, then, once its
# movie had the time to show, a click at X Y of it (the tabs' buttons, its middle, its foot).
walk_room() {
  walk_front
  home
  menu 104 58 "$1" || return 1
  [ $# -ge 3 ] || return 0
  settle
  click "$2" "$3"
}
# walk_postit_drag DX DY: a note's mark shown in the page's text (a navy mark that nothing
# else of the text draws; a note added at a word of the page first when none shows) dragged
# by DX, DY, as a person moves the note to another word. Wherever it is dropped, the note
# stays: its mark is still on the page, at its new word or, dropped where no note can go (a
# link, a picture, out of the text), where it was.
walk_postit_drag() {
  walk_front
  postit_mark || return 0
  local x=$((258 + ${seen%,*} + 2)) y=$((160 + ${seen#*,} + 3))
  local to_x=$((x + $1)) to_y=$((y + $2))
  to_x=$((to_x < 0 ? 0 : to_x > 1023 ? 1023 : to_x))
  to_y=$((to_y < 0 ? 0 : to_y > 767 ? 767 : to_y))
  xdotool mousemove "$x" "$y" mousedown 1 mousemove $(((x + to_x) / 2)) $(((y + to_y) / 2)) \
    mousemove "$to_x" "$to_y" mouseup 1 2>/dev/null
  # Judged only where nothing of the reader's came over the page meanwhile (a box).
  settle
  alone_over_frame "$window" || return 0
  limit=50
  page_text_right
  poll colour_pixel 258 160 "$page_right" 688 132D4D ||
    walk_fault="a note's mark dragged from $x,$y to $to_x,$to_y left the page: the note is gone"
}
# walk_postit_menu WHAT: a note's mark in an article's text ("Le canal de Suez" unless an
# article shows; a note added at a word first when none shows) right-clicked, then its menu's "Supprimer la note" (0), after which the page
# must show one mark fewer, or "Modifier ou lire la note" (1), which opens "Mes notes".
walk_postit_menu() {
  walk_front
  # An article's page: the home screen's own text holds the marks' navy.
  article_header || search suez
  postit_mark || return 0
  local x=$((258 + ${seen%,*} + 2)) y=$((160 + ${seen#*,} + 3)) marks
  marks=$(colour_count 258 160 "$page_right" 688 132D4D)
  context "$x" "$y" $(($1 + 1)) || return 0
  if [ "$1" = 1 ]; then
    titled '^Mes notes$'
    return 0
  fi
  settle
  alone_over_frame "$window" || return 0
  local limit=50
  poll fewer_marks "$marks" ||
    walk_fault="\"Supprimer la note\" on the note's mark at $x,$y left the page's marks as they were ($marks pixels)"
}
# postit_mark: a note's mark shown in the page's text, a note added at a word of the page
# first when none shows; its place in $seen. The extensions' lists beside the text draw
# arrows of the marks' navy: the text ends at the page's scroll bar ($page_right).
postit_mark() {
  local limit=10
  # The authors' box lies over the text, its title band in the marks' navy: a person closes it
  # first by the header's arrow, to see the page's own marks.
  if authors_box; then
    article_header || return 1
    click 970 121
    poll no_authors_box || return 1
  fi
  page_text_right
  poll colour_pixel 258 160 "$page_right" 688 132D4D && return 0
  walk_note 420 248 "Note $n" || return 1
  settle
  page_text_right
  poll colour_pixel 258 160 "$page_right" 688 132D4D
}
# page_text_right: $page_right, the right end of the page's text at 1024x768: left of the
# page's scroll bar, which its frame's edge (a light line, then the frame's blue) follows,
# beside the extensions when they are shown; 962 when none shows (no article's page).
page_text_right() {
  local edge
  grab
  edge=$(convert "$shots/now.ppm[766x1+258+400]" txt:- 2>/dev/null | awk -F'[,: ]+' '
    NR > 1 { c[$1] = $0 ~ /#D6E0EC/ ? 1 : $0 ~ /#A4B4CC/ ? 2 : 0 }
    END { for (x = 0; x < 765; x++) if (c[x] == 1 && c[x + 1] == 2) { print x; exit } }')
  page_right=962
  [ -n "$edge" ] && [ $((258 + edge - 20)) -lt 962 ] && page_right=$((258 + edge - 20))
  return 0
}
fewer_marks() {
  grab 258 160 "$page_right" 688
  [ "$(colour_count 258 160 "$page_right" 688 132D4D)" -lt "$1" ]
}
# walk_keys_menu HOW MOVES END: a menu of the frame's bar opened by the keyboard alone, as a
# person without a mouse does: Alt and the title's letter ("f", "e", "?"), Alt alone or F10,
# the frame given the keys first by a click on its caption; then MOVES (d, u, r, l: Down, Up,
# Right, Left) and Escape, which must close the menu, or Return, which takes the lit entry
# (its box, or the quit question, is the checks' to answer).
walk_keys_menu() {
  walk_front
  click 150 8
  settle
  local alone=
  alone_over_frame "$window" && frame_whole && alone=1
  case $1 in
    alt) key Alt_L ;;
    F10) key F10 ;;
    "?") key alt+question ;;
    *) key "alt+$1" ;;
  esac
  local limit=50
  if ! poll bar_menu_shown; then
    # Judged only where the frame stood alone and whole, with nothing of the reader's over it.
    [ -n "$alone" ] && alone_over_frame "$window" &&
      walk_fault="the keys of the bar's menu ($1) opened no menu"
    return 0
  fi
  local i
  for ((i = 0; i < ${#2}; i++)); do
    case ${2:i:1} in
      d) key Down ;;
      u) key Up ;;
      r) key Right ;;
      l) key Left ;;
    esac
  done
  key "$3"
  [ "$3" = Escape ] || {
    settle
    close_menus
    return 0
  }
  poll no_bar_menu_shown ||
    walk_fault="Escape left the bar's menu open (opened with $1, then the keys '$2')"
  close_menus
}
# walk_keys_minimise: the frame minimised from its system menu by the keyboard (Alt+Space,
# then the letter of "Réduction"), then restored the same way ("Restauration"): it must come
# back where and as large as it was, or filling the screen (a frame maximised keeps that
# state through the display's resizes, and comes back to it). Under a window manager the
# frame becomes an icon, which takes no keys: it is given back by the desktop, as from a task
# bar, and must come back so too.
walk_keys_minimise() {
  walk_front
  click 150 8
  settle
  alone_over_frame "$window" || return 0
  local X=0 Y=0 WIDTH=0 HEIGHT=0 SCREEN
  eval "$(window_geometry "$window" 2>/dev/null)"
  local before="$WIDTH x $HEIGHT at $X,$Y"
  key alt+space
  local limit=50
  poll bar_menu_shown || return 0
  key u
  poll frame_minimised || {
    walk_fault="the letter of \"Réduction\" in the system menu did not minimise the frame ($before)"
    return 0
  }
  if [ -n "${TOUR_WINDOW_MANAGER:-}" ]; then
    xdotool windowactivate --sync "$window" 2>/dev/null
  else
    key alt+space
    poll bar_menu_shown || return 0
    key r
  fi
  poll frame_is_back "$before" ||
    walk_fault="the frame minimised from its system menu came back at $WIDTH x $HEIGHT at $X,$Y ($seen), not $before"
}
# frame_minimised: the frame is left as the small bar a display without a window manager
# keeps of a minimised window, or, under a manager, iconified.
frame_minimised() {
  [ -n "${TOUR_WINDOW_MANAGER:-}" ] && {
    frame_is_iconic
    return
  }
  eval "$(window_geometry "$window" 2>/dev/null)"
  [ "$HEIGHT" -le 40 ]
}
# cardinals ID|root PROPERTY: the numbers of a window's (or the root's) property, spaced.
cardinals() {
  if [ "$1" = root ]; then xprop -root "$2"; else xprop -id "$1" "$2"; fi 2>/dev/null | sed -n 's/.*= //p' | tr -d ,
}
# frame_is_back BEFORE: the frame is shown again (no icon), at its place BEFORE or maximised:
# over the work area, its borders just outside it.
frame_is_back() {
  ! frame_is_iconic || return 1
  eval "$(window_geometry "$window" 2>/dev/null)"
  local -a area
  read -r -a area <<<"$(cardinals root _NET_WORKAREA)"
  [ ${#area[@]} -ge 4 ] || area=(0 0 1024 768)
  [ "$WIDTH x $HEIGHT at $X,$Y" = "$1" ] ||
    [ "$WIDTH x $HEIGHT at $X,$Y" = "$((area[2] + 8)) x $((area[3] + 8)) at $((area[0] - 4)),$((area[1] - 4))" ]
}
# bar_menu_shown: a menu of the reader's is shown (its window's type a pop-up menu's).
bar_menu_shown() {
  local id
  for id in $(xdotool search --onlyvisible --classname '^vastoria$' 2>/dev/null); do
    [[ "$(xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null)" == *_NET_WM_WINDOW_TYPE_POPUP_MENU* ]] && return 0
  done
  return 1
}
no_bar_menu_shown() { ! bar_menu_shown; }
# walk_tabs TITLE X Y COUNT BACK END: the reader's window of that title (opened from the tool
# bar pop-up at X, item Y, when it is not shown) gone through by the keyboard: Tab COUNT
# times, Shift+Tab BACK times, then Escape (END 0 and 3), which must close it, Return (1) or
# the space bar (2), which press the item the keys reached.
walk_tabs() {
  walk_window "$1" "$2" 58 "$3" || return 1
  local id=$shown_window i
  xdotool windowfocus --sync "$id" 2>/dev/null
  for ((i = 0; i < $4; i++)); do key Tab; done
  for ((i = 0; i < $5; i++)); do key shift+Tab; done
  settle
  local alone=
  alone_over_frame "$id" && alone=1
  case $6 in
    1 | 2)
      [ "$6" = 1 ] && key Return || key space
      # What the key pressed (a box, a window) comes before the checks look: the reader
      # answers the ping (on its frame, the window may be gone) once it has done it.
      reader_read "$window"
      ;;
    *)
      key Escape
      [ -n "$alone" ] || return 0
      local limit=50
      poll window_hidden "$id" ||
        walk_fault="Escape after $4 Tabs and $5 Shift+Tabs left '$1' open"
      ;;
  esac
}
# walk_second_start WHAT: the reader started again on its profile while it runs, as a person
# clicks its menu entry a second time: over what shows (0), over the preferences (1), over a
# picture's media window (2) or over a box (3: the one a word too common to be searched alone
# brings, which the checks then answer). The second start must hand over to the reader
# running, ending with status 0 within the bound, with no box; the first goes on.
walk_second_start() {
  case $1 in
    1) walk_window '^Préférences$' 268 58 224 || return 1 ;;
    2)
      walk_front
      search 'canal du Midi'
      click 380 360
      media_window || return 1
      ;;
    3)
      walk_front
      home
      click 120 123
      key ctrl+a
      type_text les
      key Return
      local limit=100
      poll other_box_shown "" || return 1
      ;;
  esac
  local second status=0 limit=300
  "$reader" >"$out/stdout.second" 2>>"$out/stderr" &
  second=$!
  if ! poll second_start_ended "$second"; then
    kill "$second" 2>/dev/null
    wait "$second" 2>/dev/null
    walk_fault="a second start on the profile never handed over to the reader running"
    return 0
  fi
  wait "$second" || status=$?
  if [ "$status" != 0 ]; then
    walk_fault="a second start on the profile ended with status $status"
    return 0
  fi
  # A person goes on where the reader came forward: a click on the window in front.
  case $1 in
    1)
      window_titled '^Préférences$' && xdotool mousemove --window "$shown_window" 200 12 click 1 2>/dev/null
      ;;
    2)
      settle
      colour_at_least 200 188 830 228 C8D6E8 5000 ||
        echo "walk: step $n: the media window went when a second start brought the reader forward" >>"$out/events"
      ;;
  esac
}
second_start_ended() { ! kill -0 "$1" 2>/dev/null; }
# walk_move TITLE X Y DX DY: the reader's window of that title (opened from the tool bar
# pop-up at X, item Y, when it is not shown) dragged by its caption by DX, DY, as a person
# moves it, then clicked in its middle. It must follow the pointer: where the release falls
# well inside the screen the window has moved by the drag's way; wherever it falls, the
# caption stays on the screen, where it can be taken again.
walk_move() {
  walk_window "$1" "$2" 58 "$3" || return 1
  local X=0 Y=0 WIDTH=0 HEIGHT=0 SCREEN WINDOW id=$shown_window
  eval "$(window_geometry "$id" 2>/dev/null)"
  # The caption is taken at its left, inside a window made narrow.
  local grip=$((WIDTH / 2 < 60 ? WIDTH / 2 : 60))
  local x0=$X y0=$Y grab_x=$((X + grip)) grab_y=$((Y + 10))
  # Only a caption on the screen can be taken.
  [ "$grab_x" -ge 0 ] && [ "$grab_x" -lt 1024 ] && [ "$grab_y" -ge 0 ] && [ "$grab_y" -lt 768 ] || return 0
  # The pointer stops at the screen's edges, as a person's does.
  local to_x=$((grab_x + $4)) to_y=$((grab_y + $5))
  to_x=$((to_x < 0 ? 0 : to_x > 1023 ? 1023 : to_x))
  to_y=$((to_y < 0 ? 0 : to_y > 767 ? 767 : to_y))
  local mid_x=$(((grab_x + to_x) / 2)) mid_y=$(((grab_y + to_y) / 2))
  # What the drag did is judged only where nothing of the reader's stood over the caption,
  # and once a busy reader has had the time to follow it.
  if alone_over_frame "$id" && [ "$WIDTH" -ge 120 ]; then
    # The window follows the pointer's moves that come once the move is under way: the reader
    # hands a press on its caption to the window manager, which follows the moves after it
    # takes the pointer. A person's hand moves on while the window has not followed yet.
    xdotool mousemove "$grab_x" "$grab_y" mousedown 1 mousemove "$mid_x" "$mid_y" 2>/dev/null
    local limit=50 nudge=0
    [ "$mid_x,$mid_y" = "$grab_x,$grab_y" ] || poll drag_under_way "$id" "$x0" "$y0" "$mid_x" "$mid_y" ||
      walk_fault="'$1' pressed on its caption and dragged did not follow the pointer"
    xdotool mousemove "$to_x" "$to_y" mouseup 1 2>/dev/null
    local limit=100 want_x=$((x0 + to_x - grab_x)) want_y=$((y0 + to_y - grab_y))
    if [ "$to_x" -ge 40 ] && [ "$to_x" -lt 984 ] && [ "$to_y" -ge 60 ] && [ "$to_y" -lt 728 ]; then
      poll window_at "$id" "$want_x" "$want_y" ||
        walk_fault="'$1' dragged by its caption by $((to_x - grab_x)),$((to_y - grab_y)) moved by $((X - x0)),$((Y - y0))"
    else
      nap 1
      eval "$(window_geometry "$id" 2>/dev/null)"
      [ $((X + grip)) -ge 0 ] && [ $((X + grip)) -lt 1024 ] && [ $((Y + 10)) -ge 0 ] && [ $((Y + 10)) -lt 768 ] ||
        walk_fault="'$1' dragged by its caption by $4,$5 left its caption off the screen, at $((X + grip)),$((Y + 10))"
    fi
  else
    xdotool mousemove "$grab_x" "$grab_y" mousedown 1 mousemove "$mid_x" "$mid_y" mousemove "$to_x" "$to_y" \
      mouseup 1 2>/dev/null
  fi
  xdotool mousemove --window "$id" $((WIDTH / 2)) $((HEIGHT / 2)) click 1 2>/dev/null
}
# drag_under_way ID X0 Y0 MX MY: the window, pressed on its caption at rest at X0, Y0, has left
# that place after the pointer's move to MX, MY (moved again there, a pixel either way, as a
# hand does: a move made before the drag was under way is none of the drag's).
drag_under_way() {
  nudge=$((1 - nudge))
  xdotool mousemove $(($4 + nudge)) "$5" 2>/dev/null
  eval "$(window_geometry "$1" 2>/dev/null)"
  [ "$X,$Y" != "$2,$3" ]
}
# alone_over_frame ID: the reader shows no window but its frame and that one.
alone_over_frame() {
  ! xdotool search --onlyvisible --classname '^vastoria$' 2>/dev/null | grep -vx "$window" | grep -qvx "$1"
}
# window_at ID X Y: the window's top left is at X, Y ($X and $Y are left as it stands).
window_at() {
  eval "$(window_geometry "$1" 2>/dev/null)"
  [ "$X" = "$2" ] && [ "$Y" = "$3" ]
}
# walk_restart: the reader quit as a person does and started again on the same files.
walk_restart() {
  resources_account
  # A box the step before brought only after its checks had looked is answered first, as a
  # person answers what shows before quitting: under a box the reader takes no shortcut (as
  # under the system's boxes), so the quit's Ctrl+Q would be lost and no question come.
  settle
  check_boxes || return 1
  if ! quit_reader; then
    # A box that holds the end is read and answered as a step's are, and named.
    local seen=0
    [ -f "$out/boxes" ] && seen=$(wc -l <"$out/boxes")
    import -window root "$out/failed-quit.png" 2>/dev/null
    check_boxes
    fail "the reader did not end after the quit question$(tail -n +$((seen + 1)) "$out/boxes" 2>/dev/null |
      sed 's/^walk: step [^:]*: box:/; a box stayed up:/' | tr -d '\n')"
    return 1
  fi
  pid=
  [ -n "$failed" ] || ensure_reader || fail "the reader never showed its frame and home screen again"
}

# --- the desktop's own hand on the reader's windows (drawn only under a window manager) -----
# desk_window WHICH: the window a desktop verb acts on, in $desk_id: the frame ("frame", a
# window of the reader's in front of it closed first) or the reader's window of a
# sized_windows entry ("X ITEM_Y TITLE"), opened from the tool bar's pop-up when not shown.
# Its place and size on the screen are left in $desk_before ("X Y WIDTH HEIGHT").
desk_window() {
  if [ "$1" = frame ]; then
    walk_front
    desk_id=$window
  else
    local -a place
    read -r -a place <<<"$1"
    walk_window "${1#* * }" "${place[0]}" 58 "${place[1]}" || return 1
    desk_id=$shown_window
  fi
  desk_before=$(place_of "$desk_id")
}
place_of() {
  local X Y WIDTH HEIGHT SCREEN
  eval "$(window_geometry "$1" 2>/dev/null)"
  echo "$X $Y $WIDTH $HEIGHT"
}
place_is() { [ "$(place_of "$1")" = "$2" ]; }
# one_size ID: the window tells the desktop it has one size (its least and largest the same).
one_size() {
  local hints least most
  hints=$(xprop -id "$1" WM_NORMAL_HINTS 2>/dev/null)
  least=$(echo "$hints" | sed -n 's/.*minimum size: //p')
  most=$(echo "$hints" | sed -n 's/.*maximum size: //p')
  [ -n "$most" ] && [ "$least" = "$most" ]
}
# maximised_by_manager ID: the manager holds the window maximised, over the work area within
# the frame it gives it.
maximised_by_manager() {
  xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q MAXIMIZED_VERT || return 1
  local -a area edge
  read -r -a area <<<"$(cardinals root _NET_WORKAREA)"
  read -r -a edge <<<"$(cardinals "$1" _NET_FRAME_EXTENTS)"
  [ ${#edge[@]} -ge 4 ] || edge=(0 0 0 0)
  place_is "$1" "$((area[0] + edge[0])) $((area[1] + edge[2])) $((area[2] - edge[0] - edge[1])) $((area[3] - edge[2] - edge[3]))"
}
not_maximised_by_manager() { ! xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q MAXIMIZED_VERT; }
# title_bar_at ID: where the manager's title bar over the window is ($bar_x $bar_y), when it
# frames the window and the bar lies on the screen.
title_bar_at() {
  local -a edge place
  read -r -a edge <<<"$(cardinals "$1" _NET_FRAME_EXTENTS)"
  [ "${edge[2]:-0}" -gt 0 ] || return 1
  read -r -a place <<<"$(place_of "$1")"
  bar_x=$((place[0] + 40)) bar_y=$((place[1] - edge[2] + edge[3] + 6))
  [ "$bar_x" -ge 0 ] && [ "$bar_x" -lt 1024 ] && [ "$bar_y" -ge 0 ] && [ "$bar_y" -lt 768 ]
}
# reader_read ID: the reader has read what came before (it answers the manager's ping after it).
reader_read() { "$TOUR_PROBE" ping "$1" "$answer_ms" >/dev/null; }
# walk_wm_maximise WHICH HOW: the manager's own maximise of the window (Alt+F10, HOW 0; or a
# double click of its title bar where it frames the window, HOW 1), then its restore the same
# way. A window of one size stays as it was; another fills the work area, then comes back to
# its place and size.
walk_wm_maximise() {
  desk_window "$1" || return 1
  local id=$desk_id limit=50
  xdotool windowactivate --sync "$id" 2>/dev/null
  desk_maximise_key "$id" "$2"
  if one_size "$id"; then
    reader_read "$id"
    place_is "$id" "$desk_before" ||
      walk_fault="the manager's maximise changed '$1', a window of one size: $desk_before became $(place_of "$id")"
    return 0
  fi
  poll maximised_by_manager "$id" || {
    walk_fault="the manager's maximise of '$1' left it at $(place_of "$id") (it was at $desk_before)"
    return 0
  }
  reader_read "$id"
  desk_maximise_key "$id" "$2"
  poll restored_by_manager "$id" "$desk_before" ||
    walk_fault="the manager's restore of '$1' left it at $(place_of "$id"), not $desk_before"
}
# restored_by_manager ID BEFORE: the manager's restore left the window where it was before its
# maximise, or, for a frame the display sized while it was maximised (it lay at the work area's
# corner), at the frame's own smaller place: the reader holds it maximised, as the system
# does, and a restore gives it the place it had before it was maximised.
restored_by_manager() {
  not_maximised_by_manager "$1" || return 1
  place_is "$1" "$2" && return 0
  local -a area
  read -r -a area <<<"$(cardinals root _NET_WORKAREA)"
  [ ${#area[@]} -ge 4 ] || area=(0 0 1024 768)
  [ "$1" = "$window" ] && [[ "$2" == "$((area[0] - 4)) $((area[1] - 4)) "* ]] && frame_is_restored
}
desk_maximise_key() {
  if [ "$2" = 1 ] && title_bar_at "$1"; then
    xdotool mousemove "$bar_x" "$bar_y" click --repeat 2 --delay 80 1 2>/dev/null
  else
    xdotool windowactivate --sync "$1" key alt+F10 2>/dev/null
  fi
}
# walk_wm_iconify WHICH HOW: the window iconified by the desktop (WM_CHANGE_STATE, as a
# manager's minimise button or a task bar asks), then given back from the task bar
# (_NET_ACTIVE_WINDOW) at once (HOW 0) or once the reader has read the iconify (HOW 1): it
# must come back shown, where and as large as it was.
walk_wm_iconify() {
  desk_window "$1" || return 1
  local id=$desk_id limit=50
  xdotool windowminimize "$id" 2>/dev/null
  poll window_iconic "$id" || {
    walk_fault="the desktop's minimise of '$1' left it shown"
    return 0
  }
  [ "$2" = 1 ] && reader_read "$id"
  xdotool windowactivate --sync "$id" 2>/dev/null
  if [ "$id" = "$window" ]; then
    # The frame comes back as it was, or maximised as it was before the display sized it.
    local -a place
    read -r -a place <<<"$desk_before"
    poll frame_is_back "${place[2]} x ${place[3]} at ${place[0]},${place[1]}"
  else
    poll window_shown_at "$id" "$desk_before"
  fi || walk_fault="'$1' given back from the task bar is at $(place_of "$id") ($seen), not $desk_before"
}
window_iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
window_shown_at() {
  seen=$(xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p')
  [ "$seen" = Normal ] && ! window_hidden "$1" && place_is "$1" "$2"
}
# walk_wm_close WHICH HOW: the manager's close of the window: Alt+F4 (HOW 0) or the close box
# at its title bar's right end where it frames the window (HOW 1). A window of the reader's
# closes, or asks first (a box, which the checks read); the frame asks the quit question,
# which the checks answer with its cancel.
walk_wm_close() {
  desk_window "$1" || return 1
  local id=$desk_id limit=100
  xdotool windowactivate --sync "$id" 2>/dev/null
  if [ "$2" = 1 ] && title_bar_at "$id"; then
    local -a place
    read -r -a place <<<"$(place_of "$id")"
    xdotool mousemove $((place[0] + place[2] - 6)) "$bar_y" click 1 2>/dev/null
  else
    key alt+F4
  fi
  if [ "$id" = "$window" ]; then
    poll quit_question_shown || walk_fault="the manager's close of the frame asked nothing"
  else
    poll closed_or_asked "$id" || walk_fault="the manager's close left '$1' open"
  fi
}
quit_question_shown() { xdotool search --onlyvisible --name "$title" 2>/dev/null | grep -qvx "$window"; }
closed_or_asked() { window_hidden "$1" || other_box_shown "$1"; }
# walk_other_click WHERE: another program's window (xmessage, over the page) clicked, which the
# manager makes the active window, then the reader clicked again: its frame's caption (WHERE
# 0), its tool bar's empty band (1), or the window of the reader's in front (2, the caption
# otherwise). The reader's window must become the active one again, and the frame, alone,
# draws its caption active (navy, not grey); the other program then ends.
walk_other_click() {
  local other limit=100 mine=$window x y
  # The frame's caption, wherever the frame lies.
  read -r x y _ <<<"$(place_of "$window")"
  x=$((x + 100)) y=$((y + 8))
  xmessage -geometry 300x80+600+400 "Un autre programme" >/dev/null 2>&1 &
  other=$!
  if ! poll window_titled '^xmessage$'; then
    kill "$other" 2>/dev/null
    wait "$other" 2>/dev/null
    return 0
  fi
  local shown=$shown_window
  xdotool mousemove 880 410 click 1 2>/dev/null
  poll active_is "$shown"
  case $1 in
    1)
      # The tool bar's empty band, where the frame lies there.
      local -a place
      read -r -a place <<<"$(place_of "$window")"
      [ $((place[0] + place[2])) -gt 640 ] && [ $((place[1] + place[3])) -gt 70 ] && x=620 y=58
      ;;
    2)
      if xdotool search --onlyvisible --classname '^vastoria$' 2>/dev/null | grep -qvx "$window"; then
        mine=$(xdotool search --onlyvisible --classname '^vastoria$' 2>/dev/null | grep -vx "$window" | tail -1)
        local X Y WIDTH HEIGHT SCREEN
        eval "$(window_geometry "$mine" 2>/dev/null)"
        x=$((X + WIDTH / 2)) y=$((Y + 8))
      fi
      ;;
  esac
  xdotool mousemove "$x" "$y" click 1 2>/dev/null
  if poll active_reader_window; then
    # The window clicked, or the one of the reader's that holds it (a box or a window in front
    # that keeps the frame from the keys), is drawn active: the keys are with it.
    poll active_caption_shown ||
      walk_fault="a click on the reader after another program's window left every window of the reader's drawn inactive"
  else
    walk_fault="a click on the reader after another program's window left the keys with $(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*# //p')"
  fi
  kill "$other" 2>/dev/null
  wait "$other" 2>/dev/null
  poll no_window_titled '^xmessage$'
}
# active_caption_shown: a window of the reader's (a menu and a tooltip aside) draws its caption
# active, in navy, over what the screen shows of its width.
active_caption_shown() {
  local id X Y WIDTH HEIGHT SCREEN left right
  for id in $(xdotool search --onlyvisible --classname '^vastoria$' 2>/dev/null); do
    eval "$(window_geometry "$id" 2>/dev/null)"
    [ "${HEIGHT:-0}" -gt 60 ] && [ "${WIDTH:-0}" -gt 120 ] && [ "$Y" -ge -4 ] && [ "$Y" -lt 750 ] || continue
    left=$((X + 24 < 0 ? 0 : X + 24)) right=$((X + WIDTH - 60 > 1024 ? 1024 : X + WIDTH - 60))
    [ "$right" -gt $((left + 40)) ] || continue
    colour_at_least "$left" $((Y + 5)) "$right" $((Y + 15)) 000080 $(((right - left) * 4)) && return 0
  done
  return 1
}
active_is() { xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | grep -qi "# $(printf '0x%x' "$1")\$"; }
active_reader_window() {
  local active
  active=$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*# //p')
  [ -n "$active" ] && xdotool search --onlyvisible --classname '^vastoria$' 2>/dev/null | grep -qx "$((active))"
}
# walk_frame_moved DX DY DW DH: the maximised frame restored by a double click of its caption,
# moved by its caption by DX, DY and sized by its bottom right corner by DW, DH, where the
# desktop moves and sizes it (the reader hands it the press, or the manager's own frame takes
# it), then sized and moved back, and maximised again by a double click of its caption. Each
# must take: the frame at its place, at its size drawing its tool bar across, then covering
# the work area again. The walk goes on with the frame as it found it.
walk_frame_moved() {
  walk_front
  frame_whole && alone_over_frame "$window" || return 0
  local limit=50 X Y WIDTH HEIGHT SCREEN nudge=0
  dclick 300 8
  poll frame_not_whole || return 0
  # Pressed again once the reader has read the double click and taken its smaller place.
  reader_read "$window"
  eval "$(window_geometry "$window" 2>/dev/null)"
  local x0=$X y0=$Y w0=$WIDTH h0=$HEIGHT
  frame_drag "$x0" "$y0" "$1" "$2" &&
    frame_corner_drag $((x0 + $1)) $((y0 + $2)) "$w0" "$h0" "$3" "$4" &&
    frame_drag $((x0 + $1)) $((y0 + $2)) $((-$1)) $((-$2))
  [ -z "${walk_fault:-}" ] || return 0
  dclick $((x0 + 200)) $((y0 + 8))
  poll frame_is_back "" || walk_fault="the frame's caption double-clicked left it at $(place_of "$window"), not maximised"
}
frame_not_whole() { ! frame_whole && ! window_hidden "$window"; }
# frame_drag X Y DX DY: the frame at rest at X, Y dragged by its caption by DX, DY, the pointer
# moving on once the window follows it; true once it lies there (else a fault). A caption that
# would leave the screen is not taken.
frame_drag() {
  local gx=$(($1 + 200)) gy=$(($2 + 8))
  [ $((gx + $3)) -ge 0 ] && [ $((gx + $3)) -lt 1024 ] && [ $((gy + $4)) -ge 0 ] && [ $((gy + $4)) -lt 768 ] || return 1
  xdotool mousemove "$gx" "$gy" mousedown 1 mousemove $((gx + $3 / 2)) $((gy + $4 / 2)) 2>/dev/null
  poll drag_under_way "$window" "$1" "$2" $((gx + $3 / 2)) $((gy + $4 / 2))
  xdotool mousemove $((gx + $3)) $((gy + $4)) mouseup 1 2>/dev/null
  poll window_at "$window" $(($1 + $3)) $(($2 + $4)) && return 0
  walk_fault="the frame dragged by its caption by $3,$4 moved by $((X - $1)),$((Y - $2))"
  return 1
}
# frame_corner_drag X Y WIDTH HEIGHT DW DH: the frame at X, Y of that size sized by its bottom
# right corner (the manager's frame's where it frames the window, else its own sizing border)
# by DW, DH and back; at its new size it draws its tool bar across what the screen shows of
# it. A corner off the screen is not taken.
frame_corner_drag() {
  local cx=$(($1 + $3 - 2)) cy=$(($2 + $4 - 2)) edge
  read -r -a edge <<<"$(cardinals "$window" _NET_FRAME_EXTENTS)"
  [ "${edge[3]:-0}" -gt 0 ] && cx=$(($1 + $3 + 1)) cy=$(($2 + $4 + 1))
  [ "$cx" -lt 1024 ] && [ "$cy" -lt 768 ] || return 0
  xdotool mousemove "$cx" "$cy" mousedown 1 mousemove $((cx + $5 / 2)) $((cy + $6 / 2)) 2>/dev/null
  poll frame_sized_from "$3" "$4" $((cx + $5 / 2)) $((cy + $6 / 2))
  xdotool mousemove $((cx + $5)) $((cy + $6)) mouseup 1 2>/dev/null
  poll frame_size_is $(($3 + $5)) $(($4 + $6)) || {
    walk_fault="the frame sized by its corner by $5,$6 is $WIDTH x $HEIGHT, from $3 x $4"
    return 1
  }
  local left=$(($1 < 0 ? 0 : $1)) right=$(($1 + WIDTH > 1024 ? 1024 : $1 + WIDTH))
  poll colour_at_least "$left" $(($2 + 44)) "$right" $(($2 + 82)) 132D4D $(((right - left - 120) * 15)) || {
    walk_fault="the frame sized to $WIDTH x $HEIGHT does not draw its tool bar across ($seen pixels)"
    return 1
  }
  cx=$((cx + $5)) cy=$((cy + $6))
  # Pressed once the reader has read what came before and drawn its new size: a press it reads
  # only after the release hands the desktop a sizing whose button is already up.
  reader_read "$window"
  xdotool mousemove "$cx" "$cy" mousedown 1 mousemove $((cx - $5 / 2)) $((cy - $6 / 2)) 2>/dev/null
  poll frame_sized_from $(($3 + $5)) $(($4 + $6)) $((cx - $5 / 2)) $((cy - $6 / 2))
  xdotool mousemove $((cx - $5)) $((cy - $6)) mouseup 1 2>/dev/null
  poll frame_size_is "$3" "$4" || {
    walk_fault="the frame sized back by its corner is $WIDTH x $HEIGHT, not $3 x $4"
    return 1
  }
}
frame_sized_from() {
  nudge=$((1 - nudge))
  xdotool mousemove $(($3 + nudge)) "$4" 2>/dev/null
  eval "$(window_geometry "$window" 2>/dev/null)"
  [ "$WIDTH x $HEIGHT" != "$1 x $2" ]
}
frame_size_is() {
  eval "$(window_geometry "$window" 2>/dev/null)"
  [ "$WIDTH x $HEIGHT" = "$1 x $2" ]
}
# walk_dialog_off WHICH HOW: a window of the reader's dragged by its caption partly off the
# screen (past its right edge, HOW 0, or its bottom, HOW 1) and back to its place: it must
# follow, and be drawn again as it was (but for a blinking caret) where the screen hid it.
walk_dialog_off() {
  [ "$1" = frame ] && return 0
  desk_window "$1" || return 1
  local id=$desk_id limit=50 nudge=0 X Y WIDTH HEIGHT SCREEN
  alone_over_frame "$id" && [ -z "$(tip_window && echo tip)" ] || return 0
  eval "$(window_geometry "$id" 2>/dev/null)"
  local x0=$X y0=$Y gx=$((X + 60)) gy=$((Y + 10)) dx=0 dy=0
  [ "$gx" -ge 0 ] && [ "$gy" -ge 0 ] && [ "$gx" -lt 1024 ] && [ "$gy" -lt 768 ] || return 0
  if [ "$2" = 0 ]; then dx=$((1024 - X - WIDTH / 2)); else dy=$((768 - Y - HEIGHT / 2)); fi
  [ $((gx + dx)) -lt 1024 ] && [ $((gy + dy)) -lt 768 ] && [ "$dx$dy" != 00 ] || return 0
  # Marked with the pointer on the caption the drag starts from, where it lights nothing, as the
  # window is drawn again after the drag.
  xdotool mousemove "$gx" "$gy" 2>/dev/null
  settle
  mark
  desk_drag "$id" "$gx" "$gy" "$dx" "$dy" "$x0" "$y0" || return 0
  desk_drag "$id" $((gx + dx)) $((gy + dy)) $((-dx)) $((-dy)) $((x0 + dx)) $((y0 + dy)) || return 0
  xdotool mousemove 1023 767 2>/dev/null
  poll region_as_marked "$X" "$Y" $((X + WIDTH)) $((Y + HEIGHT)) ||
    walk_fault="'$1' dragged partly off the screen and back is not drawn as before ($seen pixels differ)"
}
# desk_drag ID X Y DX DY X0 Y0: the window at rest at X0, Y0 dragged by its caption from X, Y
# by DX, DY; false (and a fault) when it does not get there.
desk_drag() {
  xdotool mousemove "$2" "$3" mousedown 1 mousemove $(($2 + $4 / 2)) $(($3 + $5 / 2)) 2>/dev/null
  poll drag_under_way "$1" "$6" "$7" $(($2 + $4 / 2)) $(($3 + $5 / 2))
  xdotool mousemove $(($2 + $4)) $(($3 + $5)) mouseup 1 2>/dev/null
  poll window_at "$1" $(($6 + $4)) $(($7 + $5)) && return 0
  walk_fault="a window of the reader's dragged by its caption by $4,$5 is at $X,$Y, not $(($6 + $4)),$(($7 + $5))"
  return 1
}
region_as_marked() {
  grab "$1" "$2" "$3" "$4"
  seen=$(region_diff "$1" "$2" "$3" "$4")
  [ "${seen:-99999}" -le 100 ] 2>/dev/null
}
# walk_caption_dclick WHICH HOW: a double click of the window's title bar: the reader's own
# caption (HOW 0) or the manager's title bar where it frames the window (HOW 1), twice. The
# frame leaves its maximised state for its own smaller place and takes it again; a window of
# one size stays as it was.
walk_caption_dclick() {
  desk_window "$1" || return 1
  local id=$desk_id limit=50 X Y WIDTH HEIGHT SCREEN bx by
  alone_over_frame "$id" || return 0
  eval "$(window_geometry "$id" 2>/dev/null)"
  bx=$((X + (WIDTH < 400 ? WIDTH / 2 : 200))) by=$((Y + 8))
  [ "$2" = 1 ] && title_bar_at "$id" && bx=$bar_x by=$bar_y
  [ "$by" -ge 0 ] && [ "$by" -lt 768 ] || return 0
  if [ "$id" = "$window" ]; then
    frame_whole && [ "$2" = 0 ] || return 0
    dclick "$bx" "$by"
    poll frame_is_restored || {
      walk_fault="a double click of the maximised frame's caption left it at $(place_of "$window")"
      return 0
    }
    eval "$(window_geometry "$window" 2>/dev/null)"
    dclick $((X + 200)) $((Y + 8))
    poll frame_is_back "" || walk_fault="a double click of the smaller frame's caption left it at $(place_of "$window")"
    return 0
  fi
  one_size "$id" || return 0
  dclick "$bx" "$by"
  reader_read "$id"
  place_is "$id" "$desk_before" ||
    walk_fault="a double click of the caption of '$1', a window of one size, moved or sized it: $desk_before became $(place_of "$id")"
}

# The checks after every step; each sets $failed and $why as a verb does.
# A box of the reader (a dialog window of its class) is read through Ctrl+C, which copies a
# message box's caption and text; a message box is answered with Return (a question with
# Escape, its cancel), any other dialog
# (a file or print dialog) closed with Escape, the sound-alike chooser answered with its word.
check_boxes() {
  local id type text chose= again=${1:-}
  for id in $(xdotool search --onlyvisible --classname '^vastoria$' 2>/dev/null); do
    [ "$id" = "$window" ] && continue
    # The sound-alike chooser is a window of the reader's own, which holds the frame and
    # which no Escape closes: a person takes the word it offers first, a click on its row.
    if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "Forme approchante" ]; then
      echo "walk: step $n: the sound-alike chooser: its first word taken" >>"$out/events"
      xdotool mousemove --window "$id" 41 93 click 1 2>/dev/null
      nap 0.5
      chose=1
      continue
    fi
    type=$(xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null)
    [[ "$type" == *_NET_WM_WINDOW_TYPE_DIALOG* ]] || continue
    text=$(copied_text "$id")
    if [[ "$text" == ---* ]]; then
      echo "walk: step $n: box: $(echo "$text" | grep -v '^---' | tr '\n' ' ')" >>"$out/boxes"
      if echo "$text" | grep -qE '(File [^;]*;line [0-9]+|^Line [0-9]+)'; then
        fail "a box shows a file and line of the code: $(echo "$text" | grep -v '^---' | tr '\n' ' ')"
        return 1
      fi
      # A question is answered by its cancel (the quit question among them: quitting is the
      # restart's to do); a message by its OK.
      if echo "$text" | grep -qw 'Annuler'; then
        xdotool windowfocus --sync "$id" key Escape 2>/dev/null
      else
        xdotool windowfocus --sync "$id" key Return 2>/dev/null
      fi
    else
      xdotool windowfocus --sync "$id" key Escape 2>/dev/null
    fi
  done
  # What the search of the word taken brought (its results, or a box) is looked at at once.
  if [ -n "$chose" ] && [ -z "$again" ]; then
    settle
    check_boxes again
    return
  fi
  return 0
}
# The reader's files: none that the walk saw written is lost or emptied (a save that failed
# half way), and no two saves meet in one file.
check_files() {
  local file
  for file in "$files"/* "$files"/*/*; do
    [ -f "$file" ] || continue
    if [ ! -s "$file" ] && grep -qxF "$file" "$out/files.seen" 2>/dev/null; then
      fail "the reader's file ${file#"$files"/} was emptied"
      return 1
    fi
    [ -s "$file" ] && echo "$file" >>"$out/files.seen"
  done
  if [ -f "$out/files.seen" ]; then
    sort -u -o "$out/files.seen" "$out/files.seen"
    while read -r file; do
      [ -e "$file" ] || echo "walk: step $n: the reader's file ${file#"$files"/} is gone" >>"$out/events"
    done <"$out/files.seen"
  fi
  return 0
}
# The frame still on the screen and drawn, no smaller than the walk made it: a frame a
# person cannot get back is a dead end even while the reader runs.
check_frame() {
  local X Y WIDTH HEIGHT SCREEN
  xwininfo -id "$window" 2>/dev/null | grep -q IsViewable || {
    fail "the frame is no longer shown"
    return 1
  }
  eval "$(window_geometry "$window" 2>/dev/null)"
  if [ "${WIDTH:-0}" -lt 250 ] || [ "${HEIGHT:-0}" -lt 150 ]; then
    fail "the frame shrank to ${WIDTH:-?}x${HEIGHT:-?} and stays so"
    return 1
  fi
  # What the frame draws under its title bar (its menus and tool bar, or a window of the
  # reader over them): a frame left as a bare title bar shows the display's black there.
  local limit=50
  poll colour_below 0 20 250 78 000000 $((250 * 58)) ||
    fail "the frame is left as a bare title bar: nothing drawn under it"
}
# The reader's memory and file handles after each step, to $out/resources ("step RSS-kB
# handles threads"): a reader that leaks handles ends when it reaches its limit, so one past
# three quarters of its own soft limit fails the walk. The first reading after each start
# and the highest since are kept for the walk's account at its end.
check_resources() {
  [ -n "${pid:-}" ] && [ -r "/proc/$pid/status" ] || return 0
  local rss threads handles cap
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null)
  threads=$(awk '/^Threads:/ {print $2}' "/proc/$pid/status" 2>/dev/null)
  handles=$(find "/proc/$pid/fd" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l)
  cap=$(awk '/^Max open files/ {print $4}' "/proc/$pid/limits" 2>/dev/null)
  [ -n "$rss" ] || return 0
  echo "$n $rss $handles $threads" >>"$out/resources"
  handle_kinds >>"$out/handles"
  if [ "${watched_pid:-}" != "$pid" ]; then
    watched_pid=$pid
    echo "walk: step $n: reader $pid starts with ${rss} kB, $handles handles, $threads threads" >>"$out/events"
    first_rss=$rss first_handles=$handles top_rss=$rss top_handles=$handles
  fi
  [ "$rss" -gt "$top_rss" ] && top_rss=$rss
  [ "$handles" -gt "$top_handles" ] && top_handles=$handles
  if [[ "$cap" =~ ^[0-9]+$ ]] && [ "$handles" -gt $((cap * 3 / 4)) ]; then
    fail "the reader holds $handles file handles of its $cap (it held $first_handles at its start)"
    return 1
  fi
  return 0
}
# The reader's handles after the step by kind, to $out/handles ("step files temporaries sockets
# pipes eventfds memfds processes others"): a kind that keeps rising as steps go on is a leak,
# where the total mixes it with the data files the file layer keeps open.
handle_kinds() {
  find "/proc/$pid/fd" -mindepth 1 -maxdepth 1 -printf '%l\n' 2>/dev/null | awk -v step="$n" '
    /^socket:/ { s++; next }
    /^pipe:/ { p++; next }
    /eventfd/ { e++; next }
    /^\/memfd:/ { m++; next }
    /pidfd/ { k++; next }
    /\.TMP$/ { t++; next }
    /^\/(proc|sys|dev)\// { o++; next }
    /^\// { f++; next }
    { o++ }
    END { print step, f + 0, t + 0, s + 0, p + 0, e + 0, m + 0, k + 0, o + 0 }'
}
# The account of one reader's run: what it held at its start and at most since.
resources_account() {
  [ -n "${watched_pid:-}" ] || return 0
  echo "walk: reader $watched_pid: memory ${first_rss} kB at its start, at most ${top_rss} kB;" \
    "file handles $first_handles at its start, at most $top_handles" | tee -a "$out/events"
}
check_step() {
  failed=
  # What a walk's verb saw go wrong in the reader's own work (not only what it waited for).
  if [ -n "${walk_fault:-}" ]; then
    fail "$walk_fault"
    walk_fault=
    return 1
  fi
  if ! reader_running; then
    local status=0
    wait "$pid" 2>/dev/null || status=$?
    pid=
    cp "$out/stderr" "$out/stderr.ended-in-$step" 2>/dev/null
    fail "the reader ended (status $status); its error output ends: $(grep -v "D-Bus\|^$" "$out/stderr" 2>/dev/null | tail -3 | tr '\n' ' ')"
    return 1
  fi
  check_boxes || return 1
  reader_running || {
    fail "the reader ended once its box was answered"
    return 1
  }
  "$TOUR_PROBE" ping "$window" "$answer_ms" ||
    fail "the reader did not answer the display within $((answer_ms / 1000)) s"
  [ -n "$failed" ] && return 1
  check_resources || return 1
  if ! check_frame; then
    # A box that came meanwhile keeps the frame from drawing: it is the cause to report.
    local frame_why=$why
    failed=
    check_boxes || return 1
    fail "$frame_why"
    return 1
  fi
  check_files
}

# The walk itself in one block, which bash reads whole before it runs it: a script is read as
# it runs, and a walk.sh changed meanwhile (the tree edited during a long walk) would go on
# from the same offset of the new text.
{
end=$((SECONDS + minutes * 60))
n=0
status=0
step=walk.start
limit=$pass_limit
ensure_reader </dev/null || {
  echo "walk: seed $seed: the reader's frame and home screen never appeared"
  exit 1
}
echo "walk: seed $seed, $minutes minutes, verbs: $verbs" | tee -a "$out/events"
while [ "$SECONDS" -lt "$end" ] && [ "$n" -lt "$max_steps" ]; do
  n=$((n + 1))
  draw_step
  # Every 40 steps (WALK_RESTARTS) the files are read back by a start of the reader.
  [ "$restarts" -gt 0 ] && [ $((n % restarts)) = 0 ] && action=walk_restart
  step="walk.$seed.$n"
  echo "walk: step $n: $action" >>"$out/events"
  failed=
  why=
  limit=$pass_limit
  eval "$action" </dev/null
  [ -n "${WALK_SHOTS:-}" ] && import -window root "$out/step-$n.png" 2>/dev/null
  # What a verb expected and did not see is no fault of the walk's: the checks below are.
  # A restart is one of them: a reader that does not quit, or does not start again on its
  # files, fails the walk.
  if [ "$action" != walk_restart ] || [ -z "$failed" ]; then
    check_step && continue
  fi
  echo "walk: seed $seed failed at step $n ($action): $why" | tee -a "$out/events"
  echo "walk: replay it with: ${WALK_VERBS:+WALK_VERBS='$WALK_VERBS' }scripts/run-walk.sh $seed $minutes" \
    "(reader $reader; it fails at step $n or before)"
  import -window root "$out/failed-step-$n.png" 2>/dev/null
  resources_account
  status=1
  break
done
if [ "$status" = 0 ]; then
  # The end: the reader quit and started once more on what the walk left.
  step="walk.$seed.end"
  failed=
  limit=$pass_limit
  walk_restart
  if [ -n "$failed" ] || ! check_step; then
    echo "walk: seed $seed failed at its end (quit and start again): $why" | tee -a "$out/events"
    status=1
  fi
fi
stop_reader
echo "walk: seed $seed: $n steps, $([ "$status" = 0 ] && echo passed || echo failed)"
exit $status
}
