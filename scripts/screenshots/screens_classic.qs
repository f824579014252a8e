# Every screen of the game in the classic skin: the menu and its panels, the match screen with its
# skin list, settings and end card, and the nine boards.
prefs set skin_id 0
prefs set current_level 6
prefs set skin_Forest 1
load MenuScene
wait 1.5
screenshot OUT/classic_menu.png
tap quick_game_bt
wait 1
screenshot OUT/classic_quick_game.png
tap quick_back_bt
wait 1
tap two_players_bt
wait 1
screenshot OUT/classic_two_players.png
tap local_back_bt
wait 1
tap levels_bt
wait 1
screenshot OUT/classic_levels.png
# In the middle of a drag: the page follows the finger, the next one comes in beside it.
hold 760 860 460 860 0.4
screenshot OUT/classic_levels_drag.png
release
wait 1
tap levels_back_bt
wait 1
tap custom_game_bt
wait 1
screenshot OUT/classic_custom_game.png
tap custom_back_bt
wait 1
tap skins_bt
wait 1
screenshot OUT/classic_menu_skins.png
tap close_skins_bt
wait 1
tap settings_bt
wait 1
screenshot OUT/classic_menu_settings.png
tap close_settings_bt
wait 1
set aiMode false
set board_size 3
set win_line_size 3
load Game
frames 2
wait 1.5
screenshot OUT/classic_rules.png
tap info_ok_bt
wait 1.4
tap change_theme_bt
wait 0.7
screenshot OUT/classic_skin_list.png
tap close_skins_bt
wait 0.7
tap settings_bt
wait 0.7
screenshot OUT/classic_settings.png
tap close_settings_bt
wait 0.7
tap 0:0
tap 1:0
tap 0:1
tap 1:1
tap 2:2
tap 1:2
wait 2.5
screenshot OUT/classic_two_person_win.png
prefs set special_progress 2
load special
frames 2
tap rules_ok_bt
wait 1
tap game_board/4/#4
wait 2
tap game_board/0/#0
wait 2
screenshot OUT/classic_nine_boards.png
