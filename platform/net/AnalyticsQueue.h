#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace net {

// Analytics events waiting for the server, kept on disk so that an outage or a restart of the
// game loses none of them. The file is an append log of one JSON event per line (mode 0600):
// a line torn by a crash mid-append is dropped when the log is read back, and the log is then
// rewritten whole so that the next append starts on a fresh line. Removing events (sent, or
// dropped for room) rewrites it atomically.
//
// Several games on one machine share a data folder, so each queue claims a file of its own
// with a lock held for its life: "analytics-queue.jsonl", else "analytics-queue-1.jsonl" and
// so on; a file another run left behind is taken up by the next queue that claims it.
//
// The queue is bounded in events and in bytes; when a new event does not fit, the oldest go
// first, with one warning until the queue has drained again. Safe to use from any thread.
class AnalyticsQueue {
public:
    struct Limits {
        std::size_t max_events = 2000;
        std::size_t max_bytes = 512 * 1024;
    };

    static constexpr int max_files = 8;

    // Queues in a file of `folder`; an empty folder (or all files claimed) keeps it in memory.
    AnalyticsQueue(const std::filesystem::path& folder, Limits limits);
    explicit AnalyticsQueue(const std::filesystem::path& folder) : AnalyticsQueue(folder, {}) {}
    ~AnalyticsQueue();
    AnalyticsQueue(const AnalyticsQueue&) = delete;
    AnalyticsQueue& operator=(const AnalyticsQueue&) = delete;

    // `event` is one line of JSON text (no newline).
    void push(std::string event);
    // Up to `count` of the oldest events, oldest first; they stay queued until removed.
    std::vector<std::string> front(std::size_t count) const;
    // Removes the `count` oldest events (those `front` gave, once the server has them).
    void pop(std::size_t count);

    std::size_t size() const;
    std::size_t bytes() const;
    const std::filesystem::path& file() const { return file_; }

private:
    void claim_file(const std::filesystem::path& folder);
    void load();
    bool make_room(std::size_t line_bytes);
    void append_to_file(const std::string& line);
    void rewrite_file();

    std::filesystem::path file_;
    int lock_fd_ = -1;
    Limits limits_;
    mutable std::mutex mutex_;
    std::deque<std::string> events_;
    std::size_t bytes_ = 0; // of the file: every event with its newline
    bool warned_full_ = false;
};

} // namespace net
