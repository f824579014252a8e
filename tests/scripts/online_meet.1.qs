# Three players online at once through one server: the two who choose 3 x 3 meet in one room,
# the one who chooses 6 x 6 waits alone (rooms are matched on their size).
#! server
#! server-config online_remote_config.json
#! together
#! device first
start
until log Button Multi aktywny
player lives 5

tap online_bt
wait 0.6
tap mode3
until scene MultiPlayerConnecting 5
until log Joined a room! 15
until log Online: Opponent found 20
until scene MultiplayerScene 10
until visible joined_ok_bt 15
wait 0.6
tap joined_leave_bt
until scene MenuScene 5
quit
