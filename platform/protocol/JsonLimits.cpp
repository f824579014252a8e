/*
 * Measures the shape of a JSON text without parsing it and names the first limit it exceeds. One
 * pass keeps a stack of open containers, counts their commas and folds each one into the totals as
 * it closes. It does not validate: a closing bracket ends the innermost container whatever its
 * kind.
 */
#include "platform/protocol/JsonLimits.h"

#include <algorithm>
#include <vector>

namespace protocol {

namespace {

// An open object or array: its members are its commas plus one, once it holds anything.
struct Open {
    bool object;
    std::size_t commas = 0;
    bool filled = false;
};

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The keys of all objects add up, while arrays and single objects only raise a maximum.
void count_closed(const Open& open, JsonShape& shape) {
    std::size_t members = open.filled ? open.commas + 1 : 0;
    if (open.object) {
        shape.widest_object = std::max(shape.widest_object, members);
        shape.keys += members;
    } else {
        shape.longest_array = std::max(shape.longest_array, members);
    }
}

} // namespace

// For [1,[2,3],{"a":1}] the outer array has two commas and so 3 members, the depth is 2 and there
// is 1 key.
JsonShape json_shape(std::string_view text) {
    JsonShape shape;
    std::vector<Open> open;
    bool in_string = false;
    bool escaped = false;
    for (char c : text) {
        // Brackets and commas inside a string are text, and an escaped quote does not end it.
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        if (is_space(c)) {
            continue;
        }
        if (c == ']' || c == '}') {
            if (!open.empty()) {
                count_closed(open.back(), shape);
                open.pop_back();
            }
            continue;
        }
        if (!open.empty()) {
            if (c == ',') {
                ++open.back().commas;
            } else {
                open.back().filled = true;
            }
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            open.push_back({c == '{'});
            shape.depth = std::max(shape.depth, open.size());
            // Stops one level past the limit, which bounds the stack; the other counts are then
            // incomplete.
            if (shape.depth > max_json_depth) {
                return shape;
            }
        }
    }
    // Containers left open (the text is not valid JSON) still count: the parser refuses such
    // text, but only after it has built what came before.
    for (const auto& unclosed : open) {
        count_closed(unclosed, shape);
    }
    return shape;
}

std::size_t json_nesting_depth(std::string_view text) {
    return json_shape(text).depth;
}

std::string json_limit_problem(std::string_view text) {
    // Depth has to be checked first, because the other counts cannot be relied on once it is
    // exceeded.
    auto shape = json_shape(text);
    if (shape.depth > max_json_depth) {
        return "nests deeper than " + std::to_string(max_json_depth) + " levels";
    }
    if (shape.widest_object > max_object_keys) {
        return "has an object of more than " + std::to_string(max_object_keys) + " keys";
    }
    if (shape.keys > max_json_keys) {
        return "has more than " + std::to_string(max_json_keys) + " keys in all";
    }
    if (shape.longest_array > max_array_length) {
        return "has an array of more than " + std::to_string(max_array_length) + " elements";
    }
    return {};
}

} // namespace protocol
