# Switching to another app during a match, and a rematch: the master who switches away gives the match to the other player; both play again and meet in a new room with the ratings just earned; there the other player switches away and leaves the room, which loses that match: the master wins it.
#! server
#! server-config online_remote_config.json
#! together
#! device first
start
until log Button Multi aktywny
player lives 5
online rating 1000
online seat first
tap online_bt
wait 0.6
tap mode3
until scene MultiplayerScene 10
until visible joined_ok_bt 20
wait 0.6
tap joined_ok_bt
wait 0.6
until active Canvas/local_view/timer 10
tap cell_4
until active Canvas/local_view/timer 10
pause true
pause false
until log Game over: lose 5
until visible mp_lose_panel 5
online record
tap play_again_bt
until scene MultiPlayerConnecting 5
until log Start Main Game from Rematch 10
until scene MultiplayerScene 10
until visible joined_ok_bt 20
wait 0.6
tap joined_ok_bt
until log Opponent left the match 20
until visible mp_opponent_left_ui 5
online record
wait 0.6
tap opponent_left_menu_bt
until scene MenuScene 10
quit
