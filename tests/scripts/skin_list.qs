# The skin list: one item per skin in list order, the selected one framed, locked ones locked,
# and the extra item last. Choosing an unlocked skin restyles the match and keeps its marks.
prefs set skin_Forest 1
set aiMode false
set board_size 3
set win_line_size 3
load Game
frames 1
tap info_ok_bt
wait 0.6
tap 0:0
tap 1:1
tap change_theme_bt
frames 2
text Canvas/skins_ui/skin_holder/#0/name
text Canvas/skins_ui/skin_holder/#7/name
text Canvas/skins_ui/skin_holder/#8
active Canvas/skins_ui/skin_holder/#0/selected_frame
active Canvas/skins_ui/skin_holder/#1/lock
active Canvas/skins_ui/skin_holder/#2/lock
active Canvas/skins_ui/skin_holder/#2/ready_frame
# A locked skin's item shakes and starts nothing; an unlocked one selects its skin.
tap Canvas/skins_ui/skin_holder/#1
tap Canvas/skins_ui/skin_holder/#2
frames 2
skin
prefs get skin_id
active skins_ui
board
tap 2:2
board
