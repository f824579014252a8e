# Precompiled headers: the heavy outside headers (the most used parts of the standard library,
# nlohmann json, fmt, Boost.Asio and Beast, GoogleTest) are parsed once per kind of target
# instead of once per translation unit.
#
# At the end of configuring, quorvel_use_precompiled_headers() gives every target of the
# source tree the header set its links call for (Asio and Beast where it links quorvel_asio,
# GoogleTest where it links it), precompiled once by a carrier target for all targets whose
# links pass on the same definitions and options (a precompiled header is only valid for
# those). A new library, test or source file needs nothing here; a target that must not take a
# precompiled header sets the property QUORVEL_NO_PCH.
#
# QUORVEL_PCH=OFF builds without them, which also shows an #include a file forgot.

include(${CMAKE_CURRENT_LIST_DIR}/SourceTargets.cmake)

option(QUORVEL_PCH "Precompile the heavy outside headers" ON)

set(quorvel_pch_plain
    <algorithm> <array> <chrono> <cstddef> <cstdint> <functional> <map> <memory> <mutex> <optional>
    <set> <string> <string_view> <unordered_map> <utility> <variant> <vector>
    <nlohmann/json.hpp> <fmt/format.h>)
set(quorvel_pch_asio
    <boost/asio/io_context.hpp> <boost/asio/ip/tcp.hpp> <boost/asio/post.hpp> <boost/asio/strand.hpp>
    <boost/asio/steady_timer.hpp> <boost/asio/executor_work_guard.hpp> <boost/asio/read.hpp>
    <boost/asio/write.hpp> <boost/asio/connect.hpp> <boost/beast/core.hpp> <boost/beast/http.hpp>
    <boost/beast/websocket.hpp>)
set(quorvel_pch_test <gtest/gtest.h> <gmock/gmock.h>)

# The carrier of `headers` for targets compiled with the definitions and options `flags`
# (what the libraries they link pass on); made on first use.
function(quorvel_pch_carrier headers flags out)
    string(SHA1 key "${headers}|${flags}")
    string(SUBSTRING ${key} 0 12 key)
    set(name quorvel_pch_${key})
    if(NOT TARGET ${name})
        set(empty ${CMAKE_BINARY_DIR}/quorvel_pch_carrier.cpp)
        if(NOT EXISTS ${empty})
            file(WRITE ${empty} "// The carrier of a precompiled header compiles nothing else.\n")
        endif()
        # Build tooling, not a library of any layer (the layer check passes it by).
        add_library(${name} OBJECT EXCLUDE_FROM_ALL ${empty})
        set_target_properties(${name} PROPERTIES QUORVEL_BUILD_TOOLING ON)
        foreach(flag ${flags})
            if(flag MATCHES "^D:(.*)$")
                target_compile_definitions(${name} PRIVATE "${CMAKE_MATCH_1}")
            elseif(flag MATCHES "^O:(.*)$")
                target_compile_options(${name} PRIVATE "${CMAKE_MATCH_1}")
            endif()
        endforeach()
        target_precompile_headers(${name} PRIVATE ${headers})
    endif()
    set(${out} ${name} PARENT_SCOPE)
endfunction()

# Every target `target` links, directly or through the libraries it links; `unknown`: the
# names of targets that cannot be seen from here.
function(quorvel_link_closure target out unknown)
    set(missing "")
    set(seen "")
    set(queue ${target})
    while(queue)
        list(POP_FRONT queue current)
        if(current IN_LIST seen OR NOT TARGET ${current})
            continue()
        endif()
        list(APPEND seen ${current})
        get_target_property(type ${current} TYPE)
        set(links "")
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(direct ${current} LINK_LIBRARIES)
            if(direct)
                list(APPEND links ${direct})
            endif()
        endif()
        get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
        if(interface)
            list(APPEND links ${interface})
        endif()
        foreach(link ${links})
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
            if(TARGET ${link})
                get_target_property(aliased ${link} ALIASED_TARGET)
                if(aliased)
                    set(link ${aliased})
                endif()
                list(APPEND queue ${link})
            elseif(link MATCHES "::")
                list(APPEND missing ${link})
            endif()
        endforeach()
    endwhile()
    list(REMOVE_DUPLICATES missing)
    set(${out} ${seen} PARENT_SCOPE)
    set(${unknown} ${missing} PARENT_SCOPE)
endfunction()

function(quorvel_use_precompiled_headers)
    if(NOT QUORVEL_PCH)
        return()
    endif()
    quorvel_source_targets(${PROJECT_SOURCE_DIR} "(STATIC|SHARED|MODULE|OBJECT)_LIBRARY|EXECUTABLE" targets)
    foreach(target ${targets})
        get_target_property(no_pch ${target} QUORVEL_NO_PCH)
        if(no_pch)
            continue()
        endif()
        quorvel_link_closure(${target} closure unknown)
        if(unknown)
            message(WARNING "${target} takes no precompiled header: ${unknown} is no target seen "
                            "from the top folder (find it with CMAKE_FIND_PACKAGE_TARGETS_GLOBAL, "
                            "or pkg_check_modules(... GLOBAL))")
            continue()
        endif()
        # The definitions and options the target's links pass on: a precompiled header is
        # only valid for files compiled with the same ones.
        set(flags "")
        foreach(link ${closure})
            if(link STREQUAL target)
                continue()
            endif()
            get_target_property(definitions ${link} INTERFACE_COMPILE_DEFINITIONS)
            foreach(definition ${definitions})
                if(definition)
                    list(APPEND flags "D:${definition}")
                endif()
            endforeach()
            get_target_property(options ${link} INTERFACE_COMPILE_OPTIONS)
            foreach(option ${options})
                if(option)
                    list(APPEND flags "O:${option}")
                endif()
            endforeach()
        endforeach()
        list(REMOVE_DUPLICATES flags)
        list(SORT flags)
        set(headers ${quorvel_pch_plain})
        if(quorvel_asio IN_LIST closure)
            list(APPEND headers ${quorvel_pch_asio})
        endif()
        if(GTest::gtest IN_LIST closure)
            list(APPEND headers ${quorvel_pch_test})
        endif()
        quorvel_pch_carrier("${headers}" "${flags}" carrier)
        target_precompile_headers(${target} REUSE_FROM ${carrier})
    endforeach()
endfunction()
