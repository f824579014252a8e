#include "server/tree/JsonTree.h"

#include "platform/protocol/JsonLimits.h"
#include "server/http/ApiError.h"

#include <algorithm>
#include <charconv>

namespace server {

namespace {

using Json = nlohmann::ordered_json;

bool is_empty(const Json& value) {
    return value.is_null() || ((value.is_object() || value.is_array()) && value.empty());
}

// The child of `node` named `segment`: an object key, or an index into an array.
Json* child(Json& node, const std::string& segment) {
    if (node.is_object()) {
        auto it = node.find(segment);
        return it == node.end() ? nullptr : &*it;
    }
    if (node.is_array()) {
        std::size_t index = 0;
        auto [ptr, ec] = std::from_chars(segment.data(), segment.data() + segment.size(), index);
        // The whole segment must be a number within the array: in an array of three, "2" finds the
        // last element, while "3", "2x" and "-1" find nothing.
        if (ec == std::errc{} && ptr == segment.data() + segment.size() && index < node.size()) {
            return &node[index];
        }
    }
    return nullptr;
}

// Sets (or with a null value erases) the node at segments [from, end) below `root`, turning
// anything in the way that is not an object into one.
void set_below(Json& root, const std::vector<std::string>& segments, std::size_t from,
               const Json& value) {
    Json* node = &root;
    // Stops one segment short, since the last one is set or erased in its parent. With a row at
    // a/b and the path a/b/c/d, from is 2: the loop steps into c, and d is handled after it.
    for (std::size_t i = from; i + 1 < segments.size(); ++i) {
        if (!node->is_object()) {
            if (value.is_null()) {
                return;
            }
            *node = Json::object();
        }
        node = &(*node)[segments[i]];
    }
    if (!node->is_object()) {
        if (value.is_null()) {
            return;
        }
        *node = Json::object();
    }
    if (is_empty(value)) {
        node->erase(segments.back());
    } else {
        (*node)[segments.back()] = value;
    }
}

// Exclusive upper bound for the rows below a path. For a/b the range runs from a/b/ to a/b0, which
// takes in a/b/c but leaves out a/b-x and a/b.x, whose characters sort before the slash, and a/b0
// itself.
std::string range_end(const std::string& path) {
    return path + "0";
} // '0' follows '/'

} // namespace

std::optional<Json> JsonTree::read(const TreePath& path) {
    if (auto stored = stored_at_or_above(path)) {
        Json* node = &stored->document;
        for (std::size_t i = stored->depth; i < path.depth() && node; ++i) {
            node = child(*node, path.segments()[i]);
        }
        if (!node || is_empty(*node)) {
            return std::nullopt;
        }
        return *node;
    }
    return gather_below(path);
}

void JsonTree::write(const TreePath& path, const Json& value) {
    auto stored = stored_at_or_above(path);
    if (stored && stored->depth < path.depth()) {
        set_below(stored->document, path.segments(), stored->depth, value);
        replace_row(stored->path, stored->document, true);
        return;
    }
    // The row at the path itself is replaced in place, so that a writer waiting for it finds
    // it changed rather than gone.
    delete_below(path.text());
    replace_row(path.text(), value, stored.has_value());
}

// Every prefix of the path in one statement (one round trip to a database server, where a
// statement a depth made reads and writes wait on as many): no stored row is below another,
// so at most one is found; should there be more, the shallowest holds the node.
std::optional<JsonTree::Stored> JsonTree::stored_at_or_above(const TreePath& path) {
    std::string sql = "SELECT path, json FROM nodes WHERE path IN (?";
    for (std::size_t depth = 2; depth <= path.depth(); ++depth) {
        sql += ", ?";
    }
    sql += ") ORDER BY LENGTH(path) LIMIT 1";
    if (locks_rows()) {
        sql += " FOR UPDATE";
    }
    auto stmt = db_.prepare(sql);
    for (std::size_t depth = 1; depth <= path.depth(); ++depth) {
        stmt.bind(static_cast<int>(depth), path.prefix(depth));
    }
    if (!stmt.step()) {
        return std::nullopt;
    }
    auto found = stmt.text(0);
    const auto depth = static_cast<std::size_t>(std::count(found.begin(), found.end(), '/')) + 1;
    return Stored{depth, std::move(found), Json::parse(stmt.text(1))};
}

std::optional<Json> JsonTree::gather_below(const TreePath& path) {
    auto base = path.text() + "/";
    auto stmt = db_.prepare("SELECT path, json FROM nodes WHERE path >= ? AND path < ?");
    stmt.bind(1, base).bind(2, range_end(path.text()));
    Json result = Json::object();
    std::size_t size = 0;
    while (stmt.step()) {
        // Strips the base so that the rest is relative to the result: reading a with the rows a/b
        // = 1 and a/c/d = 2 builds {"b":1,"c":{"d":2}}.
        auto below = TreePath::parse(stmt.text(0).substr(base.size()));
        auto text = stmt.text(1);
        size += text.size();
        if (size > 8 * max_document) {
            throw ApiError(413, "too-large", "the node is too large to read in one piece");
        }
        set_below(result, below.segments(), 0, Json::parse(text));
    }
    return result.empty() ? std::nullopt : std::optional(result);
}

void JsonTree::replace_row(const std::string& path, const Json& value, bool stored) {
    if (is_empty(value)) {
        db_.prepare("DELETE FROM nodes WHERE path = ?").bind(1, path).run();
        return;
    }
    auto text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > max_document) {
        throw ApiError(413, "too-large",
                       "the node would exceed " + std::to_string(max_document) + " bytes");
    }
    // Each body is checked before it is parsed, but many small writes below one node can grow
    // its document past what a body may hold; every later read would parse it.
    if (auto problem = protocol::json_limit_problem(text); !problem.empty()) {
        throw ApiError(413, "too-large", "the node would be too large: it " + problem);
    }
    if (!stored && locks_rows()) {
        db_.prepare("INSERT INTO nodes(path, json) VALUES(?, ?) ON CONFLICT(path) DO NOTHING")
            .bind(1, path)
            .bind(2, text)
            .run();
        if (db_.changes() == 0) {
            throw ConflictError("\"" + path + "\" was written while it was being changed");
        }
        return;
    }
    db_.prepare("INSERT INTO nodes(path, json) VALUES(?, ?) "
                "ON CONFLICT(path) DO UPDATE SET json = excluded.json")
        .bind(1, path)
        .bind(2, text)
        .run();
}

JsonTree::Usage JsonTree::usage(const std::string& path) {
    auto stmt = db_.prepare("SELECT COUNT(*), COALESCE(SUM(LENGTH(path) + LENGTH(json)), 0) "
                            "FROM nodes WHERE path = ? OR (path >= ? AND path < ?)");
    stmt.bind(1, path).bind(2, path + "/").bind(3, range_end(path));
    // An aggregate query gives one row even when nothing matches, and COALESCE turns the null sum
    // into 0.
    stmt.step();
    return {stmt.integer(0), stmt.integer(1)};
}

void JsonTree::delete_below(const std::string& path) {
    db_.prepare("DELETE FROM nodes WHERE path >= ? AND path < ?")
        .bind(1, path + "/")
        .bind(2, range_end(path))
        .run();
}

} // namespace server
