#pragma once

#include "platform/engine/Result.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace server {

// The secret that lets an operator see what players never may (the dashboard). It comes from
// the server's settings only; there is none built in, and without one the operator's pages
// do not exist. Only a hash of it is kept, and a presented token is compared with it in
// constant time, so neither the memory nor the timing of an answer gives it away.
class OperatorToken {
public:
    // Shorter tokens are refused: this one guards every player's figures.
    static constexpr std::size_t min_length = 16;
    static constexpr std::size_t max_length = 1024;

    // The token is the text without surrounding white space (a file's final newline).
    static engine::Result<OperatorToken> from_text(std::string_view text);
    static engine::Result<OperatorToken> from_file(const std::filesystem::path& file);

    bool matches(std::string_view presented) const;

private:
    using Hash = std::array<unsigned char, 32>;
    explicit OperatorToken(const Hash& hash) : hash_(hash) {}
    friend bool same_secret(std::string_view a, std::string_view b);
    static Hash hash_of(std::string_view text);

    Hash hash_{};
};

// Whether two secrets are equal, in a time that depends on neither.
bool same_secret(std::string_view a, std::string_view b);

} // namespace server
