# The hand-over to the menu with its loading bar, in the neon skin.
prefs set skin_id 1
prefs set skin_Neon 1
start
frames 20
wait 1
screenshot OUT/neon_loading.png
