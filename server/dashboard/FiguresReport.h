#pragma once

#include "server/dashboard/DateRange.h"
#include "server/dashboard/Figure.h"

#include <string>
#include <vector>

namespace server {

// The dashboard's figures as `quorvel-server report` prints them: aligned text tables, or CSV
// with one line per value ("figure,row,column,value") for spreadsheets and scripts.
std::string figures_as_text(const std::vector<Figure>& figures, const DateRange& range);
std::string figures_as_csv(const std::vector<Figure>& figures);

} // namespace server
