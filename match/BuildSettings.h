#pragma once

// Identifiers of outside services, fixed when the game is built. Override them at configure
// time (-DQUORVEL_DATABASE_LINK=...) for another deployment.
namespace match::build_settings {

#ifndef QUORVEL_DATABASE_LINK
#define QUORVEL_DATABASE_LINK "http://127.0.0.1:8787/db"
#endif

inline constexpr const char* database_link = QUORVEL_DATABASE_LINK;

} // namespace match::build_settings
