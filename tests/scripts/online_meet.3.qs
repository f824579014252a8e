# Three players online at once through one server: the two who choose 3 x 3 meet in one room,
# the one who chooses 6 x 6 waits alone (rooms are matched on their size).
#! server
#! server-config online_remote_config.json
#! together
#! device third
start
until log Button Multi aktywny
player lives 5

tap online_bt
wait 0.6
tap mode6
until scene MultiPlayerConnecting 5
until log Joined a room! 15
until log Online: Opponent found 12
visible mp_waiting_ui
tap mp_cancel_bt
until scene MenuScene 5
quit
