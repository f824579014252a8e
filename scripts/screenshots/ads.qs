#! ads tests/scripts/ads_inventory.json
# The house advertisements: the interstitial at the menu's start, the banner at the bottom of
# the menu, and a rewarded video playing for a skin trial.
prefs set rate_uishowing 1
start
ad wait
wait 2.2
screenshot OUT/ad_interstitial.png
ad close
wait 3.5
screenshot OUT/ad_banner_menu.png
load Game
frames 1
tap info_ok_bt
wait 0.6
tap change_theme_bt
frames 2
tap Canvas/skins_ui/skin_holder/#1/try_bt
ad wait
wait 1.4
screenshot OUT/ad_rewarded_video.png
ad watch
