# The loser's phone starts again and reads its record; then what the server holds of both
# accounts: the Elo result counted once, and the life the loss cost, with its time.
#! server
#! device second
#! server-records
start
until log Save Exist
record
quit
