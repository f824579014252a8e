#pragma once

#include "server/store/Database.h"
#include "server/tree/TreePath.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace server {

// The JSON tree kept in SQLite. Each write stores its value whole at its path, so a player
// record written in one piece is one row and keeps its key order. No stored row is ever
// below another: a write under a stored node edits that node's document, and a write above
// stored nodes replaces them. A read either cuts into one stored document or gathers the
// stored nodes below the path. Null and empty values are not stored: writing them removes.
class JsonTree {
public:
    static constexpr std::size_t max_document = 1 << 20;

    explicit JsonTree(Database& db) : db_(db) {}

    // The caller holds the database lock (and a transaction for write and remove).
    std::optional<nlohmann::ordered_json> read(const TreePath& path);
    void write(const TreePath& path, const nlohmann::ordered_json& value);
    void remove(const TreePath& path) { write(path, nullptr); }

    // What is stored at and below `path`: rows and bytes (paths and documents).
    struct Usage {
        std::int64_t nodes = 0;
        std::int64_t bytes = 0;
    };
    Usage usage(const std::string& path);

private:
    struct Stored {
        std::size_t depth;
        std::string path;
        nlohmann::ordered_json document;
    };
    std::optional<Stored> stored_at_or_above(const TreePath& path);
    std::optional<nlohmann::ordered_json> gather_below(const TreePath& path);
    void replace_row(const std::string& path, const nlohmann::ordered_json& value);
    void delete_subtree(const std::string& path);

    Database& db_;
};

} // namespace server
