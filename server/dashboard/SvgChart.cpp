/*
 * Draws a figure as one SVG string, either as groups of horizontal bars or as upright columns over
 * days, depending on its series flag. Both layouts scale to the largest charted value, begin with
 * the legend and append shapes and labels at computed pixel positions before wrapping them in the
 * svg element. Colours follow a column's index in the figure, so the legend and the bars match.
 * Labels and column names pass through escape_markup on their way into the markup.
 */
#include "server/dashboard/SvgChart.h"

#include "server/dashboard/Markup.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>

namespace server {

namespace {

constexpr int width = 720;
constexpr int label_width = 150;
constexpr int value_room = 60;
constexpr int bar_height = 14;
constexpr int legend_height = 24;
constexpr std::array<const char*, 5> colours{"#2f6fd6", "#e08a1e", "#1f9d6b", "#c2410c", "#7c3aed"};

std::int64_t largest(const Figure& figure) {
    // Starting at 1 keeps the scale divisions away from zero when there are no rows or all values
    // are 0.
    std::int64_t most = 1;
    for (const auto& row : figure.rows) {
        for (auto column : figure.charted_columns()) {
            most = std::max(most, row.values.at(column));
        }
    }
    return most;
}

// Sizes below zero are clamped, as SVG does not allow a negative width or height. Colours repeat
// after five: column 5 looks like column 0.
std::string bar(const Figure& figure, const Figure::Row& row, std::size_t column, int x, int y,
                int w, int h) {
    auto value = row.values.at(column);
    return fmt::format(
        R"(<rect class="bar" x="{}" y="{}" width="{}" height="{}" fill="{}" )"
        R"(data-row="{}" data-column="{}" data-value="{}"><title>{}, {}: {}</title></rect>)",
        x, y, std::max(w, 0), std::max(h, 0), colours[column % colours.size()],
        escape_markup(row.label), escape_markup(figure.columns.at(column)), value,
        escape_markup(row.label), escape_markup(figure.columns.at(column)), value);
}

std::string legend(const Figure& figure) {
    std::string out;
    int x = 0;
    for (auto column : figure.charted_columns()) {
        const auto& name = figure.columns.at(column);
        out += fmt::format(R"(<rect x="{}" y="4" width="12" height="12" fill="{}"/>)"
                           R"(<text x="{}" y="15" class="legend">{}</text>)",
                           x, colours[column % colours.size()], x + 16, escape_markup(name));
        // Text cannot be measured here, so its width is estimated at 7 pixels per byte: a name of
        // 6 bytes moves the next entry by 28 + 42 = 70.
        x += 28 + static_cast<int>(name.size()) * 7;
    }
    return out;
}

std::string horizontal(const Figure& figure) {
    auto columns = figure.charted_columns();
    // Each row takes 14 pixels per charted column and 10 of spacing: two columns make a group of
    // 38.
    auto group = static_cast<int>(columns.size()) * bar_height + 10;
    auto height = legend_height + static_cast<int>(figure.rows.size()) * group + 4;
    // The longest bar gets 720 - 150 - 60 = 510 pixels, which leaves space at its right for the
    // value. With a largest value of 255, one unit is 2 pixels.
    auto scale = static_cast<double>(width - label_width - value_room) / largest(figure);
    std::string out = legend(figure);
    int y = legend_height;
    for (const auto& row : figure.rows) {
        out += fmt::format(R"(<text x="{}" y="{}" class="label" text-anchor="end">{}</text>)",
                           label_width - 8, y + group / 2, escape_markup(row.label));
        int bar_y = y + 4;
        for (auto column : columns) {
            // Adding 0.5 before the cast rounds to the nearest pixel instead of down.
            auto w = static_cast<int>(static_cast<double>(row.values.at(column)) * scale + 0.5);
            // At least one pixel wide, so that a value of 0 still leaves a mark.
            out += bar(figure, row, column, label_width, bar_y, std::max(w, 1), bar_height - 2);
            out += fmt::format(R"(<text x="{}" y="{}" class="value">{}</text>)",
                               label_width + std::max(w, 1) + 4, bar_y + bar_height - 4,
                               row.values.at(column));
            bar_y += bar_height;
        }
        y += group;
    }
    return fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" class="chart" width="{0}" )"
                       R"(height="{1}" viewBox="0 0 {0} {1}" role="img">{2}</svg>)",
                       width, height, out);
}

// One column per day; with many days only some are labelled and values sit in the tooltips.
std::string series(const Figure& figure) {
    constexpr int plot_height = 160;
    constexpr int left = 40;
    // One charted column supplies the heights. The figure must have at least one column, because
    // front() on an empty vector is undefined.
    auto column = figure.charted_columns().front();
    auto n = static_cast<int>(figure.rows.size());
    // The 680 pixels right of the axis labels are shared among the days, about 22.67 each for 30
    // days. The max avoids a division by zero without rows.
    auto step = static_cast<double>(width - left) / std::max(n, 1);
    // The tallest column stops 16 pixels short of the top, which leaves room for the value written
    // above it.
    auto scale = static_cast<double>(plot_height - 16) / largest(figure);
    // Fewer than 16 days are all labelled; for 90 days n / 8 is 11, so every 11th is.
    auto label_every = std::max(1, n / 8);
    auto base = legend_height + plot_height;
    std::string out = legend(figure);
    out += fmt::format(R"(<line x1="{0}" y1="{1}" x2="{2}" y2="{1}" class="axis"/>)", left, base,
                       width);
    out += fmt::format(R"(<text x="{}" y="{}" class="label" text-anchor="end">{}</text>)", left - 4,
                       legend_height + 16, largest(figure));
    for (int i = 0; i < n; ++i) {
        const auto& row = figure.rows[static_cast<std::size_t>(i)];
        auto h = static_cast<int>(static_cast<double>(row.values.at(column)) * scale + 0.5);
        // Computed from the fractional step each time, so rounding does not add up: day 10 of 30
        // starts 226 pixels from the axis, not 220.
        auto x = left + static_cast<int>(i * step);
        // Two pixels separate neighbours, until the step falls below 3 and the width stays at 1.
        auto w = std::max(1, static_cast<int>(step) - 2);
        // SVG's y grows downwards, so the top is base - h and the column stands on the axis.
        out += bar(figure, row, column, x, base - h, w, h);
        if (n <= 31 && row.values.at(column) > 0) {
            out +=
                fmt::format(R"(<text x="{}" y="{}" class="value" text-anchor="middle">{}</text>)",
                            x + w / 2, base - h - 3, row.values.at(column));
        }
        if (i % label_every == 0) {
            // The label must have the form YYYY-MM-DD; substr throws on one shorter than 5
            // characters.
            out += fmt::format(R"(<text x="{}" y="{}" class="label">{}</text>)", x, base + 14,
                               escape_markup(row.label.substr(5))); // "MM-DD"
        }
    }
    auto height = base + 22;
    return fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" class="chart" width="{0}" )"
                       R"(height="{1}" viewBox="0 0 {0} {1}" role="img">{2}</svg>)",
                       width, height, out);
}

} // namespace

std::string svg_chart(const Figure& figure) {
    return figure.series ? series(figure) : horizontal(figure);
}

} // namespace server
