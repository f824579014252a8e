#pragma once

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace flow {

// One "#! after SCRIPT log TEXT" line of a script: the lines after it run only once SCRIPT (a
// script running together with this one, by its file name) printed a line containing TEXT.
struct Barrier {
    std::size_t line = 0; // the line of the script (from 1) that holds
    std::string script;
    std::string text; // empty when the line is not of that form
};

// The barriers of a script, in the order of its lines (anywhere in it, not only at the top).
std::vector<Barrier> read_barriers(const std::filesystem::path& script);

// The barriers of the scripts of one group running together. Every call is made with `mutex`
// held, the mutex that also guards the group's outputs.
class FlowBarriers {
public:
    FlowBarriers(std::vector<std::string> names,
                 const std::vector<std::vector<std::string>>& outputs);

    // Script k printed a line, or ended: a held script may go on.
    void printed() { changed_.notify_all(); }
    void ended(std::size_t k);

    // Holds script k until script `other` printed a line containing `text`, after the line that
    // let k's previous hold on `other` go (each hold takes a line of its own). Returns why the
    // wait ended without that line (empty when it came): `other` ended without printing it, or
    // every script still running is held by another.
    std::string hold(std::unique_lock<std::mutex>& lock, std::size_t k, std::size_t other,
                     const std::string& text);

private:
    struct Hold {
        std::size_t other;
        std::string text;
    };
    std::optional<std::size_t> found(std::size_t k, const Hold& hold) const;
    bool stuck() const;

    std::vector<std::string> names_;
    const std::vector<std::vector<std::string>>& outputs_;
    std::condition_variable changed_;
    std::vector<bool> ended_;
    std::vector<std::optional<Hold>> holding_;
    // (held script, script waited for): where in the latter's output the next hold looks.
    std::map<std::pair<std::size_t, std::size_t>, std::size_t> next_;
};

} // namespace flow
