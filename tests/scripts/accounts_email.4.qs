#! device second
# After the sign-out the device is linked to its new guest account.
start
wait 4
player
quit
