# drawn
#! server
# The player chooses a picture from a PNG file: a path with no file is refused with a reason,
# a real PNG (a screenshot of the menu itself) becomes the portrait in the top bar.
start
until log ICON READY
wait 1
snap portrait 20 46 128 154
screenshot gameservices_picture_source.png
tap player_icon_bt
wait 0.6
visible picture_ui
type picture_path no-such-picture.png
tap picture_set_bt
wait 0.5
text picture_feedback
type picture_path \b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\bgameservices_picture_source.png
tap picture_set_bt
wait 0.5
text picture_feedback
back
wait 1
changed portrait
quit
