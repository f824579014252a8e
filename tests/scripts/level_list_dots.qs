# A tap on a page dot turns the level list to that page.
load MenuScene
wait 1
tap levels_bt
wait 1
tap Canvas/adventure_ui/indicator_holder/#4
wait 1
visible Canvas/adventure_ui/levels_area/page_5/level_65
visible Canvas/adventure_ui/levels_area/page_1/level_1
tap Canvas/adventure_ui/indicator_holder/#0
wait 1
visible Canvas/adventure_ui/levels_area/page_1/level_1
