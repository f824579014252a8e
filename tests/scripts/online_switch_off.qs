# A server whose remote values do not switch online play on: once the menu has applied them,
# its ONLINE button has no dot and does not react, so no connection starts.
#! server
start
until log Multiplayer Status
active online_effects
tap online_bt
wait 0.6
visible mp_level_ui
quit
