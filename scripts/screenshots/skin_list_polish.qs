# The skin list in Polish: the longer texts (ZABLOKOWANE, WYPRÓBUJ, the descriptions) fit.
language pl
prefs set skin_Neon 1
load Game
frames 1
tap info_ok_bt
wait 0.6
tap change_theme_bt
wait 1
screenshot OUT/skin_list_polish.png
