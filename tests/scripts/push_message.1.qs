# The push channel and the social service at start-up. First start: the game is issued an
# instance token (kept on the device, never logged) and reports the app's activation.
#! server
start
until log Push messaging: the server issued an instance token
wait 3
scene
quit
