/*
 * Lets scripts that run together wait for each other's output. read_barriers() finds the waits
 * written in a script, and hold() carries one out by sleeping on a condition variable until the
 * wanted line is in the other script's output, that script ends, or nobody can go on. The outputs
 * belong to the caller and are read by reference under the caller's mutex, so whoever adds a line
 * must signal it.
 */
#include "FlowBarriers.h"

#include <fstream>
#include <sstream>

namespace flow {

std::vector<Barrier> read_barriers(const std::filesystem::path& script) {
    std::vector<Barrier> barriers;
    std::ifstream in(script);
    std::string line;
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line);
        std::string mark;
        std::string word;
        words >> mark >> word;
        // The mark must stand as a word of its own: "#! after b log ready now" gives script "b"
        // and text "ready now".
        if (mark != "#!" || word != "after") {
            continue;
        }
        Barrier b;
        b.line = number;
        std::string log;
        words >> b.script >> log;
        std::getline(words >> std::ws, b.text);
        // A malformed line is kept with an empty text, not dropped, so that the caller can tell.
        if (log != "log") {
            b.text.clear();
        }
        barriers.push_back(std::move(b));
    }
    return barriers;
}

FlowBarriers::FlowBarriers(std::vector<std::string> names,
                           const std::vector<std::vector<std::string>>& outputs)
    : names_(std::move(names)), outputs_(outputs), ended_(names_.size(), false),
      holding_(names_.size()) {}

void FlowBarriers::ended(std::size_t k) {
    ended_[k] = true;
    changed_.notify_all();
}

std::string FlowBarriers::hold(std::unique_lock<std::mutex>& lock, std::size_t k, std::size_t other,
                               const std::string& text) {
    holding_[k] = Hold{other, text};
    // The others may be waiting for this one: now that it is held too, they may be stuck.
    changed_.notify_all();
    std::string why;
    changed_.wait(lock, [&] {
        // Looked for before the end of the other script, so a line printed just before it ended
        // still counts. A match at index 4 makes the next hold start at 5.
        if (auto at = found(k, *holding_[k])) {
            next_[{k, other}] = *at + 1;
            return true;
        }
        if (ended_[other]) {
            why = names_[other] + " ended without printing a line containing \"" + text + "\"";
            return true;
        }
        if (stuck()) {
            why = "every script still running waits for another one";
            return true;
        }
        return false;
    });
    // Cleared on failure as well: this script counts as running again, so the others do not take
    // the group for stuck.
    holding_[k].reset();
    return why;
}

std::optional<std::size_t> FlowBarriers::found(std::size_t k, const Hold& hold) const {
    const auto from = next_.find({k, hold.other});
    const auto& lines = outputs_[hold.other];
    for (std::size_t at = from == next_.end() ? 0 : from->second; at < lines.size(); ++at) {
        if (lines[at].find(hold.text) != std::string::npos) {
            return at;
        }
    }
    return std::nullopt;
}

bool FlowBarriers::stuck() const {
    for (std::size_t j = 0; j < names_.size(); ++j) {
        // A held script whose line has already come can go on even if it has not woken yet.
        if (!ended_[j] && (!holding_[j] || found(j, *holding_[j]))) {
            return false;
        }
    }
    return true;
}

} // namespace flow
