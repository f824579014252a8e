# The operator sends the device a message while the game is closed; the next start receives it
# and logs its receipt, and the game goes on as before: the message changes nothing.
#! server
#! push Hello from the operator
start
until log Push message received
wait 3
scene
quit
