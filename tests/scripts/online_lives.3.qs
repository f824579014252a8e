# The next start: this device kept a countdown from before (its player had no lives on it), but
# the server holds the account at five lives, never having taken one, and the server's figure
# stands over the device's: no countdown, straight to matchmaking.
start
until log Button Multi aktywny
tap online_bt
wait 0.6
tap mode3
wait 4
visible lives_panel
record
quit
