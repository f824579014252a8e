# drawn
# With every level won the level list opens on its last page, which the player can leave.
prefs set current_level 304
start
wait 3.5
click 540 920          # LEVELS
wait 0.6
active adventure_ui
visible Canvas/adventure_ui/levels_area/page_19/level_304
visible Canvas/adventure_ui/levels_area/page_1/level_1
click 540 1780         # BACK
wait 0.6
active menu_ui
