# A whole 3 x 3 match won by the room's creator (the circle, moving first) with a row; an emoji in between.
#! server
#! server-config online_remote_config.json
#! together
#! device first
start
until log Button Multi aktywny
player lives 5
online rating 1000
online seat first
tap online_bt
wait 0.6
tap mode3
until scene MultiplayerScene 10
until visible joined_ok_bt 20
wait 0.6
tap joined_ok_bt
wait 0.6
until active Canvas/local_view/timer 10
tap cell_0
# The chat opens once the game has started; the back key and its close button shut it (the
# match goes on); after an emoji it stays shut for a while.
tap chat_bt
wait 0.5
visible Canvas/chat_panel
back
wait 0.5
visible Canvas/chat_panel
scene
tap chat_bt
wait 0.5
tap Canvas/chat_panel/chat_close_bt
wait 0.5
visible Canvas/chat_panel
tap chat_bt
wait 0.5
tap Canvas/chat_panel/emoji_buttons/emoji_smile
until visible Canvas/local_view/emoji_smile 2
tap chat_bt
until active Canvas/local_view/timer 10
tap cell_1
until active Canvas/local_view/timer 10
tap cell_2
until log Game over: win 5
until visible mp_win_panel 5
online board
online record
text Canvas/mp_game_over_ui/mp_win_panel/reason_txt
text Canvas/mp_game_over_ui/mp_win_panel/win_info
text Canvas/mp_game_over_ui/mp_win_panel/lives_txt
tap game_over_menu_bt
until scene MenuScene 10
# The ranking holds both accounts' ratings as the server counted them, the loser's lower.
tap online_bt
until visible mp_ranking_bt 10
wait 0.6
tap mp_ranking_bt
until visible Canvas/mp_leaderboard_ui/mp_leaderboard_rows/#1 10
text Canvas/mp_leaderboard_ui/mp_leaderboard_rows/#0/PlayerScoreTxt
active Canvas/mp_leaderboard_ui/mp_leaderboard_rows/#0/PlayerPanel
text Canvas/mp_leaderboard_ui/mp_leaderboard_rows/#1/PlayerScoreTxt
active Canvas/mp_leaderboard_ui/mp_leaderboard_rows/#1/PlayerPanel
quit
