# From the menu a player opens the skin list: a locked skin shakes, an unlocked one dresses the
# menu at once and plays in the next match; the back key comes back. Then the settings: their
# switches turn the sound on and off as the sound button does, and CLOSE comes back.
prefs set skin_Neon 1
load MenuScene
wait 1
click 385 1590         # SKINS
wait 1
visible skins_ui
visible menu_ui
click 860 570          # Forest, locked
frames 5
click 540 570          # Neon
frames 5
skin
prefs get skin_id
back
wait 1
visible skins_ui
visible menu_ui
click 695 1590         # SETTINGS
wait 1
click 810 740          # the music switch
wait 0.2
audio
tap music_toggle
wait 0.2
audio
click 540 1260         # CLOSE
wait 1
visible settings_ui
tap soundoption
wait 0.2
audio
tap settings_bt
wait 1
tap sounds_toggle
wait 0.2
audio
prefs get fxon
back
wait 1
visible menu_ui
tap quick_game_bt
wait 1
tap quick_3x3_bt
until scene Game
frames 2
skin
audio
