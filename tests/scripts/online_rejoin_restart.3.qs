# The creator's game started again on the same device within the grace: straight back into the
# match screen with the board and the turn as the room has them, then on to its win.
#! server
#! server-config online_remote_config.json
#! together
#! device first
#! starts-after online_rejoin_restart.1.qs
start
until scene MultiplayerScene 15
until log Taking the seat back 5
until active Canvas/local_view/timer 10
online board
text Canvas/guest_view/name
tap cell_1
until active Canvas/local_view/timer 10
tap cell_2
until log Game over: win 5
until visible mp_win_panel 5
online board
online record
tap game_over_menu_bt
until scene MenuScene 10
quit
