# Music follows the skin: after a skin change it fades over to the new skin's music, and with
# music switched off a skin change keeps the silence.
prefs set skin_Neon 1
set aiMode false
load Game
frames 1
tap info_ok_bt
wait 2
audio
tap change_theme_bt
frames 1
tap Canvas/skins_ui/skin_holder/#1
wait 2
audio
prefs set music 1
load Game
frames 1
audio
tap change_theme_bt
frames 1
tap Canvas/skins_ui/skin_holder/#0
wait 2
skin
audio
