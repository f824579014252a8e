# The next start reads the record back instead of starting the player over.
start
wait 4
scene
record
quit
