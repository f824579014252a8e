# The other side of online_match.1.qs: the emoji chat as it arrives, and the lost match. This
# player has a picture of their own (any PNG will do), which the other badge shows.
start
until log Button Multi aktywny
wait 1
tap player_icon_bt
wait 0.6
type picture_path OUT/neon_nine_boards.png
tap picture_set_bt
wait 0.5
back
wait 0.6
player lives 5
online rating 1000
idle 3
tap online_bt
wait 0.6
tap mode3
until scene MultiplayerScene 15
until visible joined_ok_bt 20
wait 0.6
tap joined_ok_bt
wait 0.6
until active Canvas/local_view/timer 15
until visible Canvas/guest_view/emoji_heart 5
tap chat_bt
wait 0.5
screenshot OUT/online_match_chat.png
tap Canvas/chat_panel/emoji_buttons/emoji_smile
tap cell_2
until active Canvas/local_view/timer 10
tap cell_6
until visible mp_lose_panel 10
wait 0.6
screenshot OUT/online_match_lose.png
tap game_over_menu_bt
until scene MenuScene 10
quit
