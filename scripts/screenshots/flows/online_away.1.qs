# The room's creator (the circle, moving first) is killed in the middle of a 3 x 3 match, on its
# own turn, and started again (online_away.3) within the grace: it goes straight back
# into the match with the board and the turn as the room has them, and wins it with a row.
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
tap cell_0
# The other player's mark: then the game is killed, its turn to move.
until active Canvas/local_view/timer 10
online board
kill
