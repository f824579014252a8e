# The rooms service cannot be reached: the connecting screen says so instead of waiting for
# ever, and its button leads back to the menu. Then the way back from the board-size choice
# and the cancel of a wait in a room.
start
until log Button Multi aktywny
player lives 5
tap online_bt
wait 0.6
visible mp_level_ui
tap mp_back_bt
wait 0.6
visible online_bt
tap online_bt
wait 0.6
tap mode3
until scene MultiPlayerConnecting 5
until log Joined a room! 10
until scene MultiplayerScene 5
until visible mp_waiting_ui 5
wait 0.6
tap mp_cancel_bt
until scene MenuScene 5
scene
until log Button Multi aktywny
tap online_bt
wait 0.6
server stop
tap mode6
until scene MultiPlayerConnecting 5
until log Online play stopped 10
text message_txt
text cancel_bt
tap cancel_bt
until scene MenuScene 5
quit
