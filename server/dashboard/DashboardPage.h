#pragma once

#include "server/dashboard/DateRange.h"
#include "server/dashboard/Figure.h"

#include <string>
#include <vector>

namespace server {

// The operator's dashboard as one self-contained HTML page: a form to choose the days, then
// each figure as a chart and a table. No script, nothing loaded from elsewhere.
std::string dashboard_page(const std::vector<Figure>& figures, const DateRange& range);

// A page that says why the dashboard is not shown, with what the operator can do next.
enum class NextStep { None, GiveToken, BackToDashboard };
std::string refusal_page(const std::string& title, const std::string& message, NextStep next);

} // namespace server
