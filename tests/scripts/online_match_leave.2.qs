# A player leaves in the middle of a 3 x 3 match: the other one's match stops with no result and a way back to the menu. A third player, with no lives, gets the out-of-lives panel instead of a match.
#! server
#! server-config online_remote_config.json
#! together
#! device second
start
until log Button Multi aktywny
player lives 5
online rating 1000
# The second player comes a little later, into the room the first one made.
idle 5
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
tap mp_back_bt
until scene MenuScene 10
online record
quit
