# A player leaves in the middle of a 3 x 3 match (BACK asks first): the leaver loses it, the other one wins it and has a way back to the menu. A third player, with no lives, gets the out-of-lives panel instead of a match.
#! server
#! server-config online_remote_config.json
#! device third
start
until log Button Multi aktywny
player lives 0
tap online_bt
wait 0.6
tap mode3
until scene MultiplayerScene 10
until visible lives_panel 5
visible mp_waiting_ui
wait 0.6
tap lives_back_bt
until scene MenuScene 5
quit
