#pragma once

#include "platform/net/ClientContext.h"
#include "platform/services/RemoteConfig.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace net {

// Remote configuration over the backend server. Registered defaults, fetched values and active
// values are kept apart; activation makes fetched values active and writes them, with the
// last fetch time, to "remote-config.json" in the data folder, where the next run finds them.
// Used from the main thread only (fetch results arrive there too). Each fetch carries the token
// `token` gives at that moment (the signed-in player's), so that the server counts it against
// the player; without one it counts against the network address.
class NetRemoteConfig final : public services::RemoteConfig {
public:
    using TokenSource = std::function<std::string()>;

    explicit NetRemoteConfig(ClientContext context, TokenSource token = {});

    void set_defaults(const std::map<std::string, std::string>& defaults) override;
    void fetch(std::chrono::seconds cache_expiration, DoneCallback done) override;
    services::FetchInfo info() const override { return state_->info; }
    bool activate() override;
    std::string get_string(const std::string& key) const override;

    const std::string& client_id() const { return state_->client_id; }

private:
    struct State {
        std::string client_id;
        std::map<std::string, std::string> defaults;
        std::map<std::string, std::string> active;
        std::optional<std::map<std::string, std::string>> fetched;
        // When this device last received values, by its own clock (the server's fetch time
        // says nothing about how old the cached values are here).
        std::optional<std::chrono::steady_clock::time_point> fetched_at;
        services::FetchInfo info;
    };
    static void on_fetched(State& state, engine::Result<HttpReply> reply, const DoneCallback& done);
    void load();
    void save() const;

    ClientContext context_;
    TokenSource token_;
    std::filesystem::path file_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace net
