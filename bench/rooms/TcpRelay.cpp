/*
 * The relay runs a single epoll thread that joins accepted loopback connections in twos and copies
 * complete frames from one side to the other. The constructor binds, listens and fills the epoll
 * set before it starts the thread, which runs a `Loop` on its own stack. An epoll event carries a
 * `Link` pointer, and readable data goes through `read`, which sends to the partner at once or
 * leaves the rest in the partner's `out` for `flush`. Link state belongs to that thread alone, so
 * it needs no locks; the peak queue size is atomic because other threads may ask for it.
 * Destruction wakes the thread through an eventfd and joins it before closing the shared
 * descriptors.
 */
#include "bench/rooms/TcpRelay.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <stdexcept>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace rooms::bench {

namespace {

constexpr std::size_t read_size = 64 * 1024;

// One side of a pair.
struct Link {
    int fd = -1;
    // Null until a second connection arrives.
    Link* partner = nullptr;
    std::vector<char> in = std::vector<char>(read_size);
    // Bytes held at the front of `in`; between reads they are just the start of an unfinished
    // frame.
    std::size_t in_used = 0;
    std::string out; // what the partner sent that the socket has not taken yet
    // How far into `out` the kernel has taken; advancing it avoids shifting the string after each
    // partial send.
    std::size_t out_sent = 0;
    bool reading = false;
    bool writing = false;
    bool paused = false;          // not read while its partner is congested
    std::uint32_t registered = 0; // the events asked of epoll

    std::size_t queued() const { return out.size() - out_sent; }
};

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string("tcp floor: ") + what + ": " + std::strerror(errno));
}

// The end of the whole frames at the front of `bytes`; a frame longer than the buffer makes
// the buffer grow so that it can be read whole.
std::size_t whole_frames(Link& link) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(link.in.data());
    std::size_t at = 0;
    // With 20 bytes held and a first size of 6, `at` moves to 10; if the next header says 12, that
    // frame needs 16 bytes but 10 remain, so the result is 10.
    while (link.in_used - at >= 4) {
        const std::size_t size =
            TcpRelay::decode_size({bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]});
        if (4 + size > link.in.size()) {
            link.in.resize(4 + size);
            // The resize may have moved the storage, so the old pointer must not be used again.
            bytes = reinterpret_cast<const unsigned char*>(link.in.data());
        }
        if (link.in_used - at < 4 + size) {
            break;
        }
        at += 4 + size;
    }
    return at;
}

class Loop {
public:
    Loop(int epoll, std::atomic<std::size_t>& peak) : epoll_(epoll), peak_(peak) {}

    void accept_all(int listener) {
        while (true) {
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                return;
            }
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            // Epoll keeps raw `Link` pointers, so each link has its own allocation that stays put
            // when the vector grows. Dropped links stay in the vector too, since a later event of
            // the same batch may still point at one.
            auto& link = *links_.emplace_back(std::make_unique<Link>());
            link.fd = fd;
            // The first of a pair is not registered with epoll, so what it sends stays in its
            // socket until a partner exists. `read` can therefore rely on `partner` being set.
            if (waiting_ == nullptr) {
                waiting_ = &link;
                continue;
            }
            link.partner = waiting_;
            waiting_->partner = &link;
            waiting_->reading = true;
            link.reading = true;
            update(*waiting_);
            update(link);
            waiting_ = nullptr;
        }
    }

    void on_event(Link& link, std::uint32_t events) {
        if (link.fd < 0) {
            return;
        }
        if ((events & EPOLLOUT) != 0) {
            flush(link);
        }
        // The descriptor is checked again because `flush` may have dropped the link. Errors and
        // hang-ups go to `read` as well, where `recv` reports them.
        if (link.fd >= 0 && (events & (EPOLLIN | EPOLLERR | EPOLLHUP)) != 0 && link.reading) {
            read(link);
        }
    }

    ~Loop() {
        for (auto& link : links_) {
            if (link->fd >= 0) {
                ::close(link->fd);
            }
        }
    }

private:
    void update(Link& link) {
        const std::uint32_t events = (link.reading ? EPOLLIN : 0U) | (link.writing ? EPOLLOUT : 0U);
        if (events == link.registered) {
            return;
        }
        epoll_event event{};
        event.events = events;
        event.data.ptr = &link;
        ::epoll_ctl(epoll_, link.registered == 0 ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, link.fd, &event);
        link.registered = events;
    }

    void drop(Link& link) {
        if (link.fd < 0) {
            return;
        }
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, link.fd, nullptr);
        ::close(link.fd);
        // Marking this side closed before visiting the partner, and clearing the partner's pointer
        // back, ends the recursion after both sides. Bytes still in either `out` are not sent.
        link.fd = -1;
        if (Link* partner = link.partner) {
            partner->partner = nullptr;
            drop(*partner);
        }
    }

    // One read, and every whole frame it completed to the partner in one write: straight from
    // the read buffer when nothing waits before it, else behind what waits.
    void read(Link& link) {
        // There is always room here: what is left after the previous read is shorter than one
        // frame, and `whole_frames` has made the buffer large enough for that frame. A length of
        // zero would return 0 and look like a closed connection.
        const ssize_t n =
            ::recv(link.fd, link.in.data() + link.in_used, link.in.size() - link.in_used, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            drop(link);
            return;
        }
        if (n < 0) {
            return;
        }
        link.in_used += static_cast<std::size_t>(n);
        const std::size_t whole = whole_frames(link);
        Link& to = *link.partner;
        std::size_t sent = 0;
        // Sending directly while older bytes wait in `to.out` would let new frames overtake them.
        if (to.queued() == 0 && whole > 0) {
            const ssize_t w = ::send(to.fd, link.in.data(), whole, MSG_NOSIGNAL);
            if (w < 0 && errno != EAGAIN && errno != EINTR) {
                drop(to);
                return;
            }
            sent = w > 0 ? static_cast<std::size_t>(w) : 0;
        }
        // If 600 of 1000 bytes were taken, the last 400 go to `out`, so a frame cut by a partial
        // send continues where it stopped.
        if (sent < whole) {
            to.out.append(link.in.data() + sent, whole - sent);
            // A separate load and store is enough because only the loop thread writes the peak.
            peak_.store(std::max(peak_.load(std::memory_order_relaxed), to.queued()),
                        std::memory_order_relaxed);
            if (!to.writing) {
                to.writing = true;
                update(to);
            }
        }
        link.in_used -= whole;
        if (whole > 0 && link.in_used > 0) {
            std::memmove(link.in.data(), link.in.data() + whole, link.in_used);
        }
        // The check follows the append, so the queue can pass the limit by up to what one read
        // completed.
        if (to.queued() > TcpRelay::flow_pause_bytes) {
            link.reading = false;
            link.paused = true;
            update(link);
        }
    }

    void flush(Link& link) {
        while (link.queued() > 0) {
            const ssize_t w =
                ::send(link.fd, link.out.data() + link.out_sent, link.queued(), MSG_NOSIGNAL);
            if (w < 0 && errno == EINTR) {
                continue;
            }
            if (w < 0 && errno == EAGAIN) {
                break;
            }
            if (w <= 0) {
                drop(link);
                return;
            }
            link.out_sent += static_cast<std::size_t>(w);
        }
        // Epoll is level-triggered here, so asking for writability with nothing to send would wake
        // the loop again and again.
        if (link.queued() == 0) {
            link.out.clear();
            link.out_sent = 0;
            link.writing = false;
            update(link);
        } else if (link.out_sent > read_size) {
            // The sent prefix is cut only once it exceeds 64 KiB, which keeps the cost of moving
            // the remainder from falling on every flush.
            link.out.erase(0, link.out_sent);
            link.out_sent = 0;
        }
        Link* sender = link.partner;
        if (sender != nullptr && sender->paused &&
            link.queued() <= TcpRelay::flow_pause_bytes / 2) {
            sender->paused = false;
            sender->reading = true;
            update(*sender);
        }
    }

    int epoll_;
    std::atomic<std::size_t>& peak_;
    std::vector<std::unique_ptr<Link>> links_;
    Link* waiting_ = nullptr;
};

} // namespace

TcpRelay::TcpRelay() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener_ < 0) {
        fail("socket");
    }
    // The port stays 0, so the kernel picks a free one, and `getsockname` reads it back for
    // `port_`.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 4096) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        fail("listen");
    }
    port_ = ntohs(address.sin_port);
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (epoll_ < 0 || wake_ < 0) {
        fail("epoll");
    }
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.ptr = nullptr; // the listener
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, listener_, &event);
    // The address of `wake_` serves only as a tag that cannot equal a `Link` pointer or the
    // listener's null.
    event.data.ptr = &wake_;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
    thread_ = std::thread([this] { loop(); });
    handle_ = thread_.native_handle();
}

TcpRelay::~TcpRelay() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto ignored = ::write(wake_, &one, sizeof one);
    // The thread uses all three descriptors, so they are closed only after it ends; its `Loop` has
    // closed the client sockets by then.
    thread_.join();
    ::close(wake_);
    ::close(epoll_);
    ::close(listener_);
}

void TcpRelay::loop() {
    pthread_setname_np(pthread_self(), "tcp-floor");
    Loop loop(epoll_, peak_queued_);
    std::array<epoll_event, 256> events{};
    while (true) {
        const int n = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), -1);
        // An interrupted wait returns -1, so no event is handled and the wait starts again.
        for (int i = 0; i < n; ++i) {
            void* tag = events[i].data.ptr;
            if (tag == &wake_) {
                return;
            }
            if (tag == nullptr) {
                loop.accept_all(listener_);
            } else {
                loop.on_event(*static_cast<Link*>(tag), events[i].events);
            }
        }
    }
}

double TcpRelay::cpu_seconds() const {
    clockid_t clock{};
    timespec ts{};
    // Reads the CPU clock of the relay thread from whichever thread calls; a failure gives 0. For
    // example, 2 s and 500000000 ns give 2.5.
    if (pthread_getcpuclockid(handle_, &clock) != 0 || clock_gettime(clock, &ts) != 0) {
        return 0;
    }
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::string TcpRelay::frame(std::string_view payload) {
    // The payload size must fit in 32 bits. The length goes out high byte first and does not count
    // itself: 258 bytes give the header 0, 0, 1, 2.
    const auto n = static_cast<std::uint32_t>(payload.size());
    std::string out{static_cast<char>(n >> 24), static_cast<char>(n >> 16),
                    static_cast<char>(n >> 8), static_cast<char>(n)};
    out += payload;
    return out;
}

std::uint32_t TcpRelay::decode_size(const std::array<unsigned char, 4>& h) {
    // Each byte is widened before the shift, because a plain `unsigned char` would become a signed
    // `int` and a high first byte could reach its sign bit. The bytes 0, 0, 1, 2 give 256 + 2 =
    // 258.
    return (std::uint32_t{h[0]} << 24) | (std::uint32_t{h[1]} << 16) | (std::uint32_t{h[2]} << 8) |
           std::uint32_t{h[3]};
}

} // namespace rooms::bench
