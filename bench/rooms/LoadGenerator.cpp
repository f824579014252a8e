/*
 * Drives connected socket pairs as load: a caller sends numbered calls, its echo partner answers
 * with the same number, and replies, order, losses and sampled round trips are counted. The
 * constructor spreads the pairs over workers, each with its own epoll set and, during run(), its
 * own thread. A worker reads into a buffer per connection, cuts out whole frames, queues answers
 * in an output buffer and flushes that to the socket. run() moves the shared phase forward and the
 * workers follow it; their plain counters are read only after the join.
 */
#include "bench/rooms/LoadGenerator.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace rooms::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Sequence numbers travel as eight digits (10000000 + n) so that every frame of a kind has
// the same length and its digits sit at the same place: a valid JSON integer without leading
// zeros, patched into a template rather than formatted.
constexpr int seq_base = 10000000;
// Leaves room for sequence numbers up to 89999999; one more and seq_base + n would need a ninth
// digit.
constexpr int seq_digits = 8;
constexpr int sample_every = 16; // every 16th call's round trip is timed
constexpr std::size_t max_samples = 1000;
// Size of each receive buffer, and so the largest frame, header included, that parse() accepts.
constexpr std::size_t read_size = 64 * 1024;

// Set by run() alone and only ever moved forward. In stopping, callers start nothing new while
// replies still come home; finished ends the loops.
enum Phase : int { waiting, running, stopping, finished };

// The digits are followed by just "]}", so make_template() and read_seq() can find them by
// counting back from the end.
std::string call_text(std::string_view name) {
    return R"({"op":"rpc","view":1,"name":")" + std::string(name) + R"(","args":[)" +
           std::to_string(seq_base) + "]}";
}

// A call frame encoded once for one connection, and where its digits are.
struct Template {
    std::string frame;
    std::size_t digits_at = 0;
    std::array<std::uint8_t, seq_digits> mask{}; // what each digit is masked with
};

// Encodes the call with sequence number 0 and works out where append() has to patch it. The Ping
// text is 53 bytes, so its digits begin at 53 - 2 - 8 = 43.
Template make_template(Framing framing, std::string_view name, const MaskKey& key) {
    const std::string text = call_text(name);
    Template t;
    t.frame = encode_frame(framing, text, key);
    // The payload ends the frame in either framing, so the difference in size is the length of all
    // that precedes it.
    const std::size_t payload_at = t.frame.size() - text.size();
    const std::size_t digits_in_text = text.size() - 2 - seq_digits;
    t.digits_at = payload_at + digits_in_text;
    for (int i = 0; i < seq_digits; ++i) {
        // Masking repeats the four key bytes from the payload's start: with digits at 43 the first
        // uses key[3], the next key[0]. A zero leaves the digits of the unmasked framing as they
        // are.
        t.mask[i] = framing == Framing::websocket ? key[(digits_in_text + i) % 4] : 0;
    }
    return t;
}

// Copies the template behind whatever is still queued, then overwrites its digits, last one first.
// For seq 42 the value is 10000042, so 2 is written first, then 4, then zeros and the leading 1.
void append(std::string& out, const Template& t, int seq) {
    // Taken before the frame is appended, while out.size() is still the place where it will begin.
    const std::size_t at = out.size() + t.digits_at;
    out += t.frame;
    unsigned value = static_cast<unsigned>(seq_base + seq);
    for (int i = seq_digits - 1; i >= 0; --i) {
        out[at + i] = static_cast<char>(static_cast<std::uint8_t>('0' + value % 10) ^ t.mask[i]);
        value /= 10;
    }
}

// The sequence number of a relayed call named `name`, read from its last bytes alone
// (`"name":"<name>","args":[DDDDDDDD]}`, the end of the frame whichever relay stamped it);
// -1 for anything else.
int read_seq(std::string_view payload, std::string_view tail_before_digits) {
    // For a Pong this is 22 + 8 + 2 = 32 bytes. The length is checked first because the
    // subtraction below would wrap on a shorter payload.
    const std::size_t tail = tail_before_digits.size() + seq_digits + 2;
    if (payload.size() < tail || !payload.ends_with("]}") ||
        payload.substr(payload.size() - tail, tail_before_digits.size()) != tail_before_digits) {
        return -1;
    }
    int value = 0;
    for (char c : payload.substr(payload.size() - seq_digits - 2, seq_digits)) {
        if (c < '0' || c > '9') {
            return -1;
        }
        value = value * 10 + (c - '0');
    }
    // 10000042 gives 42. Digits below seq_base give a negative number, which on_call() treats like
    // -1.
    return value - seq_base;
}

// Reads another thread's CPU clock, so the thread must not have been joined yet; a failed call
// yields 0.
double thread_cpu_seconds(pthread_t thread) {
    clockid_t clock{};
    timespec ts{};
    if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &ts) != 0) {
        return 0;
    }
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

} // namespace

// State of one socket. Unsent output is out from out_sent on; unparsed input is the first in_used
// bytes of in.
struct Connection {
    int fd = -1;
    bool caller = false;
    bool dead = false;
    bool forgotten = false;
    bool waiting_to_write = false;
    Template out_frame;
    std::string_view expected_tail; // what the frames this side receives end with
    std::string in;
    std::size_t in_used = 0;
    std::string out;
    std::size_t out_sent = 0;
    int next_to_send = 0; // caller: calls sent
    int next_expected = 0;
    long received = 0;
    Clock::time_point sample_sent{};
};

struct LoadGenerator::Worker {
    int epoll = -1;
    int in_flight = 8;
    Framing framing = Framing::websocket;
    bool write_each_call = false;
    // Rate of each caller; at zero or less the loop is closed, and a reply triggers the next call.
    double calls_per_second = 0;
    std::vector<Connection*> callers;
    std::vector<std::unique_ptr<Connection>> connections;
    std::thread thread;
    std::atomic<int>* phase = nullptr;
    int cpu = -1;

    // Published for the main thread, each on a line of its own.
    alignas(64) std::atomic<long> replies{0};
    alignas(64) std::atomic<bool> drained{false};
    std::atomic<bool> ready{false};

    // What only this thread touches.
    alignas(64) long local_replies = 0;
    long misordered = 0;
    long unexpected = 0;
    std::vector<double> samples;

    ~Worker() {
        for (auto& c : connections) {
            ::close(c->fd);
        }
        if (epoll >= 0) {
            ::close(epoll);
        }
    }

    // Takes over the descriptor, which ~Worker() closes. The epoll event and callers hold the
    // Connection's raw address; it stays valid as connections grows because the object sits behind
    // a unique_ptr.
    void add(int fd, bool caller, const MaskKey& key) {
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        c->caller = caller;
        c->out_frame = make_template(framing, caller ? "Ping" : "Pong", key);
        c->expected_tail = caller ? R"("name":"Pong","args":[)" : R"("name":"Ping","args":[)";
        // recv() writes straight into the string, so it needs its full size and not just the
        // capacity.
        c->in.resize(read_size);
        c->out.reserve(4096);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.ptr = c.get();
        if (::epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &event) != 0) {
            throw std::runtime_error(std::string("bench: epoll_ctl: ") + std::strerror(errno));
        }
        if (caller) {
            callers.push_back(c.get());
        }
        connections.push_back(std::move(c));
    }

    void pin() {
        if (cpu < 0) {
            return;
        }
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        pthread_setaffinity_np(pthread_self(), sizeof set, &set);
    }

    void send_call(Connection& c) {
        const int seq = c.next_to_send++;
        if (seq % sample_every == 0) {
            // Stamped before the frame is queued, so time spent in the output buffer is part of
            // the round trip. With 8 in flight one stamp is enough: reply 16 is in before call 32
            // goes out.
            c.sample_sent = Clock::now();
        }
        append(c.out, c.out_frame, seq);
        written(c);
    }

    // A frame was queued: the client that writes each call alone writes it now.
    void written(Connection& c) {
        if (write_each_call) {
            flush(c);
        }
    }

    // An echo sends the received number back; a caller counts the reply and, in the closed loop,
    // sends one new call, which keeps the number in flight constant.
    void on_call(Connection& c, int seq) {
        if (seq < 0) {
            ++unexpected;
            return;
        }
        // Counting resumes from the number received, so a gap is noted once: after 5, a 7 is
        // misordered and the 8 behind it is not.
        misordered += seq != c.next_expected ? 1 : 0;
        c.next_expected = seq + 1;
        ++c.received;
        if (!c.caller) {
            append(c.out, c.out_frame, seq);
            written(c);
            return;
        }
        ++local_replies;
        if (seq % sample_every == 0 && samples.size() < max_samples) {
            samples.push_back(
                std::chrono::duration<double, std::micro>(Clock::now() - c.sample_sent).count());
        }
        if (calls_per_second <= 0 && phase->load(std::memory_order_relaxed) == running) {
            send_call(c);
        }
    }

    // Every whole frame in the connection's buffer; what is left of a frame moves to the front.
    void parse(Connection& c) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.in.data());
        std::size_t at = 0;
        while (true) {
            const std::size_t left = c.in_used - at;
            std::size_t header = 0;
            std::size_t size = 0;
            bool text = true;
            if (framing == Framing::length_prefixed) {
                if (left < 4) {
                    break;
                }
                header = 4;
                // Big-endian: 00 00 01 2c is 256 + 44 = 300 bytes.
                size = (std::size_t{bytes[at]} << 24) | (std::size_t{bytes[at + 1]} << 16) |
                       (std::size_t{bytes[at + 2]} << 8) | bytes[at + 3];
            } else {
                if (left < 2) {
                    break;
                }
                header = 2;
                size = bytes[at + 1] & 0x7f;
                // 126 says that the next two bytes hold the length; smaller values are the length
                // itself.
                if (size == 126) {
                    header = 4;
                    if (left < header) {
                        break;
                    }
                    size = (std::size_t{bytes[at + 2]} << 8) | bytes[at + 3];
                }
                text = bytes[at] == 0x81;
                if (size == 127 || (bytes[at + 1] & 0x80) != 0) {
                    // Not a frame this relay sends a load client.
                    ++unexpected;
                    c.dead = true;
                    return;
                }
            }
            // Keeps an unfinished frame shorter than the buffer, so recv() has at least one byte
            // of room; a read of zero bytes would look like the end of the stream.
            if (size > read_size - header) {
                ++unexpected;
                c.dead = true;
                return;
            }
            if (left < header + size) {
                break;
            }
            if (text) {
                on_call(c, read_seq(std::string_view(c.in.data() + at + header, size),
                                    c.expected_tail));
            } else {
                ++unexpected; // a ping or close from the relay
            }
            at += header + size;
        }
        c.in_used -= at;
        if (at > 0 && c.in_used > 0) {
            std::memmove(c.in.data(), c.in.data() + at, c.in_used);
        }
    }

    // EPOLLOUT is watched only while output is stuck, since the level-triggered set would
    // otherwise report a writable socket on every wait. The early return spares a system call when
    // nothing changes.
    void want_write(Connection& c, bool want) {
        if (c.waiting_to_write == want) {
            return;
        }
        c.waiting_to_write = want;
        epoll_event event{};
        event.events = want ? EPOLLIN | EPOLLOUT : EPOLLIN;
        event.data.ptr = &c;
        ::epoll_ctl(epoll, EPOLL_CTL_MOD, c.fd, &event);
    }

    // On a full socket out_sent keeps the place, and frames may still be appended behind it; the
    // buffer is emptied only once all of it is sent.
    void flush(Connection& c) {
        if (c.dead) {
            return;
        }
        while (c.out_sent < c.out.size()) {
            const ssize_t n = ::send(c.fd, c.out.data() + c.out_sent, c.out.size() - c.out_sent,
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                c.out_sent += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                want_write(c, true);
                return;
            } else {
                c.dead = true;
                return;
            }
        }
        c.out.clear();
        c.out_sent = 0;
        want_write(c, false);
    }

    void on_readable(Connection& c) {
        while (true) {
            const ssize_t n =
                ::recv(c.fd, c.in.data() + c.in_used, c.in.size() - c.in_used, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                c.dead = true;
                break;
            }
            if (n < 0) {
                // Nothing there, or interrupted: the level-triggered set reports the socket again
                // if data is waiting.
                break;
            }
            c.in_used += static_cast<std::size_t>(n);
            parse(c);
            // A full read may have left more behind; a short one took everything there was.
            if (c.dead || static_cast<std::size_t>(n) < read_size / 2) {
                break;
            }
        }
        // Answers that parse() queued go out together here, unless write_each_call has sent them
        // one by one.
        if (!c.dead) {
            flush(c);
        }
    }

    // A connection that failed leaves the set, so that its error is not reported again and
    // again; what it had in flight counts as lost.
    void forget_if_dead(Connection& c) {
        if (c.dead && !c.forgotten) {
            c.forgotten = true;
            ::epoll_ctl(epoll, EPOLL_CTL_DEL, c.fd, nullptr);
        }
    }

    // Dead callers count as home, or one failed connection would hold up the drain until its time
    // limit.
    bool all_home() const {
        return std::all_of(connections.begin(), connections.end(), [](const auto& c) {
            return !c->caller || c->dead || c->received == c->next_to_send;
        });
    }

    void loop() {
        pin();
        // Pinning comes first, so that run() takes its starting CPU time after it.
        ready.store(true);
        ready.notify_all();
        phase->wait(waiting);
        const auto start = Clock::now();
        if (calls_per_second <= 0) {
            for (auto* c : callers) {
                for (int k = 0; k < in_flight; ++k) {
                    send_call(*c);
                }
                flush(*c);
                forget_if_dead(*c);
            }
        }
        // At a fixed rate the callers take turns: the m-th call of this thread is due at
        // m / (callers x rate) seconds.
        const double spacing_s =
            calls_per_second > 0 && !callers.empty()
                ? 1.0 / (calls_per_second * static_cast<double>(callers.size()))
                : 0;
        long next_due = 0;
        std::array<epoll_event, 256> events{};
        while (true) {
            const int current = phase->load(std::memory_order_relaxed);
            if (current == finished) {
                break;
            }
            // A phase change does not interrupt epoll_wait(), so this cap bounds how long an idle
            // worker can miss one.
            int timeout_ms = 5;
            if (spacing_s > 0 && current == running) {
                const double now_s = std::chrono::duration<double>(Clock::now() - start).count();
                // With 4 callers at 50 calls per second the spacing is 5 ms, and call 6 is due at
                // 30 ms from caller 6 % 4 = 2. A late thread sends all overdue calls at once; a
                // dead caller's turn passes unused, so the others keep their rate.
                for (; static_cast<double>(next_due) * spacing_s <= now_s; ++next_due) {
                    Connection& c = *callers[static_cast<std::size_t>(next_due) % callers.size()];
                    if (!c.dead) {
                        send_call(c);
                        flush(c);
                        forget_if_dead(c);
                    }
                }
                const double wait_s = static_cast<double>(next_due) * spacing_s - now_s;
                // Rounded up, so that a wait of 0.4 ms becomes 1 ms instead of a spin with a
                // timeout of 0.
                timeout_ms = std::clamp(static_cast<int>(wait_s * 1000.0) + 1, 0, 5);
            }
            const int n =
                ::epoll_wait(epoll, events.data(), static_cast<int>(events.size()), timeout_ms);
            for (int i = 0; i < n; ++i) {
                auto& c = *static_cast<Connection*>(events[i].data.ptr);
                if (c.dead) {
                    continue;
                }
                // Errors and hang-ups go through recv(), which reports them and marks the
                // connection dead. Reading ends with a flush, so EPOLLOUT needs its own branch
                // only when it comes alone.
                if ((events[i].events & (EPOLLIN | EPOLLERR | EPOLLHUP)) != 0) {
                    on_readable(c);
                } else if ((events[i].events & EPOLLOUT) != 0) {
                    flush(c);
                }
                forget_if_dead(c);
            }
            replies.store(local_replies, std::memory_order_relaxed);
            if (current == stopping && !drained.load(std::memory_order_relaxed) && all_home()) {
                drained.store(true);
            }
        }
    }
};

LoadGenerator::LoadGenerator(const std::vector<LoadPair>& pairs, LoadOptions options)
    : options_(std::move(options)) {
    const int threads = std::max(1, options_.threads);
    for (int i = 0; i < threads; ++i) {
        auto w = std::make_unique<Worker>();
        w->epoll = ::epoll_create1(EPOLL_CLOEXEC);
        w->in_flight = options_.in_flight;
        w->framing = options_.framing;
        w->write_each_call = options_.write_each_call;
        w->calls_per_second = options_.calls_per_second;
        if (!options_.cpus.empty()) {
            // CPUs are reused in turn: with two listed, the third worker gets the first again.
            w->cpu = options_.cpus[static_cast<std::size_t>(i) % options_.cpus.size()];
        }
        workers_.push_back(std::move(w));
    }
    MaskKey key{0x5a, 0x13, 0xc7, 0x2e};
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // Both ends of a pair land on one worker, so its thread handles the call and the echo
        // alike.
        auto& w = *workers_[i % workers_.size()];
        // A key of its own for each connection, as clients choose them.
        key[i % 4] = static_cast<std::uint8_t>(key[i % 4] * 31 + 7);
        w.add(pairs[i].caller, true, key);
        w.add(pairs[i].echo, false, key);
    }
}

LoadGenerator::~LoadGenerator() = default;

// The callbacks bracket the measured window: opened runs just before the workers are released,
// closed right after they are told to stop and before the drain. Both are called unconditionally,
// so neither may be empty.
LoadFigures LoadGenerator::run(std::chrono::milliseconds window,
                               const std::function<void()>& opened,
                               const std::function<void()>& closed) {
    std::atomic<int> phase{waiting};
    for (auto& w : workers_) {
        w->phase = &phase;
        w->thread = std::thread([&w = *w] { w.loop(); });
    }
    // The CPU clocks are read only once every worker is up, which keeps thread start-up out of the
    // figures.
    for (auto& w : workers_) {
        w->ready.wait(false);
    }
    auto client_cpu = [&] {
        double total = 0;
        for (auto& w : workers_) {
            total += thread_cpu_seconds(w->thread.native_handle());
        }
        return total;
    };
    LoadFigures figures;
    const double cpu_start = client_cpu();
    opened();
    const auto start = Clock::now();
    phase.store(running);
    phase.notify_all();
    std::this_thread::sleep_for(window);
    phase.store(stopping);
    figures.wall_seconds = std::chrono::duration<double>(Clock::now() - start).count();
    closed();
    // Taken before the drain, so that waiting for late replies is not charged to the window.
    figures.client_cpu_seconds = client_cpu() - cpu_start;
    for (auto& w : workers_) {
        figures.replies += w->replies.load();
    }
    // Calls still in flight get up to 30 seconds to come home before they are counted as lost.
    const auto drain_end = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < drain_end &&
           !std::all_of(workers_.begin(), workers_.end(),
                        [](const auto& w) { return w->drained.load(); })) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    phase.store(finished);
    for (auto& w : workers_) {
        // The join makes the worker's plain fields readable here, and it comes before phase, a
        // local the thread points to, goes out of scope.
        w->thread.join();
        figures.misordered += w->misordered;
        figures.unexpected += w->unexpected;
        figures.round_trips_us.insert(figures.round_trips_us.end(), w->samples.begin(),
                                      w->samples.end());
        for (auto& c : w->connections) {
            if (c->caller) {
                // Includes what a dead caller never got back: 100 sent and 97 received adds 3.
                figures.lost += c->next_to_send - c->received;
            }
        }
    }
    return figures;
}

} // namespace rooms::bench
