# Completing level 5 (index 4, the first gift level) unlocks skin 1 at the win, and its panel
# opens on the way to the next level, once: after losing that level play again goes on.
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
wait 2   # the win panel comes in 1.3 s after the win, then fades in
get current_level
tap next_level_bt
active skin_unlocked_ui
prefs get skin_Neon
# The next level, lost to a careful computer that opens in the centre and completes its row.
set ai_mistake_percent 10
load Game
frames 1
wait 2
put 0 0 x
put 0 1 x
put 0 2 x
tap 4:4
wait 2.1
active lose_ui
tap play_again_bt
get current_level
