# The skin list of the match screen, with two skins unlocked.
prefs set skin_Forest 1
prefs set skin_Arcade 1
set aiMode false
load Game
frames 2
tap info_ok_bt
wait 1.4
tap change_theme_bt
wait 0.7
screenshot OUT/skin_list.png
