#pragma once

#include "platform/engine/Result.h"
#include "server/tree/TreePath.h"

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace server {

// Who may read or write a node, loaded from the rules file (docs/server.md describes it).
// A rule's path is a pattern of literal segments and "{name}" variables; it governs its node
// and everything below it. Access is granted when any matching rule grants it and refused
// otherwise, so a node no rule covers (a parent such as "Production/users") is closed.
//
// Conditions: "anyone", "signed-in", "owner" (the caller's user id equals the {uid}
// variable), "names-writer" (a signed-in caller writes only at the rule's own node, and only an
// object whose "userID" is the caller's user id, or removes it), and "nobody".
//
// A variable may be limited to a list of texts, or to texts of a least length: a node keyed by
// a long random secret (a device's id) is reached only by whoever holds the secret, so knowing
// its path is the proof of being its device.
class AccessRules {
public:
    enum class Condition { Anyone, SignedIn, Owner, NamesWriter, Nobody };

    struct Rule {
        std::vector<std::string> pattern;
        Condition read = Condition::Nobody;
        Condition write = Condition::Nobody;
    };

    // What a write would leave at the node (nothing for a removal) and what is stored there now.
    struct WriteContext {
        const nlohmann::ordered_json* new_value = nullptr;
        const nlohmann::ordered_json* stored_value = nullptr;
    };

    static engine::Result<AccessRules> parse(const std::string& text);
    static const char* built_in_text();

    bool may_read(const TreePath& path, const std::optional<std::string>& uid) const;
    bool may_write(const TreePath& path, const std::optional<std::string>& uid,
                   const WriteContext& context) const {
        return write_scope(path, uid, context).has_value();
    }
    // How many leading segments of `path` name the node of the rule that allows the write (the
    // node whose storage the write is counted against), or nothing when it is refused.
    std::optional<std::size_t> write_scope(const TreePath& path,
                                           const std::optional<std::string>& uid,
                                           const WriteContext& context) const;

    // How many leading segments of `path` every write that may touch its nodes or count
    // against the same quota shares with it: the depth of the shallowest rule that matches it
    // (the path's own depth when none does). Writers of one such prefix take turns.
    std::size_t shared_depth(const TreePath& path) const;

private:
    using Bindings = std::map<std::string, std::string>;
    std::optional<Bindings> match(const Rule& rule, const TreePath& path) const;
    bool grants(Condition condition, const Bindings& bindings, bool at_node,
                const std::optional<std::string>& uid, const WriteContext* write) const;

    std::vector<Rule> rules_;
    std::map<std::string, std::vector<std::string>> allowed_values_;
    std::map<std::string, std::size_t> min_lengths_;
};

} // namespace server
