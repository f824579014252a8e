# The level list follows a finger dragging it: the page moves with the finger and the next one
# comes in beside it. Let go after a short way it snaps back; after a good way it turns. A
# flick still turns it, and a finger that dragged does not start the level it lifts over.
prefs set current_level 40
load MenuScene
wait 1
tap levels_bt
wait 1
where Canvas/adventure_ui/levels_area/page_3
hold 700 860 500 860 0.5
where Canvas/adventure_ui/levels_area/page_3
where Canvas/adventure_ui/levels_area/page_4
visible Canvas/adventure_ui/levels_area/page_4/level_49
release
wait 1
where Canvas/adventure_ui/levels_area/page_3
visible Canvas/adventure_ui/levels_area/page_4/level_49
hold 700 860 300 860 0.6
release
wait 1
where Canvas/adventure_ui/levels_area/page_4
visible Canvas/adventure_ui/levels_area/page_3/level_33
# Back by a drag to the right, and on by a flick.
hold 300 860 700 860 0.6
release
wait 1
where Canvas/adventure_ui/levels_area/page_3
drag 600 860 250 860 0.1
wait 1
where Canvas/adventure_ui/levels_area/page_4
drag 250 860 600 860 0.1
wait 1
# A drag that lifts over a level starts nothing; a tap on it starts it.
hold 410 750 450 750 0.3
release
wait 1
scene
click 430 750
until scene Game
