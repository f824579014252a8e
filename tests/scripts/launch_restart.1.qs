# Three start-ups in a row on one data folder: each counts a session and one more start-up in
# the record, which the orderly quit saves.
start
wait 4
scene
player
quit
