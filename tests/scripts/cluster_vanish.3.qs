# The first player starts again through node b: its record is the server's count of the match.
#! cluster
#! node b
#! server-config online_remote_config.json
#! device first
start
until log Save Exist 20
online record
quit
