/*
 * Renders the same figures as text for a reader and as CSV with one value per line. The text form
 * chooses for each figure between its no-data reason, a line for an empty range and an aligned
 * table. The CSV form walks rows and columns alone, so a figure without rows leaves no line there.
 * Both forms fetch values with at(), so a row shorter than its columns throws instead of printing
 * a wrong cell.
 */
#include "server/dashboard/FiguresReport.h"

#include "platform/engine/PrintableText.h"

#include <algorithm>
#include <fmt/format.h>

namespace server {

namespace {

// Labels come from clients: escaped, so none can move the operator's terminal or forge a line.
std::string table(const Figure& figure) {
    // Widths are measured on the escaped label, the text that is printed, since escaping can
    // change its length.
    std::size_t label_width = 8;
    for (const auto& row : figure.rows) {
        label_width = std::max(label_width, engine::printable(row.label).size());
    }
    std::string out = fmt::format("{:<{}}", "", label_width);
    for (const auto& column : figure.columns) {
        // The value cells below repeat this minimum of 8, so a 4-letter column name still gets 8
        // places and its numbers line up under it.
        out += fmt::format("  {:>{}}", engine::printable(column),
                           std::max<std::size_t>(column.size(), 8));
    }
    out += "\n";
    for (const auto& row : figure.rows) {
        out += fmt::format("{:<{}}", engine::printable(row.label), label_width);
        for (std::size_t i = 0; i < figure.columns.size(); ++i) {
            out += fmt::format("  {:>{}}", row.values.at(i),
                               std::max<std::size_t>(figure.columns[i].size(), 8));
        }
        out += "\n";
    }
    return out;
}

// A CSV field: quoted when it holds a separator, a quote or a line break, and kept from being
// read as a formula by a spreadsheet (labels come from clients).
std::string csv_field(const std::string& text) {
    std::string field = engine::printable(text);
    // The apostrophe goes in before the quoting test: "=1,2" becomes "'=1,2", and its comma then
    // puts the whole field in quotes.
    if (!field.empty() && std::string_view("=+-@\t\r").find(field.front()) != std::string::npos) {
        field.insert(field.begin(), '\'');
    }
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        return field;
    }
    std::string quoted = "\"";
    for (char c : field) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}

} // namespace

std::string figures_as_text(const std::vector<Figure>& figures, const DateRange& range) {
    std::string out =
        fmt::format("Quorvel figures from {} to {} (UTC)\n", range.from(), range.to());
    for (const auto& figure : figures) {
        out += fmt::format("\n{}\n", figure.title);
        // The reason is tested before emptiness, or a figure the store cannot fill would read as a
        // quiet range.
        if (!figure.no_data.empty()) {
            out += figure.no_data + "\n";
        } else if (figure.empty()) {
            out += "Nothing in this range.\n";
        } else {
            out += table(figure);
        }
    }
    return out;
}

std::string figures_as_csv(const std::vector<Figure>& figures) {
    std::string out = "figure,row,column,value\n";
    for (const auto& figure : figures) {
        for (const auto& row : figure.rows) {
            for (std::size_t i = 0; i < figure.columns.size(); ++i) {
                out += fmt::format("{},{},{},{}\n", figure.key, csv_field(row.label),
                                   csv_field(figure.columns[i]), row.values.at(i));
            }
        }
    }
    return out;
}

} // namespace server
