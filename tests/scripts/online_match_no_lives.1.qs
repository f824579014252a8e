# A player's first start signs in and stores a new online record on the server (five lives).
#! server
#! server-config online_remote_config.json
start
until log Online record stored 20
record
quit
