# The rules panel shows when the win length differs from the previous match's.
set aiMode false
load Game
frames 1
visible info_ui
load Game
frames 1
visible info_ui
set board_size 6
set win_line_size 5
load Game
frames 1
visible info_ui
load Game
frames 1
visible info_ui
