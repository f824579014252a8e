# A press on a locked level answers: the tile shakes, "LOCKED" shows under the pages, and no
# match starts; the next level to play starts as usual.
prefs set current_level 2
load MenuScene
wait 1
tap levels_bt
wait 1
tap Canvas/adventure_ui/levels_area/page_1/level_6
frames 10
visible level_locked_txt
scene
wait 2
visible level_locked_txt
tap Canvas/adventure_ui/levels_area/page_1/level_3
until scene Game
