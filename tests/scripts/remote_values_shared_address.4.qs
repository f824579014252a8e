# Six new players behind one address (a household, a school) start one after another on one
# server, which lets an address fetch its remote values only five times an hour: each fetch
# goes once the player's sign-in has answered, with its token, so each counts against its own
# account and every player starts with online play on.
#! server
#! device player4
start
until log Multiplayer Status
active online_effects
quit
