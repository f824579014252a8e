# A restart of the server in a flow that has none is refused before anything runs.
#! server-restart when-log scene=
start
scene
