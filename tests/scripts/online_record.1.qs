# A new player's online record: start-up signs in, and the account's record is read once the
# player record is settled; with none in the cloud, the player starts online at 1000 and 5 lives.
start
wait 4
scene
record
quit
