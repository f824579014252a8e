# A whole 3 x 3 match won by the room's creator (the circle, moving first) with a row; an emoji in between.
#! server
#! server-config online_remote_config.json
#! together
#! device second
start
until log Button Multi aktywny
player lives 5
online rating 1000
# The second player looks for a room once the first one waits in the room it made.
#! after online_match_win.1.qs log Online: Waiting for an opponent
tap online_bt
wait 0.6
tap mode3
until scene MultiplayerScene 15
until visible joined_ok_bt 20
wait 0.6
text join_info
tap joined_ok_bt
wait 0.6
until active Canvas/local_view/timer 15
until visible Canvas/guest_view/emoji_smile 5
tap cell_3
until active Canvas/local_view/timer 10
tap cell_4
until log Game over: lose 10
until visible mp_lose_panel 5
online board
online record
text Canvas/mp_game_over_ui/mp_lose_panel/reason_txt
text Canvas/mp_game_over_ui/mp_lose_panel/win_info
text Canvas/mp_game_over_ui/mp_lose_panel/lives_txt
tap game_over_menu_bt
until scene MenuScene 10
quit
