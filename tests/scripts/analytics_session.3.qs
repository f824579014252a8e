# Third start: the server is back (restarted on its port, with its database) and the game
# sends what waited on the device. Then the backend's events are listed after the game's lines.
#! server
#! server-events
start
until log Analytics: the events kept for the server are stored
scene
quit
