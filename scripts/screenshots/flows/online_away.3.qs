# drawn
# The creator's game started again once the other player had won: the room no longer holds the
# seat, and the menu says so with what the match cost (the server's record, read back).
#! server
#! server-config online_remote_config.json
#! together
#! device first
#! starts-after online_away.1.qs
#! after online_away.2.qs log scene=MenuScene
start
until log Online: the seat is gone 20
until log Away from the match 10
wait 0.5
screenshot OUT/online_away_notice.png
scene
text Canvas/notices/notice_ui/notice_card/notice_line_2
online record
quit
