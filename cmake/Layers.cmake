# The layers of the project's libraries, written once, and the check that keeps them one-way.
#
# Layers are declared from the bottom up; each names the layers it sits ON. A library may link
# and include headers of libraries of those layers and of everything below them, never of its
# own layer (two libraries of one layer know nothing of each other) nor of one above. Since a
# layer can only sit on layers declared before it, no two libraries can depend on each other.
#
# quorvel_check_layers() (cmake/LayerCheck.cmake) runs at the end of configuring: it reads every
# library's links and the #include lines of its files, and stops the configure with a list of
# the edges that go the wrong way. A library that no layer lists stops it too, so a new library
# gets its place here when it is added. scripts/layer-graph.sh draws the same libraries from
# the build.

include(${CMAKE_CURRENT_LIST_DIR}/LayerCheck.cmake)

# The order. Platform first (engine, service interfaces, protocol), then the backends and the
# server beside one another, then the game code, then what wires them all together.
quorvel_layer(engine quorvel_engine)
quorvel_layer(service_interfaces quorvel_services ON engine)
quorvel_layer(protocol quorvel_protocol ON service_interfaces)
quorvel_layer(headless quorvel_headless ON service_interfaces)
quorvel_layer(locale quorvel_locale ON service_interfaces)
quorvel_layer(window quorvel_sdl ON headless)
quorvel_layer(clients quorvel_net quorvel_net_rooms ON protocol)
quorvel_layer(desktop quorvel_desktop ON service_interfaces)
quorvel_layer(server quorvel_server_core quorvel_rooms_server ON protocol)
# What several nodes share through Redis; it sits on the server so it can back the relay's
# interfaces.
quorvel_layer(cluster quorvel_cluster ON server)
quorvel_layer(game_services quorvel_ads quorvel_game_services ON service_interfaces)
quorvel_layer(match quorvel_match ON game_services)
quorvel_layer(ui quorvel_ui ON match)
quorvel_layer(nine_board quorvel_nine_board ON ui)
quorvel_layer(scenes quorvel_scenes ON ui)
quorvel_layer(player quorvel_player ON match)
quorvel_layer(signin quorvel_signin ON ui player)
quorvel_layer(menu quorvel_menu ON signin)
quorvel_layer(startup quorvel_startup ON ui player)
quorvel_layer(online quorvel_online ON ui player protocol)
quorvel_layer(built_in_server quorvel_built_in_server ON clients server)
quorvel_layer(app quorvel_app ON menu startup nine_board scenes online headless desktop built_in_server
                                 locale)
quorvel_layer(test_support quorvel_test_server quorvel_rooms_testing ON server)
