# The other player of the match: the creator goes and does not come back in time.
#! server
#! server-config online_remote_config.json
#! together
#! device second
start
until log Button Multi aktywny
player lives 5
online rating 1000
#! after online_away.1.qs log Online: Waiting for an opponent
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
# The creator is killed and stays away past the grace: this player wins.
until log Opponent left the match 30
until visible Canvas/mp_opponent_left_ui/card/opponent_left_menu_bt 5
text Canvas/mp_opponent_left_ui/card/left_txt
online record
tap opponent_left_menu_bt
until scene MenuScene 10
scene
quit
