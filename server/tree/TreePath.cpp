/*
 * Turns text into a list of checked path segments and joins them back. parse runs problem first
 * and splits only what passed, so a path it returns has from 1 to 16 segments, none empty. A
 * refusal surfaces as a 400 error carrying the first fault found.
 */
#include "server/tree/TreePath.h"

#include "server/http/ApiError.h"

#include <algorithm>
#include <cctype>

namespace server {

namespace {

bool allowed(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == ':' || c == '@';
}

// Keeps empty parts, so a/ gives "a" and "", and a//b gives three parts; segment_problem then
// refuses the empty one instead of the path being quietly shortened.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        auto slash = text.find('/', start);
        parts.push_back(text.substr(start, slash - start));
        if (slash == std::string::npos) {
            return parts;
        }
        start = slash + 1;
    }
}

std::string segment_problem(const std::string& segment) {
    if (segment.empty()) {
        return "the path has an empty segment";
    }
    // Dots are allowed characters, so these two names need a check of their own.
    if (segment == "." || segment == "..") {
        return "the path has a \"" + segment + "\" segment";
    }
    if (segment.size() > TreePath::max_segment) {
        return "a path segment is longer than " + std::to_string(TreePath::max_segment);
    }
    // The cast matters: std::isalnum is undefined for a negative char, which a byte above 127 can
    // be.
    if (!std::all_of(segment.begin(), segment.end(),
                     [](char c) { return allowed(static_cast<unsigned char>(c)); })) {
        return "the path segment \"" + segment + "\" has a character outside [A-Za-z0-9-_.:@]";
    }
    return {};
}

} // namespace

std::string TreePath::problem(const std::string& text) {
    if (text.empty()) {
        return "the path is empty";
    }
    if (text.size() > max_size) {
        return "the path is longer than " + std::to_string(max_size);
    }
    auto parts = split(text);
    if (parts.size() > max_depth) {
        return "the path is deeper than " + std::to_string(max_depth);
    }
    for (const auto& part : parts) {
        if (auto why = segment_problem(part); !why.empty()) {
            return why;
        }
    }
    return {};
}

TreePath TreePath::parse(const std::string& text) {
    if (auto why = problem(text); !why.empty()) {
        throw ApiError(400, "invalid-path", why);
    }
    TreePath path;
    path.segments_ = split(text);
    return path;
}

std::string TreePath::prefix(std::size_t count) const {
    std::string joined;
    // A count past the end gives the whole path and 0 gives an empty string; for a/b/c, 2 gives
    // a/b.
    for (std::size_t i = 0; i < count && i < segments_.size(); ++i) {
        if (i > 0) {
            joined += '/';
        }
        joined += segments_[i];
    }
    return joined;
}

} // namespace server
