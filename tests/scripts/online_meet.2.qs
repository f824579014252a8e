# Three players online at once through one server: the two who choose 3 x 3 meet in one room,
# the one who chooses 6 x 6 waits alone (rooms are matched on their size).
#! server
#! server-config online_remote_config.json
#! together
#! device second
start
until log Button Multi aktywny
player lives 5
# The second player looks for a room once the first one waits in the room it made.
#! after online_meet.1.qs log Online: Waiting for an opponent
tap online_bt
wait 0.6
tap mode3
until scene MultiPlayerConnecting 5
until log Online: Opponent found 20
until scene MultiplayerScene 10
# The creator leaves the room: this one is told, with the way back.
until visible mp_opponent_left_ui 15
wait 0.6
tap opponent_left_menu_bt
until scene MenuScene 5
quit
