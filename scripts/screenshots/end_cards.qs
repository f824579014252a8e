# The end cards (a won level with NEXT LEVEL, the next level's match, a loss) and the notice that no video is there,
# in the classic skin.
set adventure true
set current_level 0
set select_level 1
set ai_mistake_percent 50
load Game
frames 1
tap info_ok_bt
wait 2
put 0 0 o
put 0 1 o
put 0 2 .
put 1 1 x
put 2 2 x
tap 0:2
wait 3
screenshot OUT/classic_level_win.png
tap next_level_bt
wait 2.5
screenshot OUT/classic_level_play.png
set adventure false
set ai_mistake_percent 10
load Game
frames 1
wait 2
put 0 0 x
put 0 1 x
put 0 2 .
put 2 2 o
put 2 1 o
tap 1:0
wait 3
screenshot OUT/classic_loss.png
set aiMode false
load Game
frames 1
wait 0.6
tap change_theme_bt
wait 0.6
tap Canvas/skins_ui/skin_holder/#1/try_bt
wait 1
screenshot OUT/classic_no_video.png
