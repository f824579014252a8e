#pragma once

#include <string>
#include <string_view>

namespace server {

// Text made safe to put in HTML or SVG, as element content or a quoted attribute value.
std::string escape_markup(std::string_view text);

} // namespace server
