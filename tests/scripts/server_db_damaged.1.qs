# A player starts against the built-in server and its record is published.
start
wait 4
player
quit
