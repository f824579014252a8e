# The hand-over to the menu with its loading bar, in the classic skin.
start
frames 20
wait 1
screenshot OUT/classic_loading.png
