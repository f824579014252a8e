# Waiting on what the game does rather than for a fixed time: each kind of condition met, and
# a condition that never holds failing with its line after its limit.
start
until scene MenuScene
scene
until log Multiplayer Status
until visible quick_game_bt 5
tap quick_game_bt
until active QuickGameUi 5
until hidden menu_ui 5
# Only what was printed since the previous wait counts: the status line came before it.
until log Multiplayer Status 0.5
until scene NoSuchScene 0.3
scene
until bogus thing
quit
