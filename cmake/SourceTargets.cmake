# quorvel_source_targets(DIR TYPE_REGEX OUT): every target defined in the source tree below DIR
# whose TYPE matches TYPE_REGEX (matched whole), leaving out build tooling (targets with the
# property QUORVEL_BUILD_TOOLING). Shared by the layer check and the precompiled headers.
include_guard(GLOBAL)

function(quorvel_source_targets dir type_regex out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    set(found "")
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        get_target_property(tooling ${target} QUORVEL_BUILD_TOOLING)
        if(type MATCHES "^(${type_regex})$" AND NOT tooling)
            list(APPEND found ${target})
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub ${subdirs})
        quorvel_source_targets(${sub} "${type_regex}" sub_found)
        list(APPEND found ${sub_found})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()
