# From the menu a player opens the skin list: a locked skin shakes, an unlocked one dresses the
# menu at once and plays in the next match; the back key comes back. Then the settings: their
# switches turn the sound on and off as the sound button does, and CLOSE comes back.
prefs set skin_Neon 1
load MenuScene
wait 1
tap skins_bt
wait 1
visible skins_ui
visible menu_ui
tap Canvas/skins_ui/skin_holder/2
frames 5
tap Canvas/skins_ui/skin_holder/1
frames 5
skin
prefs get skin_id
back
wait 1
visible skins_ui
visible menu_ui
tap settings_bt
wait 1
tap music_toggle
wait 0.2
audio
tap music_toggle
wait 0.2
audio
tap close_settings_bt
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
