# drawn
# The match screen's panels by clicks: settings (a switch turns the music off, CLOSE), the skin
# list (the back key), and the back arrow to the menu.
set aiMode false
start
wait 3.5
load Game
frames 1
click 540 1190         # the rules panel's OK
wait 0.6
snap screen 0 0 1080 1920
click 275 110          # settings
wait 0.6
active settings_ui
changed screen
audio
snap switch 740 670 880 810
click 810 740          # the music switch
wait 0.6
prefs get music
# It stays off, also once the music's fade-over from the menu has run out.
wait 2
audio
changed switch
click 540 1260         # CLOSE
wait 0.6
active settings_ui
click 720 110          # the skin list
wait 0.6
active skins_ui
back                   # Escape in the window
wait 0.6
active skins_ui
# The back arrow of the match leaves for the menu.
click 110 110
wait 2
scene
