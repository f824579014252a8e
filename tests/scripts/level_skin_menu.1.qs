# The skin promised on a gift level is the player's once the level is won, even when the end
# card is left with MENU: the skin list at the next match shows it unlocked.
set adventure true
set current_level 4
set select_level 5
set ai_mistake_percent 50
load Game
frames 1
tap info_ok_bt
wait 2
put 0 0 o
put 0 1 o
put 0 2 o
put 0 3 .
put 4 4 x
tap 0:3
wait 2
tap menu_bt
until scene MenuScene
prefs get skin_Neon
