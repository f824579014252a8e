#pragma once

#include <random>
#include <string>
#include <vector>

namespace quorvel_test {

// One mutation of a fuzz seed, for the bounded runs without libFuzzer (a fixed random seed, so a
// failure repeats): one to four edits, each overwriting a byte, inserting one of `pieces` (a
// random byte when there are none), erasing a few bytes, or repeating a span of the input.
inline std::string mutate(std::string input, std::mt19937& random,
                          const std::vector<std::string>& pieces = {}) {
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < edits; ++i) {
        const std::size_t at = input.empty() ? 0 : random() % (input.size() + 1);
        switch (random() % 4) {
        case 0:
            if (at < input.size()) {
                input[at] = static_cast<char>(random());
            }
            break;
        case 1:
            if (pieces.empty()) {
                input.insert(at, 1, static_cast<char>(random()));
            } else {
                input.insert(at, pieces[random() % pieces.size()]);
            }
            break;
        case 2:
            input.erase(at, 1 + random() % 7);
            break;
        default:
            input.insert(at, input.substr(at, random() % 32));
            break;
        }
    }
    return input;
}

} // namespace quorvel_test
