# Fourth start, the server back: the device's copy is newer than the cloud's, so it wins and is
# written to the cloud.
start
wait 4
player
quit
