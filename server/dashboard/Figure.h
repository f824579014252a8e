#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace server {

// One figure of the operator's dashboard as a table: a row per label (a day, a board size, a
// level ...) and a value per column. The page draws it as a chart and the report prints it,
// from the same object, so the two always agree.
struct Figure {
    struct Row {
        std::string label;
        std::vector<std::int64_t> values; // one per column
    };

    std::string key;   // stable, for CSV and the page's anchors: "matches"
    std::string title; // "Matches by mode and board size"
    std::vector<std::string> columns;
    std::vector<Row> rows;
    // The columns the chart draws (all when empty): a rate is not drawn against its counts.
    std::vector<std::size_t> charted;
    // Why there is nothing to show, when the store does not hold what this figure needs;
    // empty when the figure is simply empty for the range.
    std::string no_data;
    // A line under the title: what is counted and where it comes from.
    std::string note;
    // The rows are the days of the range, drawn as columns along time.
    bool series = false;

    bool empty() const { return rows.empty(); }
    std::vector<std::size_t> charted_columns() const;
};

} // namespace server
