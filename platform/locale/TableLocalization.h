#pragma once

#include "platform/services/Localization.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace localisation {

// The localisation service over the language tables of one folder (CODE.json each, in the
// form of LocalizationData). English ("en") is the fallback of every other language: a term a
// table lacks shows in English, and the first time it does the log says so, once per language
// and term, so that a missing translation is found without flooding the log. A table that
// cannot be read is an error in the log and is left out whole; the other languages stay.
class TableLocalization final : public services::Localization {
public:
    static constexpr const char* fallback = "en";
    // Bound on the files of a table folder that are read.
    static constexpr std::size_t max_tables = 64;

    explicit TableLocalization(const std::filesystem::path& folder);

    std::string translate(const std::string& term) override;
    std::string language() const override { return language_; }
    std::vector<std::string> languages() const override;
    std::string language_name(const std::string& code) const override;
    bool set_language(const std::string& code) override;

    // What went wrong while reading the folder, one line a table (also in the log).
    const std::vector<std::string>& problems() const { return problems_; }

private:
    struct Table {
        std::string name;
        std::unordered_map<std::string, std::string> texts;
    };

    void read_folder(const std::filesystem::path& folder);
    void report_once(const std::string& term, const std::string& line);

    std::map<std::string, Table> tables_;
    std::string language_ = fallback;
    std::set<std::string> reported_;
    std::vector<std::string> problems_;
};

} // namespace localisation
