/*
 * Spreads the rooms relay over shards, each a strand with its own RoomRelay, and is the way in
 * from other threads. An accepted socket is taken off its old io_context, bound to a shard's
 * strand and handed to that shard's relay, which owns it from then on. The shards share one
 * directory, which picks the shard for a new connection and holds the cluster lobby and the
 * counts. Work on a relay's rooms is posted to its strand; saving and restoring then block on a
 * future per shard, so the io_contexts must be running.
 */
#include "server/rooms/RoomServer.h"

#include "server/rooms/BatchingSocket.h"
#include "server/rooms/ClusterLobby.h"
#include "server/rooms/RoomDirectory.h"
#include "server/rooms/RoomRelay.h"

#include <algorithm>
#include <boost/asio/post.hpp>
#include <future>

namespace rooms {

using boost::asio::ip::tcp;

RoomServer::RoomServer(boost::asio::io_context& io, RoomServerOptions options)
    : RoomServer(std::vector<boost::asio::io_context*>{&io}, std::move(options)) {}

// Relays need the directory and the directory needs the relays, so it is built first and told of
// the shards at the end. A relay's index is its position in both lists and must stay the same in
// each.
RoomServer::RoomServer(const std::vector<boost::asio::io_context*>& shards,
                       RoomServerOptions options)
    : options_(options), directory_(std::make_shared<RoomDirectory>(options)) {
    std::vector<RoomDirectory::Shard> listed;
    for (std::size_t i = 0; i < shards.size(); ++i) {
        Strand strand = boost::asio::make_strand(*shards[i]);
        auto relay = std::make_shared<RoomRelay>(strand, options, directory_, i);
        listed.push_back({strand, relay});
        shards_.push_back({strand, std::move(relay)});
    }
    directory_->set_shards(std::move(listed));
}

// The lobby is stopped first, then each shutdown is posted without waiting for it. The handler
// shares ownership of its relay, which therefore outlives this object until the handler has run;
// the io_contexts have to keep running for that long.
RoomServer::~RoomServer() {
    if (ClusterLobby* cluster = directory_->cluster()) {
        cluster->stop();
    }
    for (auto& shard : shards_) {
        boost::asio::post(shard.strand, [relay = shard.relay] { relay->shutdown(); });
    }
}

void RoomServer::set_cluster(std::shared_ptr<ClusterLobby> cluster) {
    directory_->set_cluster(std::move(cluster));
}

// Every shard is given its task before the first result is waited for, so the shards save side by
// side. Called from a shard's own thread, the wait would block the very handler it waits for.
std::vector<std::string> RoomServer::shut_down_saving() {
    if (ClusterLobby* cluster = directory_->cluster()) {
        cluster->stop();
    }
    std::vector<std::future<std::vector<SavedRoom>>> shards;
    for (auto& shard : shards_) {
        std::promise<std::vector<SavedRoom>> done;
        shards.push_back(done.get_future());
        boost::asio::post(shard.strand, [relay = shard.relay, done = std::move(done)]() mutable {
            done.set_value(relay->save_and_shut_down());
        });
    }
    std::vector<std::string> saved;
    for (auto& shard : shards) {
        for (const auto& room : shard.get()) {
            saved.push_back(room.to_json());
        }
    }
    return saved;
}

std::size_t RoomServer::restore(const std::vector<std::string>& saved) {
    // By shard, in turn: the rooms of the game are as busy as each other.
    std::vector<std::vector<SavedRoom>> by_shard(shards_.size());
    std::size_t next = 0;
    for (const auto& text : saved) {
        // Text that cannot be read is skipped without advancing `next`, so the spread stays even:
        // five readable rooms on two shards go 0, 2, 4 to the first and 1, 3 to the second.
        if (auto room = SavedRoom::from_json(text, options_)) {
            by_shard[next++ % shards_.size()].push_back(std::move(*room));
        }
    }
    std::vector<std::future<std::size_t>> shards;
    for (std::size_t i = 0; i < shards_.size(); ++i) {
        std::promise<std::size_t> done;
        shards.push_back(done.get_future());
        boost::asio::post(shards_[i].strand, [relay = shards_[i].relay, done = std::move(done),
                                              rooms = std::move(by_shard[i])]() mutable {
            done.set_value(relay->restore(std::move(rooms)));
        });
    }
    std::size_t held = 0;
    for (auto& shard : shards) {
        held += shard.get();
    }
    return held;
}

void RoomServer::accept(boost::beast::tcp_stream stream,
                        boost::beast::http::request<boost::beast::http::string_body> request) {
    // Move the connection onto a shard's strand, so that its reads, writes, pings and timers
    // and the room state are serialised whatever threads run the io_context.
    const std::size_t index = directory_->shard_for_new_connection(next_shard_.fetch_add(1));
    const Shard& shard = shards_[index];
    // The checks below return early on an error, for instance when the peer has already gone; the
    // local socket then closes the connection as it is destroyed.
    tcp::socket socket = stream.release_socket();
    boost::system::error_code ec;
    const auto protocol = socket.local_endpoint(ec).protocol();
    if (ec) {
        return;
    }
    // What the per-address bounds count by: the peer as the kernel reports it.
    std::string address = socket.remote_endpoint(ec).address().to_string();
    if (ec) {
        return;
    }
    // An Asio socket stays tied to the io_context it was made on, so the descriptor is detached
    // and assigned to a new socket on the shard's strand. The protocol was read beforehand because
    // assign needs it.
    const auto native = socket.release(ec);
    if (ec) {
        return;
    }
    RelaySocket moved(shard.strand);
    moved.assign(protocol, native, ec);
    if (ec) {
        return;
    }
    // Frames are small and answered at once; without this each waits for the peer's delayed
    // acknowledgement of the one before.
    moved.set_option(tcp::no_delay(true), ec);
    // Reported before the post rather than from the handler, so the directory knows of this
    // connection even while the shard is still busy with other work.
    directory_->entered_shard(index);
    boost::asio::post(shard.strand,
                      [relay = shard.relay, moved = std::move(moved), request = std::move(request),
                       address = std::move(address)]() mutable {
                          relay->admit(std::move(moved), std::move(request), std::move(address));
                      });
}

// The directory spans all shards, so nothing is summed here.
std::size_t RoomServer::room_count() const {
    return directory_->size();
}

std::size_t RoomServer::connection_count() const {
    return directory_->connections.load();
}

std::vector<std::size_t> RoomServer::shard_connections() const {
    std::vector<std::size_t> counts;
    for (std::size_t i = 0; i < shards_.size(); ++i) {
        counts.push_back(directory_->shard_connections(i));
    }
    return counts;
}

// The largest of the shards' peaks, not their sum, because the figure is about a single
// connection.
std::size_t RoomServer::peak_queued_bytes() const {
    std::size_t peak = 0;
    for (const auto& shard : shards_) {
        peak = std::max(peak, shard.relay->peak_queued_bytes());
    }
    return peak;
}

// The shards are read one after another while they may be working, so the total is not a snapshot
// of one instant.
std::uint64_t RoomServer::frames_parsed() const {
    std::uint64_t total = 0;
    for (const auto& shard : shards_) {
        total += shard.relay->frames_parsed();
    }
    return total;
}

std::size_t RoomServer::address_connections(const std::string& address) const {
    return directory_->addresses.connections(address);
}

} // namespace rooms
