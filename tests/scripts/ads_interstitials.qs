#! server
#! server-ads ads_inventory.json
# Interstitials of the house network on each placement: the menu's start (one-time), the menu
# buttons, a back button, play again (timed: once per 120 s cooldown) and the return from the
# background. Each covers the screen and its close button comes after a short delay. At the
# end the server's records hold exactly what was shown.
set board_size 3
set win_line_size 3
prefs set rate_uishowing 1
start
ad wait
visible ad_full
visible ad_close_bt
tap quick_game_bt
wait 2
visible ad_close_bt
tap ad_close_bt
visible ad_full
# The banner sits at the bottom of the menu.
ad banner
visible ad_banner
# QuickGame is timed: it shows at once and starts the cooldown.
tap quick_game_bt
ad wait
ad close
# Back is untimed: it shows inside the cooldown.
tap quick_back_bt
ad wait
ad close
tap two_players_bt
ad wait
ad close
tap local_back_bt
ad wait
ad close
tap levels_bt
ad wait
ad close
tap levels_back_bt
wait 1
visible ad_full
# Play again inside the cooldown shows nothing; after it, the next one shows.
tap two_players_bt
ad wait
ad close
tap local_3x3_bt
wait 1
scene
ad banner
tap info_ok_bt
wait 0.5
tap 0:0
tap 0:1
tap 1:0
tap 1:1
tap 2:0
wait 1.5
tap play_again_bt
wait 1
visible ad_full
wait 121
tap 0:0
tap 0:1
tap 1:0
tap 1:1
tap 2:0
wait 1.5
tap play_again_bt
ad wait
ad close
# The return from the background; the player follows this one.
focus false
ad wait
tap ad_action_bt
ad close
focus true
# Splash is one-time: the next menu start finds nothing loaded and starts a load, the one
# after that shows it again.
load MenuScene
wait 1
visible ad_full
ad banner
load MenuScene
ad wait
ad close
ad records
