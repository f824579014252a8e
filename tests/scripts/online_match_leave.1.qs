# A player leaves in the middle of a 3 x 3 match (BACK asks first): the leaver loses it, the other one wins it and has a way back to the menu. A third player, with no lives, gets the out-of-lives panel instead of a match.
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
until log Opponent left the match 20
until visible mp_opponent_left_ui 5
text left_txt
text left_rating_txt
text left_lives_txt
online record
tap opponent_left_menu_bt
until scene MenuScene 10
quit
