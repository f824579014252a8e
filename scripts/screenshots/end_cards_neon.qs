# The end cards, the next level's match and the notice that no video is there, in the neon skin.
prefs set skin_id 1
prefs set skin_Neon 1
set adventure true
set current_level 1
set select_level 2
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
screenshot OUT/neon_level_win.png
tap next_level_bt
wait 2.5
screenshot OUT/neon_level_play.png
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
screenshot OUT/neon_loss.png
set aiMode false
load Game
frames 1
wait 0.6
tap change_theme_bt
wait 0.6
tap Canvas/skins_ui/skin_holder/#2/try_bt
wait 1
screenshot OUT/neon_no_video.png
