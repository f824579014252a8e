# A server whose remote values switch online play off: once the menu has applied them, its
# ONLINE button has no dot, and a press says why instead of connecting.
#! server
#! server-config online_switch_off.json
start
until log Multiplayer Status
active online_effects
visible online_off_txt
tap online_bt
frames 20
visible online_off_txt
text online_off_txt
wait 0.6
visible mp_level_ui
wait 3
visible online_off_txt
quit
