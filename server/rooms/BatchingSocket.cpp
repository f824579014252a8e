#include "server/rooms/BatchingSocket.h"

#include <algorithm>

namespace rooms {

namespace {

// One write gathers at most this many buffers (what the socket layer passes to one sendmsg)
// ...
constexpr std::size_t max_gathered_buffers = 64;
// ... and about this many bytes, so a long queue does not hold up the WebSocket layer's pongs.
constexpr std::size_t max_gathered_bytes = 256 * 1024;

// The header of a final, unmasked text frame of `size` bytes; returns its length.
std::size_t text_header(std::size_t size, std::array<std::uint8_t, 10>& header) {
    header[0] = 0x81; // FIN, text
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

} // namespace

BatchingSocket::BatchingSocket(RelaySocket socket)
    : state_(std::make_shared<State>(std::move(socket))) {}

void BatchingSocket::send_text(std::shared_ptr<const std::string> text) {
    Entry entry;
    entry.header_bytes = text_header(text->size(), entry.header);
    entry.size = entry.header_bytes + text->size();
    entry.text = std::move(text);
    state_->push(std::move(entry));
}

void BatchingSocket::drop_queued_text() {
    auto& queue = state_->queue;
    auto keep = queue.begin() + static_cast<std::ptrdiff_t>(state_->in_flight);
    auto dropped =
        std::stable_partition(keep, queue.end(), [](const Entry& e) { return e.done != nullptr; });
    for (auto it = dropped; it != queue.end(); ++it) {
        state_->queued_bytes -= it->size;
    }
    queue.erase(dropped, queue.end());
}

void BatchingSocket::on_drained(std::size_t low_bytes, std::function<void()> drained) {
    state_->drain_low = low_bytes;
    state_->drained = std::move(drained);
}

void BatchingSocket::State::push(Entry entry) {
    if (error) {
        if (entry.done) {
            entry.done->complete(error, 0);
        }
        return;
    }
    queued_bytes += entry.size;
    queue.push_back(std::move(entry));
    if (!writing) {
        write();
    }
}

void BatchingSocket::State::push_layer_write(std::vector<boost::asio::const_buffer> pieces,
                                             std::unique_ptr<Completion> done) {
    Entry entry;
    entry.size = boost::asio::buffer_size(pieces);
    entry.pieces = std::move(pieces);
    entry.done = std::move(done);
    push(std::move(entry));
}

void BatchingSocket::State::write() {
    buffers.clear();
    std::size_t bytes = 0;
    in_flight = 0;
    for (const auto& entry : queue) {
        if (in_flight > 0 &&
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
        if (entry.text) {
            add(boost::asio::buffer(entry.header.data(), entry.header_bytes));
            add(boost::asio::buffer(*entry.text));
        } else {
            for (const auto& piece : entry.pieces) {
                add(piece);
            }
        }
        ++in_flight;
    }
    if (in_flight == 0) {
        return;
    }
    writing = true;
    socket.async_write_some(
        buffers, [self = shared_from_this()](boost::system::error_code ec, std::size_t n) {
            self->on_written(ec, n);
        });
}

void BatchingSocket::State::on_written(boost::system::error_code ec, std::size_t bytes) {
    if (ec) {
        writing = false;
        fail(ec);
        return;
    }
    queued_bytes -= bytes;
    std::vector<std::pair<std::unique_ptr<Completion>, std::size_t>> finished;
    while (bytes > 0 && !queue.empty()) {
        Entry& front = queue.front();
        const std::size_t taken = std::min(bytes, front.size - front.written);
        front.written += taken;
        bytes -= taken;
        if (front.written < front.size) {
            break;
        }
        if (front.done) {
            finished.emplace_back(std::move(front.done), front.size);
        }
        queue.pop_front();
    }
    in_flight = 0;
    writing = false;
    if (!queue.empty()) {
        write();
    }
    if (drained && queued_bytes <= drain_low) {
        auto call = std::move(drained);
        drained = nullptr;
        call();
    }
    for (auto& [done, size] : finished) {
        done->complete({}, size);
    }
}

void BatchingSocket::State::fail(boost::system::error_code ec) {
    // The read side meets the same failure and ends the connection; writes waiting here learn
    // of it now.
    error = ec;
    auto queue_left = std::move(queue);
    queue.clear();
    queued_bytes = 0;
    in_flight = 0;
    for (auto& entry : queue_left) {
        if (entry.done) {
            entry.done->complete(ec, 0);
        }
    }
    if (drained) {
        auto call = std::move(drained);
        drained = nullptr;
        call();
    }
}

void teardown(boost::beast::role_type role, BatchingSocket& socket, boost::system::error_code& ec) {
    socket.drop_queued_text();
    boost::beast::websocket::teardown(role, socket.next_layer(), ec);
}

} // namespace rooms
