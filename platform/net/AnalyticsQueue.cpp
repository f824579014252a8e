/*
 * Keeps unsent events in a deque in memory and mirrors them to a file of lines. Construction
 * claims a file and then loads what it holds; after that push appends a line, while pop and any
 * dropping of old events rewrite the file from the deque. The deque is the authority: when a disk
 * write fails, the events stay queued in memory. The public calls take `mutex_`, and the private
 * helpers rely on the caller holding it, since locking it twice would deadlock.
 */
#include "platform/net/AnalyticsQueue.h"

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

namespace net {

namespace {

// Parses without exceptions, so a torn line such as `{"a":1` merely gives false; valid JSON that
// is no object, such as `12`, is refused too.
bool is_event(const std::string& line) {
    auto parsed = nlohmann::json::parse(line, nullptr, false);
    return !parsed.is_discarded() && parsed.is_object();
}

// One write may take only part of the text, so the loop goes on from where it stopped. An
// interrupted call is repeated; other errors, or no progress, end it with false.
bool write_all(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

AnalyticsQueue::AnalyticsQueue(const std::filesystem::path& folder, Limits limits)
    : limits_(limits) {
    // The claim has to come first, as it sets the `file_` that load reads. No lock is needed here:
    // no other thread has the object yet.
    claim_file(folder);
    load();
}

AnalyticsQueue::~AnalyticsQueue() {
    if (lock_fd_ >= 0) {
        ::close(lock_fd_); // releases the claim
    }
}

void AnalyticsQueue::claim_file(const std::filesystem::path& folder) {
    // With `file_` left empty, the methods that touch the disk return early, and the queue works
    // in memory.
    if (folder.empty()) {
        return;
    }
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    for (int slot = 0; slot < max_files; ++slot) {
        std::string base =
            slot == 0 ? "analytics-queue" : "analytics-queue-" + std::to_string(slot);
        auto lock = folder / (base + ".lock");
        // The lock sits on a file of its own because rewrite_file removes the event file when the
        // queue is empty. Close-on-exec keeps a program started by the game from inheriting the
        // descriptor and holding the claim on.
        int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            break;
        }
        // Does not wait: a lock held by another queue means trying the next slot, up to number 7.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lock_fd_ = fd;
            file_ = folder / (base + ".jsonl");
            return;
        }
        ::close(fd);
    }
    engine::Log::warning("No file for unsent analytics events could be claimed; they are kept "
                         "in memory only.");
}

void AnalyticsQueue::load() {
    if (file_.empty() || !std::filesystem::exists(file_)) {
        return;
    }
    auto text = engine::read_file(file_);
    if (!text) {
        engine::Log::warning("Queued analytics events could not be read: " + text.error());
        return;
    }
    std::istringstream lines(*text);
    std::deque<std::string> kept;
    for (std::string line; std::getline(lines, line);) {
        if (is_event(line)) {
            kept.push_back(std::move(line));
        }
    }
    auto lines_read = static_cast<std::size_t>(std::count(text->begin(), text->end(), '\n'));
    // The file can stay as it is only if each line was kept and the last ends in a newline. For
    // `{}\n{}` both events are kept, but the missing last newline forces a rewrite; otherwise the
    // next append would join the second line.
    bool clean = text->empty() || (text->back() == '\n' && kept.size() == lines_read);
    if (!clean) {
        engine::Log::warning("Unreadable lines of the queued analytics events (a write cut short) "
                             "were dropped.");
    }
    for (auto& event : kept) {
        // The file may hold more than the present limits allow; the oldest then go, and the file
        // is rewritten to match.
        if (make_room(event.size() + 1)) {
            clean = false;
        }
        bytes_ += event.size() + 1;
        events_.push_back(std::move(event));
    }
    if (!clean) {
        rewrite_file();
    }
}

void AnalyticsQueue::push(std::string event) {
    std::lock_guard lock(mutex_);
    std::size_t line_bytes = event.size() + 1;
    // An event that would not fit even in an empty queue is refused before older ones are dropped
    // for it. With 524288 bytes allowed, an event of 524288 takes 524289 with its newline and is
    // refused.
    if (line_bytes > limits_.max_bytes || limits_.max_events == 0) {
        engine::Log::warning("An analytics event too large to queue was dropped.");
        return;
    }
    bool dropped = make_room(line_bytes);
    bytes_ += line_bytes;
    events_.push_back(std::move(event));
    // Dropped events are still at the head of the file, where an append cannot remove them. The
    // rewrite already includes the new event, so it is not appended as well.
    if (dropped) {
        rewrite_file();
    } else {
        append_to_file(events_.back());
    }
}

// Drops the oldest events until one of `line_bytes` fits; true when any was dropped.
bool AnalyticsQueue::make_room(std::size_t line_bytes) {
    bool dropped = false;
    // Counts the queue as if the new event were in it: with 2000 queued and 2000 allowed, 2001 is
    // too many and one goes. Both limits must hold before the loop ends.
    while (!events_.empty() &&
           (events_.size() + 1 > limits_.max_events || bytes_ + line_bytes > limits_.max_bytes)) {
        bytes_ -= events_.front().size() + 1;
        events_.pop_front();
        dropped = true;
    }
    if (dropped && !warned_full_) {
        warned_full_ = true;
        engine::Log::warning("The queue of unsent analytics events is full; the oldest are "
                             "dropped to make room.");
    }
    return dropped;
}

// Gives copies, so the caller can send them without holding the lock.
std::vector<std::string> AnalyticsQueue::front(std::size_t count) const {
    std::lock_guard lock(mutex_);
    count = std::min(count, events_.size());
    return {events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(count)};
}

void AnalyticsQueue::pop(std::size_t count) {
    std::lock_guard lock(mutex_);
    count = std::min(count, events_.size());
    for (std::size_t i = 0; i < count; ++i) {
        bytes_ -= events_.front().size() + 1;
        events_.pop_front();
    }
    // The warning is armed again only by a full drain, so a queue hovering near its limit does not
    // repeat it.
    if (events_.empty()) {
        warned_full_ = false;
    }
    if (count > 0) {
        rewrite_file();
    }
}

std::size_t AnalyticsQueue::size() const {
    std::lock_guard lock(mutex_);
    return events_.size();
}

std::size_t AnalyticsQueue::bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

// Appends are not flushed to disk one by one: a crash may lose or tear the last few lines,
// which the next load tolerates, while a flush per event would cost the frame loop.
void AnalyticsQueue::append_to_file(const std::string& line) {
    if (file_.empty()) {
        return;
    }
    std::error_code ignored;
    std::filesystem::create_directories(file_.parent_path(), ignored);
    int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    bool ok = fd >= 0 && write_all(fd, line + '\n');
    if (fd >= 0 && ::close(fd) != 0) {
        ok = false;
    }
    if (!ok) {
        // A write cut short would glue the next append onto half a line: write it all anew.
        engine::Log::warning("An analytics event could not be appended to its queue on disk: " +
                             std::string(std::strerror(errno)));
        // push has already put the event in the deque, so the rewrite saves it too.
        rewrite_file();
    }
}

void AnalyticsQueue::rewrite_file() {
    if (file_.empty()) {
        return;
    }
    // An empty queue is stored as no file at all, which load takes as nothing to read.
    if (events_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(file_, ignored);
        return;
    }
    std::string text;
    // `bytes_` counts each event with its newline, so it is exactly the length of the text built
    // here.
    text.reserve(bytes_);
    for (const auto& event : events_) {
        text += event;
        text += '\n';
    }
    // A failure is only logged; the events remain in memory, and a later rewrite writes them all
    // again.
    if (auto written = engine::write_file_atomically(file_, text); !written) {
        engine::Log::warning("Queued analytics events could not be saved: " + written.error());
    }
}

} // namespace net
