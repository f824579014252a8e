/*
 * Parses access rules from JSON and decides who may read or write a path of the tree. Parsing
 * turns each rule path into segments and records what its variables may hold. Each query then
 * matches a path against the rules in order, which binds variables to segments, and tests the
 * rule's condition with those bindings. A rule covers its own node and everything below it.
 * Nothing is granted unless a rule grants it, and the queries change no state.
 */
#include "server/tree/AccessRules.h"

#include <algorithm>

namespace server {

namespace {

using Condition = AccessRules::Condition;

std::optional<Condition> condition_named(const std::string& name) {
    static const std::map<std::string, Condition> names{{"anyone", Condition::Anyone},
                                                        {"signed-in", Condition::SignedIn},
                                                        {"owner", Condition::Owner},
                                                        {"names-writer", Condition::NamesWriter},
                                                        {"nobody", Condition::Nobody}};
    auto it = names.find(name);
    return it == names.end() ? std::nullopt : std::optional(it->second);
}

// The braces must enclose at least one character, so "{}" is treated as a literal segment.
bool is_variable(const std::string& segment) {
    return segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
}

std::string variable_name(const std::string& segment) {
    return segment.substr(1, segment.size() - 2);
}

// A null value, one that is not an object, or a userID that is not a string names nobody.
bool names_user(const nlohmann::ordered_json* value, const std::string& uid) {
    return value && value->is_object() && value->contains("userID") &&
           (*value)["userID"].is_string() && (*value)["userID"].get<std::string>() == uid;
}

engine::Result<AccessRules::Rule> parse_rule(const nlohmann::json& entry) {
    if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string()) {
        return engine::Error{"every rule needs a \"path\" text"};
    }
    AccessRules::Rule rule;
    std::string path = entry["path"];
    std::size_t start = 0;
    // Splits at slashes: "users/{uid}" has 11 characters, so it gives "users", then "{uid}", and
    // start becomes 12, which ends the loop. Using <= keeps an empty last segment after a trailing
    // slash, so the check below sees it.
    while (start <= path.size()) {
        auto slash = std::min(path.find('/', start), path.size());
        rule.pattern.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    for (const auto& segment : rule.pattern) {
        if (!is_variable(segment) && !TreePath::problem(segment).empty()) {
            return engine::Error{"rule path \"" + path + "\" has a bad segment \"" + segment +
                                 "\""};
        }
    }
    for (const char* key : {"read", "write"}) {
        // A rule that leaves out "read" or "write" denies that access; an unknown condition name
        // rejects the rule.
        auto text = entry.value(key, std::string("nobody"));
        auto condition = condition_named(text);
        if (!condition) {
            return engine::Error{"rule \"" + path + "\" has an unknown condition \"" + text + "\""};
        }
        (std::string(key) == "read" ? rule.read : rule.write) = *condition;
    }
    return rule;
}

} // namespace

const char* AccessRules::built_in_text() {
    return R"json({
  "variables": {
    "top": ["Debug", "OpenTest", "Production"],
    "device": { "min_length": 32 }
  },
  "rules": [
    { "path": "{top}/users/{uid}", "read": "owner", "write": "owner" },
    { "path": "{top}/devices/{device}", "read": "anyone", "write": "names-writer" },
    { "path": "users/{uid}", "read": "owner", "write": "owner" }
  ]
}
)json";
}

// Parsing is all or nothing: the first bad rule or variable returns an error instead of a partial
// set. Invalid JSON gives a discarded value here, not an exception.
engine::Result<AccessRules> AccessRules::parse(const std::string& text) {
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("rules") ||
        !doc["rules"].is_array()) {
        return engine::Error{"the rules file must be a JSON object with a \"rules\" array"};
    }
    AccessRules rules;
    for (const auto& entry : doc["rules"]) {
        auto rule = parse_rule(entry);
        if (!rule) {
            return engine::Error{rule.error()};
        }
        rules.rules_.push_back(std::move(*rule));
    }
    auto variables = doc.value("variables", nlohmann::json::object());
    for (const auto& [name, values] : variables.items()) {
        // A negative or fractional min_length, or an object with further keys, fails this test and
        // then the array test below, so it is refused.
        if (values.is_object() && values.size() == 1 && values.contains("min_length") &&
            values["min_length"].is_number_unsigned()) {
            rules.min_lengths_[name] = values["min_length"].get<std::size_t>();
            continue;
        }
        // An empty list passes, and its variable then matches no segment.
        if (!values.is_array() ||
            !std::all_of(values.begin(), values.end(), [](auto& v) { return v.is_string(); })) {
            return engine::Error{"variable \"" + name +
                                 "\" must list its allowed texts or be {\"min_length\": n}"};
        }
        rules.allowed_values_[name] = values.get<std::vector<std::string>>();
    }
    return rules;
}

// Compares only as many segments as the pattern has, so "users/{uid}" matches users/abc/name with
// uid bound to abc, but not the shorter path users. A variable with neither a list nor a minimum
// length accepts whatever segment stands there.
std::optional<AccessRules::Bindings> AccessRules::match(const Rule& rule,
                                                        const TreePath& path) const {
    if (path.depth() < rule.pattern.size()) {
        return std::nullopt;
    }
    Bindings bindings;
    for (std::size_t i = 0; i < rule.pattern.size(); ++i) {
        const auto& want = rule.pattern[i];
        const auto& have = path.segments()[i];
        if (!is_variable(want)) {
            if (want != have) {
                return std::nullopt;
            }
            continue;
        }
        auto name = variable_name(want);
        auto allowed = allowed_values_.find(name);
        if (allowed != allowed_values_.end() &&
            std::find(allowed->second.begin(), allowed->second.end(), have) ==
                allowed->second.end()) {
            return std::nullopt;
        }
        auto least = min_lengths_.find(name);
        if (least != min_lengths_.end() && have.size() < least->second) {
            return std::nullopt;
        }
        bindings[name] = have;
    }
    return bindings;
}

bool AccessRules::grants(Condition condition, const Bindings& bindings, bool at_node,
                         const std::optional<std::string>& uid, const WriteContext* write) const {
    switch (condition) {
    case Condition::Anyone:
        return true;
    case Condition::SignedIn:
        return uid.has_value();
    // Owner depends on the variable being called exactly "uid"; a rule whose path has no {uid}
    // never grants it.
    case Condition::Owner: {
        auto it = bindings.find("uid");
        return uid && it != bindings.end() && it->second == *uid;
    }
    case Condition::NamesWriter:
        // Only a write at the rule's own node can pass, because the value there holds userID; a
        // write below it, such as to userID alone, is refused. A null new_value passes for any
        // signed-in user.
        if (!uid || !write || !at_node) {
            return false;
        }
        // The path is the device's secret, so whoever writes there is the device: it may link
        // itself to the account now signed in, or drop its link.
        return !write->new_value || names_user(write->new_value, *uid);
    case Condition::Nobody:
        break;
    }
    return false;
}

bool AccessRules::may_read(const TreePath& path, const std::optional<std::string>& uid) const {
    return std::any_of(rules_.begin(), rules_.end(), [&](const Rule& rule) {
        auto bindings = match(rule, path);
        // A read carries no new value to name the reader, so names-writer grants no reads.
        return bindings && rule.read != Condition::NamesWriter &&
               grants(rule.read, *bindings, path.depth() == rule.pattern.size(), uid, nullptr);
    });
}

// Returns the depth of the first rule that grants the write, so rule order matters when several
// do. With the built-in rules, abc writing Production/users/abc/name gets 3, the depth of the
// user's node; nullopt means the write is refused.
std::optional<std::size_t> AccessRules::write_scope(const TreePath& path,
                                                    const std::optional<std::string>& uid,
                                                    const WriteContext& context) const {
    for (const auto& rule : rules_) {
        auto bindings = match(rule, path);
        if (bindings &&
            grants(rule.write, *bindings, path.depth() == rule.pattern.size(), uid, &context)) {
            return rule.pattern.size();
        }
    }
    return std::nullopt;
}

// Gives the depth of the shallowest matching rule, whoever is asking, since conditions are not
// tested. Production/users/abc/name has depth 4 and gives 3; a path that no rule matches keeps its
// own depth.
std::size_t AccessRules::shared_depth(const TreePath& path) const {
    std::size_t depth = path.depth();
    for (const auto& rule : rules_) {
        if (match(rule, path)) {
            depth = std::min(depth, rule.pattern.size());
        }
    }
    return depth;
}

} // namespace server
