#! server
#! server-ads ads_inventory.json
#! server-config ads_no_banner.json
# The remote placement table switches the banner off: the menu asks for none, and the server
# has no banner request from this device; the interstitials still show.
start
ad wait
ad close
wait 3.5
scene
ad banner
visible ad_banner
ad records
