# drawn
#! unwritable
# A data folder that cannot be written: the first menu says so over everything (drawn from the
# skin, the folder named), OK takes it away, and the game goes on without saving.
start
wait 3.5
scene
active notice_ui
text notice_line_1
pixel 120 700          # the card, beside its lines
snap notice 60 640 1020 1280
tap quick_game_bt      # under the notice: not pressed
click 540 1160         # OK
wait 0.2
active notice_ui
changed notice
pixel 120 700          # the menu again
click 540 560          # QUICK GAME, pressable again
wait 0.6
active QuickGameUi
