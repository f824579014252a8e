# The links panel: each link reports its event and opens its page (headless, the address is
# only logged); the rating link also stops the rating popup for good. Its BACK returns.
start
wait 3.5
tap more_bt
wait 0.6
tap more_games_bt
tap feedback_bt
tap promoted_app_bt
tap rate_app_bt
prefs get rate_uishowing
back
wait 0.6
active more_ui
active menu_ui
