# drawn
# The level list pages with swipes (a finger dragged across the list) and with the arrows
# beside it: from level 1 to the last page, level 304, and back.
start
wait 3.5
click 540 920          # LEVELS
wait 0.6
visible Canvas/adventure_ui/levels_area/page_1/level_1
snap list 90 430 990 1290
# A swipe to the left shows the next page.
drag 900 860 300 860 0.2
wait 0.6
visible Canvas/adventure_ui/levels_area/page_1/level_1
visible Canvas/adventure_ui/levels_area/page_2/level_17
changed list
# A short drag is no swipe.
drag 600 860 550 860 0.2
wait 0.6
visible Canvas/adventure_ui/levels_area/page_2/level_17
drag 900 860 300 860 0.2
wait 0.6
drag 900 860 300 860 0.2
wait 0.6
drag 900 860 300 860 0.2
wait 0.6
drag 900 860 300 860 0.2
wait 0.6
drag 900 860 300 860 0.2
wait 0.6
drag 900 860 300 860 0.2
wait 0.6
drag 900 860 300 860 0.2
wait 0.6
drag 900 860 300 860 0.2
wait 0.6
drag 900 860 300 860 0.2
wait 0.6
drag 900 860 300 860 0.2
wait 0.6
drag 900 860 300 860 0.2
wait 0.6
drag 900 860 300 860 0.2
wait 0.6
drag 900 860 300 860 0.2
wait 0.6
drag 900 860 300 860 0.2
wait 0.6
drag 900 860 300 860 0.2
wait 0.6
drag 900 860 300 860 0.2
wait 0.6
drag 900 860 300 860 0.2
wait 0.6
visible Canvas/adventure_ui/levels_area/page_19/level_304
# The last page has no next one.
click 1035 860
wait 0.6
visible Canvas/adventure_ui/levels_area/page_19/level_304
snap last 90 430 990 1290
# The arrow on the left goes back a page at a time, and a swipe to the right too.
click 45 860
wait 0.6
visible Canvas/adventure_ui/levels_area/page_18/level_288
changed last
click 45 860
wait 0.6
click 45 860
wait 0.6
click 45 860
wait 0.6
click 45 860
wait 0.6
click 45 860
wait 0.6
click 45 860
wait 0.6
click 45 860
wait 0.6
click 45 860
wait 0.6
click 45 860
wait 0.6
click 45 860
wait 0.6
click 45 860
wait 0.6
click 45 860
wait 0.6
click 45 860
wait 0.6
click 45 860
wait 0.6
click 45 860
wait 0.6
click 45 860
wait 0.6
visible Canvas/adventure_ui/levels_area/page_2/level_17
drag 300 860 900 860 0.2
wait 0.6
visible Canvas/adventure_ui/levels_area/page_1/level_1
click 45 860
wait 0.6
visible Canvas/adventure_ui/levels_area/page_1/level_1
