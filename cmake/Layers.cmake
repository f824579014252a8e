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

# The outside libraries, known by their headers. A layer lists those it uses (USES); an
# angle-bracket #include of one that its layer does not list, or of a header that is neither
# the standard library's, the system's nor of a library here, stops the configure.
quorvel_outside_library(json "nlohmann/.*")
quorvel_outside_library(fmt "fmt/.*")
quorvel_outside_library(boost "boost/.*")
quorvel_outside_library(sdl "SDL[A-Za-z_]*\\.h")
quorvel_outside_library(png "png\\.h|pngconf\\.h")
quorvel_outside_library(openssl "openssl/.*")
quorvel_outside_library(sodium "sodium\\.h|sodium/.*")
quorvel_outside_library(sqlite "sqlite3\\.h")
quorvel_outside_library(libpq "libpq-fe\\.h")
quorvel_outside_library(hiredis "hiredis/.*")
quorvel_outside_library(systemd "systemd/.*")
quorvel_outside_library(cli11 "CLI/.*")
quorvel_outside_library(gtest "gtest/.*|gmock/.*")
quorvel_outside_library(benchmark "benchmark/.*")
# The C++ standard library (<vector>, <cstdio>) and the POSIX interface of the system.
quorvel_system_headers("[a-z_]+|(sys|arpa|netinet)/[a-z_]+\\.h|(unistd|fcntl|spawn|pthread|sched|pwd|grp|dirent|poll|signal|errno|time)\\.h")

# The order. Platform first (engine, service interfaces, protocol), then the backends and the
# server beside one another, then the game code, then what wires them all together.
# Boost.Asio and Beast, compiled once for the clients and the server.
quorvel_layer(asio quorvel_asio USES boost)
quorvel_layer(engine quorvel_engine USES json openssl png)
quorvel_layer(service_interfaces quorvel_services ON engine USES json)
quorvel_layer(protocol quorvel_protocol ON service_interfaces USES fmt json sodium)
quorvel_layer(headless quorvel_headless ON service_interfaces USES fmt)
quorvel_layer(locale quorvel_locale ON service_interfaces USES json)
quorvel_layer(window quorvel_sdl ON headless USES png sdl)
quorvel_layer(clients quorvel_net quorvel_net_rooms ON protocol asio USES boost fmt json)
quorvel_layer(desktop quorvel_desktop ON service_interfaces USES systemd)
quorvel_layer(server quorvel_server_core quorvel_rooms_server ON protocol asio USES boost fmt json
                     libpq sodium sqlite)
# What several nodes share through Redis; it sits on the server so it can back the relay's
# interfaces.
quorvel_layer(cluster quorvel_cluster ON server USES fmt hiredis)
quorvel_layer(game_services quorvel_ads quorvel_game_services ON service_interfaces USES json)
quorvel_layer(match quorvel_match ON game_services)
quorvel_layer(ui quorvel_ui ON match USES fmt json)
quorvel_layer(nine_board quorvel_nine_board ON ui)
quorvel_layer(scenes quorvel_scenes ON ui)
quorvel_layer(player quorvel_player ON match USES fmt json openssl)
quorvel_layer(signin quorvel_signin ON ui player USES fmt)
quorvel_layer(menu quorvel_menu ON signin USES fmt)
quorvel_layer(startup quorvel_startup ON ui player USES fmt)
quorvel_layer(online quorvel_online ON ui player protocol USES fmt json)
quorvel_layer(built_in_server quorvel_built_in_server ON clients server)
quorvel_layer(app quorvel_app ON menu startup nine_board scenes online headless desktop
                  built_in_server locale USES fmt json)
# What the tests share: servers on loopback, a throw-away Redis, the plain opponent the
# computer opponent is measured against.
quorvel_layer(test_support quorvel_test_server quorvel_rooms_testing quorvel_redis_testing
                           quorvel_server_process
                           quorvel_plain_opponent ON cluster match USES boost json libpq)
# What the benchmarks share: the relay's load generator and the database load.
quorvel_layer(bench_support quorvel_rooms_load quorvel_database_load ON test_support USES boost
                            json sqlite libpq)
