# Second start: the device link leads to the account, whose cloud copy is read back; both
# copies were saved at the same moment (the quit), so the cloud's is kept.
start
wait 4
scene
player
quit
