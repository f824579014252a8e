# The menu, the links panel and the share notice in Polish.
language pl
start
wait 3.5
screenshot OUT/menu_polish.png
tap more_bt
wait 0.6
screenshot OUT/more_polish.png
back
wait 0.6
tap quick_game_bt
wait 0.6
screenshot OUT/quick_game_polish.png
back
wait 0.6
tap share_bt
wait 0.6
screenshot OUT/share_polish.png
