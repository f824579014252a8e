#pragma once

#include <string>
#include <string_view>

namespace engine {

// Whether `text` holds a control character (C0, DEL or, encoded in UTF-8, C1): names and other
// text shown to people are refused with one, for it could move a terminal's cursor, ring its
// bell or forge a line of a log.
bool has_control_character(std::string_view text);

// `text` made safe to print on a terminal or in a log: printable ASCII and valid UTF-8 other
// than the C1 controls are kept; every other byte becomes \xNN, line breaks too unless
// `keep_line_breaks` (the game's own log has a few lines of several).
std::string printable(std::string_view text, bool keep_line_breaks = false);

} // namespace engine
