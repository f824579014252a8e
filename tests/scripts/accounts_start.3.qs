# Third start: the server goes down while the game is still on its loading screen. Start-up
# falls back to the device's copy and still reaches the menu; the quit (a minute later by the
# record's clock) can only save on the device.
clock forward 60
start
frames 2
server stop
wait 4
scene
player
quit
