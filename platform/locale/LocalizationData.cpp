/*
 * Turns the JSON text of a language table into a LocalizationData, or into an error that says what
 * is wrong. Loading reads the file within its size bound and hands the text to parse, which checks
 * the syntax and passes the document to read_table; that goes through the items in order, each by
 * way of read_item and text_field. The first fault ends the work, and its message travels back up
 * unchanged until load puts the file name in front.
 */
#include "platform/locale/LocalizationData.h"

#include "platform/engine/AtomicFile.h"

#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

namespace localisation {

namespace {

using nlohmann::json;

// The index counts from zero, so a fault in the third item reads "items[2]: ...".
engine::Error item_error(std::size_t index, const std::string& what) {
    return engine::Error{"items[" + std::to_string(index) + "]: " + what};
}

// A text field of an item: present, a string, not empty and within the bound.
engine::Result<std::string> text_field(const json& item, const char* name, std::size_t index) {
    auto it = item.find(name);
    // The type is tested before get, which would throw on a number or null.
    if (it == item.end() || !it->is_string()) {
        return item_error(index, std::string("no text \"") + name + "\"");
    }
    auto text = it->get<std::string>();
    // The size counts bytes, not letters: 128 letters of two bytes each just fit in 256, one more
    // is refused.
    if (text.empty() || text.size() > LocalizationData::max_text_bytes) {
        return item_error(index, std::string("\"") + name + "\" is empty or longer than " +
                                     std::to_string(LocalizationData::max_text_bytes) + " bytes");
    }
    return text;
}

engine::Result<LocalizationItem> read_item(const json& item, std::size_t index) {
    if (!item.is_object()) {
        return item_error(index, "not an object");
    }
    auto key = text_field(item, "key", index);
    if (!key) {
        return engine::Error{key.error()};
    }
    auto value = text_field(item, "value", index);
    if (!value) {
        return engine::Error{value.error()};
    }
    return LocalizationItem{std::move(*key), std::move(*value)};
}

engine::Result<LocalizationData> read_table(const json& doc) {
    if (!doc.is_object()) {
        return engine::Error{"not a JSON object"};
    }
    LocalizationData data;
    auto name = doc.find("language");
    if (name == doc.end() || !name->is_string() || name->get<std::string>().empty()) {
        return engine::Error{"no \"language\" name"};
    }
    data.language = name->get<std::string>();
    auto items = doc.find("items");
    if (items == doc.end() || !items->is_array()) {
        return engine::Error{"no \"items\" array"};
    }
    // Checked before any item is read; 4096 items pass, 4097 do not.
    if (items->size() > LocalizationData::max_items) {
        return engine::Error{"more than " + std::to_string(LocalizationData::max_items) + " items"};
    }
    std::set<std::string> seen;
    for (std::size_t i = 0; i < items->size(); ++i) {
        auto item = read_item((*items)[i], i);
        if (!item) {
            return engine::Error{item.error()};
        }
        // A term listed twice has two texts, and which one shows would depend on the order.
        if (!seen.insert(item->key).second) {
            return item_error(i, "\"" + item->key + "\" is listed twice");
        }
        // The set holds its own copy of the key, so moving the item away leaves the duplicate
        // check intact.
        data.items.push_back(std::move(*item));
    }
    return data;
}

} // namespace

engine::Result<LocalizationData> LocalizationData::parse(std::string_view text) {
    // Strings that are not UTF-8 are refused by the parser, so every text can be drawn.
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    // With exceptions turned off, the parser marks a syntax fault by a discarded value.
    if (doc.is_discarded()) {
        return engine::Error{"not valid JSON (or not UTF-8)"};
    }
    return read_table(doc);
}

engine::Result<LocalizationData> LocalizationData::load(const std::filesystem::path& file) {
    auto text = engine::read_file(file, max_file_bytes);
    if (!text) {
        return engine::Error{text.error()};
    }
    auto data = parse(*text);
    if (!data) {
        return engine::Error{file.string() + ": " + data.error()};
    }
    return data;
}

} // namespace localisation
