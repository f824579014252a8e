# The loser's phone starts again through node b and reads its record; then what the shared
# database holds of both accounts: the Elo result counted once, and the life the loss cost,
# with its time.
#! cluster
#! node b
#! device second
#! server-records
start
until log Save Exist 20
record
quit
