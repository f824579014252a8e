/*
 * Loads a folder of language tables once, at construction, and then answers lookups from memory.
 * The tables are kept by language code, and `language_` selects the one translate searches first;
 * set_language changes that choice without touching the disk. Faults met while loading are both
 * logged and collected in `problems_`, whereas missing terms met later only reach the log, through
 * report_once.
 */
#include "platform/locale/TableLocalization.h"

#include "platform/engine/Log.h"
#include "platform/locale/LocalizationData.h"

#include <algorithm>
#include <system_error>

namespace localisation {

namespace fs = std::filesystem;

TableLocalization::TableLocalization(const fs::path& folder) {
    read_folder(folder);
    // A missing English table does not stop construction: `language_` stays "en" and translate
    // then gives terms back as they are.
    if (!tables_.contains(fallback)) {
        problems_.push_back("localisation: no English table in " + folder.string() +
                            "; texts show as the game writes them");
        engine::Log::error(problems_.back());
    }
}

void TableLocalization::read_folder(const fs::path& folder) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".json" && files.size() < max_tables) {
            files.push_back(it->path());
        }
    }
    // Reading in name order makes the log the same on every machine.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        auto data = LocalizationData::load(file);
        if (!data) {
            problems_.push_back("localisation: " + data.error());
            engine::Log::error(problems_.back());
            continue;
        }
        Table table{data->language, {}};
        for (auto& item : data->items) {
            table.texts.emplace(std::move(item.key), std::move(item.value));
        }
        // The file name without its extension is the code, so "pl.json" is found under "pl"; the
        // name inside the table is only for display.
        tables_[file.stem().string()] = std::move(table);
    }
}

// Searches the current language, then English, then falls back to the term itself, so the caller
// gets a text even when no table was loaded.
std::string TableLocalization::translate(const std::string& term) {
    if (auto table = tables_.find(language_); table != tables_.end()) {
        if (auto text = table->second.texts.find(term); text != table->second.texts.end()) {
            return text->second;
        }
    }
    auto english = tables_.find(fallback);
    const bool known = english != tables_.end() && english->second.texts.contains(term);
    if (language_ != fallback) {
        report_once(term, "localisation: no " + language_ + " text for \"" + term + "\"; " +
                              (known ? "showing it in English" : "showing it as written"));
    } else if (!known) {
        report_once(term, "localisation: \"" + term + "\" is in no table; showing it as written");
    }
    return known ? english->second.texts.at(term) : term;
}

void TableLocalization::report_once(const std::string& term, const std::string& line) {
    // The language is part of the entry, so a term missing from both "pl" and "de" is logged once
    // for each; insert tells whether the pair is new.
    if (reported_.insert(language_ + '\n' + term).second) {
        engine::Log::info(line);
    }
}

// English leads when it is loaded; the others follow in the order of their codes, as the map is
// sorted.
std::vector<std::string> TableLocalization::languages() const {
    std::vector<std::string> codes;
    if (tables_.contains(fallback)) {
        codes.emplace_back(fallback);
    }
    for (const auto& [code, table] : tables_) {
        if (code != fallback) {
            codes.push_back(code);
        }
    }
    return codes;
}

std::string TableLocalization::language_name(const std::string& code) const {
    auto table = tables_.find(code);
    return table == tables_.end() ? code : table->second.name;
}

// An unknown code leaves the current language as it was.
bool TableLocalization::set_language(const std::string& code) {
    if (!tables_.contains(code)) {
        return false;
    }
    language_ = code;
    return true;
}

} // namespace localisation
