# The online match screen, the emoji chat and the game-over panel, from the room's creator
# (the circle); online_match.2.qs plays the other side at the same time.
start
until log Button Multi aktywny
player lives 5
online rating 1000
online seat first
tap online_bt
wait 0.6
tap mode3
until scene MultiplayerScene 10
until visible mp_waiting_ui 5
wait 0.6
screenshot OUT/online_match_waiting.png
until visible joined_ok_bt 20
wait 0.6
screenshot OUT/online_match_joined.png
tap joined_ok_bt
wait 0.6
until active Canvas/local_view/timer 10
tap cell_4
tap chat_bt
wait 0.5
tap Canvas/chat_panel/emoji_buttons/emoji_heart
wait 1.2
screenshot OUT/online_match.png
until active Canvas/local_view/timer 10
tap cell_0
until active Canvas/local_view/timer 10
tap cell_8
until visible mp_win_panel 5
wait 0.6
screenshot OUT/online_match_win.png
tap game_over_menu_bt
until scene MenuScene 10
quit
