# The first menu after launch plays the stored skin's music; the menu's sound button silences
# the music and the effects (and both switches with them), and brings them back.
prefs set skin_id 1
load MenuScene
wait 1
skin
audio
tap soundoption
wait 0.2
prefs get bgmusic
prefs get fxon
audio
tap soundoption
wait 0.2
audio
load Game
frames 2
audio
