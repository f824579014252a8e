#include "server/cluster/SharedLobby.h"

namespace cluster {

namespace {

// Every script takes its values as ARGV, never spliced into its text: room properties come
// from clients.
//
// ARGV: node, app version, max players, the highest id the node has had, then the listed
// properties' name/value pairs. A Redis that lost its data starts its counter again; the
// floor keeps it from handing a node an id it already gives one of its rooms, and an id
// listed again meanwhile (by its node) is skipped.
constexpr const char* add_script = R"lua(
local id = redis.call('INCR', 'quorvel:room-seq')
if id <= tonumber(ARGV[4]) then
  id = tonumber(ARGV[4]) + 1
  redis.call('SET', 'quorvel:room-seq', id)
end
while redis.call('EXISTS', 'quorvel:room:' .. id) == 1 do
  id = redis.call('INCR', 'quorvel:room-seq')
end
local key = 'quorvel:room:' .. id
redis.call('HSET', key, 'node', ARGV[1], 'app', ARGV[2], 'max', ARGV[3],
           'members', 0, 'active', 0, 'reserved', 1, 'open', 1)
for i = 5, #ARGV, 2 do redis.call('HSET', key, 'p:' .. ARGV[i], ARGV[i + 1]) end
redis.call('ZADD', 'quorvel:lobby', id, id)
redis.call('SADD', 'quorvel:node-rooms:' .. ARGV[1], id)
return id
)lua";

// ARGV: app version, max players, requesting node, ticket, ticket lifetime (ms), the room the
// match must be older than (0: any), then the filter's name/value pairs. A room of the
// requesting node (or any room, without a ticket) gets a reserved place its owner releases; a
// room of another node gets the ticket, which holds the place until it is redeemed there or its
// deadline passes, so a redirect that is never followed gives its place back by itself, even
// when the node that issued it is gone.
constexpr const char* reserve_script = R"lua(
local t = redis.call('TIME')
local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
local ids
if ARGV[6] == '0' then
  ids = redis.call('ZRANGE', 'quorvel:lobby', 0, -1)
else
  ids = redis.call('ZRANGEBYSCORE', 'quorvel:lobby', '-inf', '(' .. ARGV[6])
end
for _, id in ipairs(ids) do
  local key = 'quorvel:room:' .. id
  local r = redis.call('HMGET', key, 'node', 'app', 'max', 'members', 'active', 'reserved', 'open')
  if r[1] and redis.call('EXISTS', 'quorvel:node:' .. r[1]) == 1 then
    local max = tonumber(r[3])
    local ok = r[7] == '1' and r[2] == ARGV[1] and tonumber(r[5]) > 0
               and (ARGV[2] == '0' or tonumber(ARGV[2]) == max)
    for i = 7, #ARGV, 2 do
      if ok and redis.call('HGET', key, 'p:' .. ARGV[i]) ~= ARGV[i + 1] then ok = false end
    end
    local tickets = 'quorvel:room-tickets:' .. id
    if ok then
      redis.call('ZREMRANGEBYSCORE', tickets, '-inf', now)
      ok = tonumber(r[4]) + tonumber(r[6]) + redis.call('ZCARD', tickets) < max
    end
    if ok then
      if ARGV[4] == '' or r[1] == ARGV[3] then
        redis.call('HINCRBY', key, 'reserved', 1)
        return {id, r[1], '', ''}
      end
      local ttl = tonumber(ARGV[5])
      redis.call('SET', 'quorvel:ticket:' .. ARGV[4], id, 'PX', ttl)
      redis.call('ZADD', tickets, now + ttl, ARGV[4])
      redis.call('PEXPIRE', tickets, ttl)
      return {id, r[1], redis.call('GET', 'quorvel:node:' .. r[1]), ARGV[4]}
    end
  end
end
return false
)lua";

// ARGV: ticket, room, the node redeeming it. A live ticket of this node's room becomes a
// reserved place in one step, so the place is never free in between.
constexpr const char* redeem_script = R"lua(
local t = redis.call('TIME')
local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
local ticket = 'quorvel:ticket:' .. ARGV[1]
if redis.call('GET', ticket) ~= ARGV[2] then return 'unknown' end
local tickets = 'quorvel:room-tickets:' .. ARGV[2]
local deadline = redis.call('ZSCORE', tickets, ARGV[1])
redis.call('DEL', ticket)
redis.call('ZREM', tickets, ARGV[1])
if not deadline or tonumber(deadline) <= now then return 'unknown' end
local key = 'quorvel:room:' .. ARGV[2]
local r = redis.call('HMGET', key, 'node', 'open')
if not r[1] then return 'closed' end
if r[1] ~= ARGV[3] then return 'unknown' end
if r[2] ~= '1' then return 'closed' end
redis.call('HINCRBY', key, 'reserved', 1)
return 'ok'
)lua";

// ARGV: room, members, active, open (or three empty: only releases), places released, and
// the reporting node: a report never touches a room another node owns under the same id.
constexpr const char* update_script = R"lua(
local key = 'quorvel:room:' .. ARGV[1]
local owner = redis.call('HGET', key, 'node')
if not owner or (ARGV[6] ~= '' and owner ~= ARGV[6]) then return 0 end
if ARGV[2] ~= '' then
  redis.call('HSET', key, 'members', ARGV[2], 'active', ARGV[3], 'open', ARGV[4])
end
local release = math.min(tonumber(ARGV[5]), tonumber(redis.call('HGET', key, 'reserved')))
if release > 0 then redis.call('HINCRBY', key, 'reserved', -release) end
return 1
)lua";

constexpr const char* remove_script = R"lua(
local key = 'quorvel:room:' .. ARGV[1]
local r = redis.call('HMGET', key, 'node', 'reserved')
if not r[1] then return 1 end
if tonumber(r[2]) > 0 then return 0 end
redis.call('DEL', key)
redis.call('ZREM', 'quorvel:lobby', ARGV[1])
redis.call('SREM', 'quorvel:node-rooms:' .. r[1], ARGV[1])
return 1
)lua";

// Unlists a room whatever is reserved in it: its owner disposed of it. Tickets for it die with
// it.
constexpr const char* unlist_script = R"lua(
local key = 'quorvel:room:' .. ARGV[1]
local node = redis.call('HGET', key, 'node')
if node and ARGV[2] ~= '' and node ~= ARGV[2] then return 0 end
redis.call('DEL', key, 'quorvel:room-tickets:' .. ARGV[1])
redis.call('ZREM', 'quorvel:lobby', ARGV[1])
if node then redis.call('SREM', 'quorvel:node-rooms:' .. node, ARGV[1]) end
return 1
)lua";

// ARGV: room ids; answers those that are not listed.
constexpr const char* missing_script = R"lua(
local missing = {}
for _, id in ipairs(ARGV) do
  if redis.call('EXISTS', 'quorvel:room:' .. id) == 0 then table.insert(missing, id) end
end
return missing
)lua";

// ARGV: room, node, app version, max players, members, active, open, then the listed
// properties. Lists a room again under its id unless that id is listed (by another node).
constexpr const char* relist_script = R"lua(
local key = 'quorvel:room:' .. ARGV[1]
if redis.call('EXISTS', key) == 1 then return 0 end
redis.call('HSET', key, 'node', ARGV[2], 'app', ARGV[3], 'max', ARGV[4],
           'members', ARGV[5], 'active', ARGV[6], 'reserved', 0, 'open', ARGV[7])
for i = 8, #ARGV, 2 do redis.call('HSET', key, 'p:' .. ARGV[i], ARGV[i + 1]) end
redis.call('ZADD', 'quorvel:lobby', ARGV[1], ARGV[1])
redis.call('SADD', 'quorvel:node-rooms:' .. ARGV[2], ARGV[1])
return 1
)lua";

constexpr const char* drop_script = R"lua(
local ids = redis.call('SMEMBERS', 'quorvel:node-rooms:' .. ARGV[1])
for _, id in ipairs(ids) do
  redis.call('DEL', 'quorvel:room:' .. id, 'quorvel:room-tickets:' .. id)
  redis.call('ZREM', 'quorvel:lobby', id)
end
redis.call('DEL', 'quorvel:node-rooms:' .. ARGV[1])
return #ids
)lua";

void append(std::vector<std::string>& args, const services::RoomProperties& properties) {
    for (const auto& [key, value] : properties) {
        args.push_back(key);
        args.push_back(std::to_string(value));
    }
}

} // namespace

engine::Result<RedisReply> SharedLobby::eval(const char* script, std::vector<std::string> args) {
    args.insert(args.begin(), {"EVAL", script, "0"});
    return redis_.command(args);
}

engine::Result<std::uint64_t> SharedLobby::add(const std::string& node,
                                               const std::string& app_version, int max_players,
                                               const services::RoomProperties& listed,
                                               std::uint64_t floor) {
    std::vector<std::string> args{node, app_version, std::to_string(max_players),
                                  std::to_string(floor)};
    append(args, listed);
    auto reply = eval(add_script, std::move(args));
    if (!reply) {
        return engine::Error{reply.error()};
    }
    return static_cast<std::uint64_t>(reply->integer);
}

engine::Result<std::optional<SharedLobby::Place>>
SharedLobby::reserve_random(const services::RoomProperties& filter, int max_players,
                            const std::string& app_version, const Ticket& ticket,
                            std::uint64_t older_than) {
    std::vector<std::string> args{app_version,
                                  std::to_string(max_players),
                                  ticket.requester,
                                  ticket.id,
                                  std::to_string(ticket.lifetime.count()),
                                  std::to_string(older_than)};
    append(args, filter);
    auto reply = eval(reserve_script, std::move(args));
    if (!reply) {
        return engine::Error{reply.error()};
    }
    if (reply->type != RedisReply::Type::Array || reply->elements.size() != 4) {
        return std::optional<Place>{};
    }
    Place place{std::stoull(reply->elements[0].text), reply->elements[1].text,
                reply->elements[2].text, reply->elements[3].text};
    return std::optional<Place>{std::move(place)};
}

engine::Result<std::optional<SharedLobby::Place>>
SharedLobby::reserve_random(const services::RoomProperties& filter, int max_players,
                            const std::string& app_version) {
    return reserve_random(filter, max_players, app_version, Ticket{});
}

engine::Result<SharedLobby::Redeemed>
SharedLobby::redeem(const std::string& ticket, std::uint64_t room, const std::string& node) {
    auto reply = eval(redeem_script, {ticket, std::to_string(room), node});
    if (!reply) {
        return engine::Error{reply.error()};
    }
    if (reply->text == "ok") {
        return Redeemed::Accepted;
    }
    return reply->text == "closed" ? Redeemed::Closed : Redeemed::Unknown;
}

engine::Result<std::optional<std::string>> SharedLobby::owner(std::uint64_t room) {
    auto reply = redis_.command({"HGET", "quorvel:room:" + std::to_string(room), "node"});
    if (!reply) {
        return engine::Error{reply.error()};
    }
    if (reply->nil()) {
        return std::optional<std::string>{};
    }
    return std::optional<std::string>{reply->text};
}

engine::Result<void> SharedLobby::update(std::uint64_t room, int members, int active, bool open,
                                         int released, const std::string& owner) {
    auto reply =
        eval(update_script, {std::to_string(room), std::to_string(members), std::to_string(active),
                             open ? "1" : "0", std::to_string(released), owner});
    if (!reply) {
        return engine::Error{reply.error()};
    }
    return {};
}

engine::Result<void> SharedLobby::cancel_reservation(std::uint64_t room, int count,
                                                     const std::string& owner) {
    auto reply =
        eval(update_script, {std::to_string(room), "", "", "", std::to_string(count), owner});
    if (!reply) {
        return engine::Error{reply.error()};
    }
    return {};
}

engine::Result<bool> SharedLobby::remove_if_unreserved(std::uint64_t room) {
    auto reply = eval(remove_script, {std::to_string(room)});
    if (!reply) {
        return engine::Error{reply.error()};
    }
    return reply->integer == 1;
}

engine::Result<void> SharedLobby::unlist(std::uint64_t room, const std::string& owner) {
    auto reply = eval(unlist_script, {std::to_string(room), owner});
    if (!reply) {
        return engine::Error{reply.error()};
    }
    return {};
}

engine::Result<std::vector<std::uint64_t>>
SharedLobby::missing(const std::vector<std::uint64_t>& rooms) {
    std::vector<std::string> args;
    for (auto room : rooms) {
        args.push_back(std::to_string(room));
    }
    auto reply = eval(missing_script, std::move(args));
    if (!reply) {
        return engine::Error{reply.error()};
    }
    std::vector<std::uint64_t> ids;
    for (const auto& id : reply->elements) {
        ids.push_back(std::stoull(id.text));
    }
    return ids;
}

engine::Result<bool> SharedLobby::relist(std::uint64_t room, const std::string& node,
                                         const Listing& listing) {
    std::vector<std::string> args{std::to_string(room),
                                  node,
                                  listing.app_version,
                                  std::to_string(listing.max_players),
                                  std::to_string(listing.members),
                                  std::to_string(listing.active),
                                  listing.open ? "1" : "0"};
    append(args, listing.listed);
    auto reply = eval(relist_script, std::move(args));
    if (!reply) {
        return engine::Error{reply.error()};
    }
    return reply->integer == 1;
}

engine::Result<std::int64_t> SharedLobby::drop_node(const std::string& node) {
    auto reply = eval(drop_script, {node});
    if (!reply) {
        return engine::Error{reply.error()};
    }
    return reply->integer;
}

} // namespace cluster
