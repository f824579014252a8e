# The other side of online_host_gone.1.qs: the opponent's badge while the room keeps its seat,
# and the win once the grace has run out.
start
until log Button Multi aktywny
player lives 5
online rating 1000
idle 3
tap online_bt
wait 0.6
tap mode3
until scene MultiplayerScene 15
until visible joined_ok_bt 20
wait 0.6
tap joined_ok_bt
wait 0.6
until active Canvas/local_view/timer 15
tap chat_bt
wait 0.5
tap Canvas/chat_panel/emoji_buttons/emoji_smile
until log Opponent away 10
idle 2.5
screenshot OUT/online_opponent_reconnecting.png
tap cell_0
until visible mp_opponent_left_ui 15
wait 0.6
screenshot OUT/online_opponent_disconnected.png
tap opponent_left_menu_bt
until scene MenuScene 10
quit
