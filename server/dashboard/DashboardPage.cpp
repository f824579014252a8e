/*
 * Builds the dashboard's HTML as text: dashboard_page puts the date form and one section per
 * figure after the common head, and refusal_page uses the same head for a message and an optional
 * next step. The functions keep no state. Titles, labels, notes and messages pass through
 * escape_markup on their way into the page, and text added later has to do the same. The head
 * leaves body open, so whoever calls it must close body and html.
 */
#include "server/dashboard/DashboardPage.h"

#include "server/dashboard/Markup.h"
#include "server/dashboard/SvgChart.h"

#include <fmt/format.h>

namespace server {

namespace {

// Handed to fmt as an argument, not as part of the format string, so the braces of the CSS need no
// doubling.
constexpr const char* style = R"css(
body { font-family: "DejaVu Sans", sans-serif; margin: 24px; background: #f6f7f9; color: #1b1f24; }
h1 { font-size: 22px; margin: 0 0 12px; }
h2 { font-size: 17px; margin: 0 0 4px; }
section { background: #fff; border: 1px solid #d4d8de; border-radius: 6px; padding: 14px 16px;
          margin: 0 0 16px; max-width: 760px; }
p.note { margin: 0 0 8px; color: #4a525c; font-size: 13px; }
p.no-data { color: #8a4b00; font-weight: bold; }
form { margin: 0 0 16px; }
input { font-size: 14px; padding: 3px 6px; }
button { font-size: 14px; padding: 4px 12px; }
table { border-collapse: collapse; font-size: 13px; margin-top: 8px; }
th, td { border: 1px solid #d4d8de; padding: 2px 8px; text-align: right; }
th:first-child, td:first-child { text-align: left; }
details summary { cursor: pointer; font-size: 13px; color: #2f4f7f; margin-top: 6px; }
svg.chart text { font-size: 12px; fill: #1b1f24; }
svg.chart text.value { fill: #333a44; }
svg.chart .axis { stroke: #8a929c; }
)css";

// The referrer policy keeps the browser from sending the page's address, with its query, to other
// pages.
std::string head(const std::string& title) {
    return fmt::format("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"referrer\" content=\"no-referrer\">"
                       "<title>{}</title><style>{}</style></head><body>",
                       escape_markup(title), style);
}

// The empty first header cell stands above the row labels; without it the column names would shift
// by one.
std::string table_of(const Figure& figure) {
    std::string out = "<table><tr><th></th>";
    for (const auto& column : figure.columns) {
        out += "<th>" + escape_markup(column) + "</th>";
    }
    out += "</tr>";
    for (const auto& row : figure.rows) {
        out += "<tr><td>" + escape_markup(row.label) + "</td>";
        for (auto value : row.values) {
            out += fmt::format("<td>{}</td>", value);
        }
        out += "</tr>";
    }
    return out + "</table>";
}

// A figure's own no_data text takes precedence over the general "Nothing in this range", and
// either one replaces both chart and table. The early returns close the section themselves.
std::string section_of(const Figure& figure) {
    std::string out = fmt::format(R"(<section id="{}"><h2>{}</h2>)", escape_markup(figure.key),
                                  escape_markup(figure.title));
    if (!figure.note.empty()) {
        out += "<p class=\"note\">" + escape_markup(figure.note) + "</p>";
    }
    if (!figure.no_data.empty()) {
        return out + "<p class=\"no-data\">" + escape_markup(figure.no_data) + "</p></section>";
    }
    if (figure.empty()) {
        return out + "<p class=\"no-data\">Nothing in this range.</p></section>";
    }
    out += svg_chart(figure);
    // Long tables (a year of days) stay folded under the chart.
    bool fold = figure.rows.size() > 12;
    // Twelve rows are still shown open and thirteen are folded, so the daily tables of the default
    // 30-day range are folded.
    out += fold ? "<details><summary>Table</summary>" + table_of(figure) + "</details>"
                : table_of(figure);
    return out + "</section>";
}

} // namespace

// The dates go in unescaped because DateRange writes them itself from parsed days and does not
// hand back the text it was given.
std::string dashboard_page(const std::vector<Figure>& figures, const DateRange& range) {
    std::string out = head("Quorvel dashboard");
    out += fmt::format("<h1>Quorvel dashboard</h1>"
                       "<form method=\"get\" action=\"/dashboard\">"
                       "<label>From <input type=\"date\" name=\"from\" value=\"{}\"></label> "
                       "<label>to <input type=\"date\" name=\"to\" value=\"{}\"></label> "
                       "<button type=\"submit\">Show</button> "
                       "<span class=\"note\">(UTC, at most {} days)</span></form>",
                       range.from(), range.to(), DateRange::max_days);
    for (const auto& figure : figures) {
        out += section_of(figure);
    }
    return out + "</body></html>\n";
}

std::string refusal_page(const std::string& title, const std::string& message, NextStep next) {
    std::string out = head(title);
    out += "<section><h1>" + escape_markup(title) + "</h1><p>" + escape_markup(message) + "</p>";
    if (next == NextStep::BackToDashboard) {
        out += "<p><a href=\"/dashboard\">Back to the dashboard (the last 30 days)</a></p>";
    }
    // The form is posted, so the token travels in the request body and not in the address.
    if (next == NextStep::GiveToken) {
        out += "<form method=\"post\" action=\"/dashboard\">"
               "<label>Operator token <input type=\"password\" name=\"token\" "
               "autocomplete=\"off\"></label> <button type=\"submit\">Open</button></form>";
    }
    return out + "</section></body></html>\n";
}

} // namespace server
