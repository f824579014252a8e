#include "server/rooms/BatchingSocket.h"

#include <algorithm>
#include <boost/asio/post.hpp>

namespace rooms {

namespace {

// One write gathers at most this many buffers (what the socket layer passes to one sendmsg)
// ...
constexpr std::size_t max_gathered_buffers = 64;
// ... and about this many bytes, so a long queue does not hold up the pongs behind it.
constexpr std::size_t max_gathered_bytes = 256 * 1024;

// The header of a final, unmasked frame of `size` bytes; returns its length.
std::size_t frame_header(std::uint8_t opcode, std::size_t size,
                         std::array<std::uint8_t, 10>& header) {
    header[0] = static_cast<std::uint8_t>(0x80 | opcode); // FIN
    // Lengths below 126 fit in the second byte itself; 126 and 127 there announce a 16-bit or
    // 64-bit length, highest byte first. A text of 300 bytes gives 0x81, 126, 0x01, 0x2C.
    if (size < 126) {
        header[1] = static_cast<std::uint8_t>(size);
        return 2;
    }
    if (size <= 0xFFFF) {
        header[1] = 126;
        header[2] = static_cast<std::uint8_t>(size >> 8);
        header[3] = static_cast<std::uint8_t>(size);
        return 4;
    }
    header[1] = 127;
    for (int i = 0; i < 8; ++i) {
        header[2 + i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(size) >> (56 - 8 * i));
    }
    return 10;
}

// The batch open on this thread, if any.
thread_local BatchingSocket::Batch* current_batch = nullptr;

} // namespace

BatchingSocket::Batch::Batch() : outermost_(current_batch == nullptr) {
    if (outermost_) {
        current_batch = this;
    }
}

BatchingSocket::Batch::~Batch() {
    if (!outermost_) {
        return;
    }
    // Closed before the writes: what they set off (a drained queue lets a held sender read
    // on) is written as without a batch.
    current_batch = nullptr;
    for (auto& state : pending_) {
        state->in_batch = false;
        if (!state->writing && !state->released) {
            state->write_now();
        }
    }
}

BatchingSocket::BatchingSocket(RelaySocket socket)
    : state_(std::make_shared<State>(std::move(socket))) {
    boost::system::error_code ignored;
    // The writes a batch makes at once must never block the shard.
    state_->socket.non_blocking(true, ignored);
}

BatchingSocket::BatchingSocket(RelaySocket socket, std::deque<Entry> queue)
    : BatchingSocket(std::move(socket)) {
    // The first push already starts a write. A 100-byte frame with 30 bytes sent adds 100 and then
    // takes 30 off, leaving 70 counted, while its `written` makes the write resume at byte 30.
    for (auto& entry : queue) {
        // What of a partly written frame went out already is not waiting any more.
        const std::size_t sent = entry.written;
        state_->push(std::move(entry));
        state_->queued_bytes -= sent;
    }
}

void BatchingSocket::send_text(std::shared_ptr<const std::string> text) {
    Entry entry;
    entry.header_bytes = frame_header(0x1, text->size(), entry.header);
    entry.size = entry.header_bytes + text->size();
    entry.text = std::move(text);
    state_->push(std::move(entry));
}

void BatchingSocket::send_control(std::uint8_t opcode, std::string_view payload) {
    Entry entry;
    entry.is_control = true;
    // A longer payload is cut to what a control frame may carry, so the header here is always two
    // bytes.
    entry.control = std::string(payload.substr(0, 125));
    entry.header_bytes = frame_header(opcode, entry.control.size(), entry.header);
    entry.size = entry.header_bytes + entry.control.size();
    state_->push(std::move(entry));
}

void BatchingSocket::drop_queued_text() {
    auto& queue = state_->queue;
    // The entries of the write in flight stay: the socket is reading their bytes.
    auto keep = queue.begin() + static_cast<std::ptrdiff_t>(state_->in_flight);
    // The partition is stable, so the remaining control frames keep their order. Erasing at the
    // end of a deque leaves references to the earlier entries valid, which the buffers of the
    // current write rely on.
    auto dropped =
        std::stable_partition(keep, queue.end(), [](const Entry& e) { return e.is_control; });
    for (auto it = dropped; it != queue.end(); ++it) {
        state_->queued_bytes -= it->size;
    }
    queue.erase(dropped, queue.end());
}

void BatchingSocket::shutdown_after_flush() {
    state_->shutdown_requested = true;
    // Covers a queue that is already empty; otherwise on_written gets here after the last write.
    state_->when_idle();
}

void BatchingSocket::on_drained(std::size_t low_bytes, std::function<void()> drained) {
    // Nothing is called now, even if the queue is already low enough; a completed write or a
    // failure triggers it. A second call replaces the first callback.
    state_->drain_low = low_bytes;
    state_->drained = std::move(drained);
}

void BatchingSocket::release(std::function<void(Released)> released) {
    // From here on push only queues. If a write is in flight, its completion does the handover,
    // because the descriptor must not be taken during it.
    state_->released = std::move(released);
    if (!state_->writing) {
        // Asynchronously, like every other way this completes.
        boost::asio::post(state_->socket.get_executor(), [state = state_] { state->hand_over(); });
    }
}

void BatchingSocket::State::push(Entry entry) {
    if (error || handed_over) {
        return;
    }
    queued_bytes += entry.size;
    queue.push_back(std::move(entry));
    if (writing || released || in_batch) {
        return;
    }
    if (current_batch != nullptr) {
        in_batch = true;
        current_batch->pending_.push_back(shared_from_this());
        return;
    }
    write();
}

bool BatchingSocket::State::gather() {
    buffers.clear();
    std::size_t bytes = 0;
    std::size_t& entries = in_flight;
    entries = 0;
    for (const auto& entry : queue) {
        if (entries > 0 &&
            (buffers.size() + 2 > max_gathered_buffers || bytes >= max_gathered_bytes)) {
            break;
        }
        // Skip what an earlier, partial write already sent of the first entry.
        std::size_t skip = entry.written;
        auto add = [&](boost::asio::const_buffer piece) {
            const std::size_t cut = std::min(skip, piece.size());
            skip -= cut;
            piece += cut;
            if (piece.size() > 0) {
                buffers.push_back(piece);
                bytes += piece.size();
            }
        };
        add(boost::asio::buffer(entry.header.data(), entry.header_bytes));
        add(entry.text ? boost::asio::buffer(*entry.text) : boost::asio::buffer(entry.control));
        ++entries;
    }
    return entries > 0;
}

void BatchingSocket::State::write() {
    if (!gather()) {
        return;
    }
    writing = true;
    socket.async_write_some(
        buffers, [self = shared_from_this()](boost::system::error_code ec, std::size_t n) {
            self->on_written(ec, n);
        });
}

void BatchingSocket::State::write_now() {
    if (error || handed_over || !gather()) {
        return;
    }
    boost::system::error_code ec;
    std::size_t bytes = socket.write_some(buffers, ec);
    if (ec == boost::asio::error::would_block || ec == boost::asio::error::try_again) {
        ec = {};
        bytes = 0;
    }
    // As if an asynchronous write had just completed: what is left goes on that way.
    writing = true;
    on_written(ec, bytes);
}

void BatchingSocket::State::on_written(boost::system::error_code ec, std::size_t bytes) {
    writing = false;
    in_flight = 0;
    if (ec) {
        fail(ec);
        return;
    }
    queued_bytes -= bytes;
    // Shares the sent bytes out from the front: with frames of 10 and 20 bytes and 15 sent, the
    // first is removed and the second has `written` at 5.
    while (bytes > 0 && !queue.empty()) {
        Entry& front = queue.front();
        const std::size_t taken = std::min(bytes, front.size - front.written);
        front.written += taken;
        bytes -= taken;
        if (front.written < front.size) {
            break;
        }
        queue.pop_front();
    }
    // Tested before the next write starts, so a partly sent frame moves on with the queue.
    if (released) {
        hand_over();
        return;
    }
    if (!queue.empty()) {
        write();
    } else {
        when_idle();
    }
    if (drained && queued_bytes <= drain_low) {
        // Moved out and cleared before the call, so the callback can register a new one through
        // on_drained without it being wiped afterwards.
        auto call = std::move(drained);
        drained = nullptr;
        call();
    }
}

void BatchingSocket::State::when_idle() {
    if (shutdown_requested && !writing && queue.empty() && !error) {
        boost::system::error_code ignored;
        socket.shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
    }
}

void BatchingSocket::State::hand_over() {
    handed_over = true;
    Released out;
    boost::system::error_code ec;
    if (!error) {
        // Read before the release, since the socket no longer has an endpoint once its descriptor
        // is gone.
        out.protocol = socket.local_endpoint(ec).protocol();
        if (!ec) {
            out.descriptor = socket.release(ec);
        }
        if (ec) {
            out.descriptor = -1;
        }
    }
    out.queue = std::move(queue);
    queue.clear();
    queued_bytes = 0;
    drained = nullptr;
    // The state is fully reset before the callback runs.
    auto call = std::move(released);
    call(std::move(out));
}

void BatchingSocket::State::fail(boost::system::error_code ec) {
    // The read side meets the same failure and ends the connection.
    error = ec;
    queue.clear();
    queued_bytes = 0;
    if (released) {
        hand_over();
        return;
    }
    // Whoever waits for the queue to drain is woken on failure too, as no later write would do it.
    if (drained) {
        auto call = std::move(drained);
        drained = nullptr;
        call();
    }
}

} // namespace rooms
