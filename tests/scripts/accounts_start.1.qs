# Start-up online against the built-in server, over several starts of one device. First: a new
# device signs in anonymously without asking, links itself to the account and publishes its
# new record.
start
wait 4
scene
player
quit
