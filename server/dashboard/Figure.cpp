/*
 * Resolves the column indexes a chart draws: the explicit list when set, otherwise 0 up to the
 * last column.
 */
#include "server/dashboard/Figure.h"

#include <numeric>

namespace server {

std::vector<std::size_t> Figure::charted_columns() const {
    if (!charted.empty()) {
        return charted;
    }
    std::vector<std::size_t> all(columns.size());
    std::iota(all.begin(), all.end(), std::size_t{0});
    return all;
}

} // namespace server
