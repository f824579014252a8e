# A server started without remote values ships the game's defaults and serves them all:
# online play is on and every value is applied, none falls back.
#! server
start
until log Multiplayer Status
active online_effects
quit
