# The menu's three sound controls and the match's settings show one state: the sound button
# turns both switches off with everything, and the match then plays nothing and shows its
# switches off; a switch turned on in the match is on in the menu too.
load MenuScene
wait 1
tap soundoption
wait 0.2
audio
prefs get music
prefs get sounds
tap quick_game_bt
wait 1
tap quick_3x3_bt
until scene Game
frames 2
audio
tap info_ok_bt
wait 0.6
tap settings_bt
wait 0.6
tap music_toggle
wait 0.2
audio
prefs get bgmusic
load MenuScene
wait 1
audio
tap sounds_tg
wait 0.2
audio
