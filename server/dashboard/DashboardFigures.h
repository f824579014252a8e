#pragma once

#include "server/dashboard/DateRange.h"
#include "server/dashboard/Figure.h"
#include "server/store/Database.h"

#include <vector>

namespace server {

// Everything the operator's dashboard and `quorvel-server report` show, read from the store
// for one range of days, in the order they are shown. Each query is bounded by the range and
// by a fixed number of rows, whatever clients have sent; a figure whose data the store does
// not hold says so instead of showing zeros.
std::vector<Figure> dashboard_figures(Database& db, const DateRange& range);

} // namespace server
