/*
 * Gives callers asynchronous reads, writes and removals by path, each sent with the token the
 * shared session holds at that moment, so signing in or out needs no new database object.
 */
#pragma once

#include "platform/net/AuthSession.h"
#include "platform/net/ClientContext.h"
#include "platform/services/Database.h"

#include <memory>

namespace net {

// The JSON database over the backend server, as the signed-in account of the session.
class NetDatabase final : public services::Database {
public:
    NetDatabase(ClientContext context, std::shared_ptr<AuthSession> session);

    void get(const std::string& path, ReadCallback done) override;
    void set_raw_json(const std::string& path, const std::string& json,
                      DoneCallback done = {}) override;
    void remove(const std::string& path, DoneCallback done = {}) override;
    void redeem_video_life(const std::string& receipt, LivesCallback done) override;

private:
    // Posts a finished body to target and reports only whether it went through; set_raw_json and
    // remove both end here.
    void change(const std::string& target, nlohmann::ordered_json body, DoneCallback done);

    ClientContext context_;
    std::shared_ptr<AuthSession> session_;
};

} // namespace net
