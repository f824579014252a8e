#pragma once

// Settings of the local save file, fixed when the game is built (configure with
// -DQUORVEL_LOCAL_SAVE_PASS_PHRASE=... for another build). The pass phrase is the same for every
// install of a build, so that any build with the same setting reads the file; it keeps the file
// from casual editing, it is not a secret from someone holding the program.
namespace player::build_settings {

#ifndef QUORVEL_LOCAL_SAVE_PASS_PHRASE
#error "QUORVEL_LOCAL_SAVE_PASS_PHRASE is set by the build (player/CMakeLists.txt)"
#endif

inline constexpr const char* local_save_pass_phrase = QUORVEL_LOCAL_SAVE_PASS_PHRASE;

} // namespace player::build_settings
