# The second player, on node b, comes once the first waits in its room: its random join finds
# the room on node a, and it is sent there to take the place.
#! cluster
#! node b
#! server-config online_remote_config.json
#! together
#! device second
start
until log Button Multi aktywny
player lives 5
online rating 1000
# The second player looks for a room once the first one waits in the room it made.
#! after cluster_match.1.qs log Online: Waiting for an opponent
tap online_bt
wait 0.6
tap mode3
until scene MultiplayerScene 15
until visible joined_ok_bt 20
wait 0.6
tap joined_ok_bt
wait 0.6
until active Canvas/local_view/timer 15
tap cell_3
until active Canvas/local_view/timer 10
tap cell_4
until log Game over: lose 10
until visible mp_lose_panel 5
online board
online record
tap game_over_menu_bt
until scene MenuScene 10
quit
