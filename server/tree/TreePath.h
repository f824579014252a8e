#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace server {

// A checked path into the JSON tree: '/'-separated segments of letters, digits and "-_.:@",
// none empty, "." or "..", at most `max_depth` deep and `max_size` long. Anything else is
// refused, so no id spliced into a path can climb to a parent node or address the root.
class TreePath {
public:
    static constexpr std::size_t max_depth = 16;
    static constexpr std::size_t max_size = 512;
    static constexpr std::size_t max_segment = 128;

    // Throws a 400 ApiError naming the fault.
    static TreePath parse(const std::string& text);
    // The reason `text` is not a valid path, or empty when it is.
    static std::string problem(const std::string& text);

    const std::vector<std::string>& segments() const { return segments_; }
    std::size_t depth() const { return segments_.size(); }
    // The first `count` segments joined by '/'.
    std::string prefix(std::size_t count) const;
    std::string text() const { return prefix(segments_.size()); }

private:
    std::vector<std::string> segments_;
};

} // namespace server
