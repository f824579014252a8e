# The second player starts again, now through node a: the record its match wrote through node
# b is read back from the shared database, not from this device's copy.
#! cluster
#! node a
#! server-config online_remote_config.json
#! device second
start
until log Save Exist 20
online record
quit
