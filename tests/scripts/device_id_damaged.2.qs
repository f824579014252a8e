#! write device_id not an id
# The device id file is damaged: the device gets a new id, but its sign-in is still good, so
# the new id is linked to the same e-mail account instead of a new guest account.
start
wait 4
player
quit
