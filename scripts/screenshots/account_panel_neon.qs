# The account panel of a guest in the neon skin: the hints in the empty fields, no SIGN OUT.
prefs set skin_id 1
prefs set skin_Neon 1
start
wait 4
tap account_bt
wait 0.6
screenshot OUT/neon_account_panel.png
