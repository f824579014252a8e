# Switching to another app during a match, and a rematch: the master who switches away gives the match to the other player; both play again and meet in a new room with the ratings just earned; there the other player switches away and leaves the room, which loses that match: the master wins it.
#! server
#! server-config online_remote_config.json
#! together
#! device second
start
until log Button Multi aktywny
player lives 5
online rating 1000
# The second player looks for a room once the first one waits in the room it made.
#! after online_match_rematch.1.qs log Online: Waiting for an opponent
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
tap cell_0
until log Game over: win 15
until visible mp_win_panel 5
online record
# Again once the other one waits in the new room it made.
#! after online_match_rematch.1.qs log Online: Waiting for an opponent
tap play_again_bt
until scene MultiPlayerConnecting 5
until scene MultiplayerScene 20
until visible joined_ok_bt 20
wait 0.6
tap joined_ok_bt
until visible Canvas/guest_view/timer 10
pause true
pause false
until scene MenuScene 15
online record
quit
