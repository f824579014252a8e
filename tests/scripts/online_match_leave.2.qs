# A player leaves in the middle of a 3 x 3 match (BACK asks first): the leaver loses it, the other one wins it and has a way back to the menu. A third player, with no lives, gets the out-of-lives panel instead of a match.
#! server
#! server-config online_remote_config.json
#! together
#! device second
start
until log Button Multi aktywny
player lives 5
online rating 1000
# The second player looks for a room once the first one waits in the room it made.
#! after online_match_leave.1.qs log Online: Waiting for an opponent
tap online_bt
wait 0.6
tap mode3
until scene MultiplayerScene 15
until visible joined_ok_bt 20
wait 0.6
text join_info
tap joined_ok_bt
wait 0.6
until active Canvas/local_view/timer 15
# BACK asks first: STAY goes on with the match, LEAVE loses it.
tap mp_back_bt
until visible mp_leave_confirm_ui 5
tap leave_stay_bt
wait 0.6
visible mp_leave_confirm_ui
tap mp_back_bt
until visible mp_leave_confirm_ui 5
text leave_txt
tap leave_confirm_bt
until scene MenuScene 10
until visible notice_ui 5
text notice_line_1
text notice_line_2
text notice_line_3
online record
tap notice_ok_bt
quit
