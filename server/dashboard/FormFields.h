#pragma once

#include <map>
#include <string>
#include <string_view>

namespace server {

// The fields of a URL query or of a form body ("a=1&b=x%20y"), decoded. Bounded: at most
// `max_fields` fields are read and longer names or values are dropped; the first of a
// repeated name wins.
std::map<std::string, std::string> form_fields(std::string_view text);

} // namespace server
