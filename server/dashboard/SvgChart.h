#pragma once

#include "server/dashboard/Figure.h"

#include <string>

namespace server {

// A figure drawn as an SVG bar chart by the server, so the page needs neither a script nor a
// charting library: a group of horizontal bars per row, or, for a series of days, a column per
// day. Each bar carries its row, column and value as data attributes and a tooltip, and its
// value is written beside it.
std::string svg_chart(const Figure& figure);

} // namespace server
