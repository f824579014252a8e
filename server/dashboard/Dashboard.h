#pragma once

#include "server/Clock.h"
#include "server/http/HttpServer.h"
#include "server/limits/WindowLimit.h"
#include "server/operator/OperatorToken.h"
#include "server/store/ReaderPool.h"

#include <optional>
#include <string>

namespace server {

// The operator's page, GET /dashboard?from=YYYY-MM-DD&to=YYYY-MM-DD: the figures of those
// days as charts. Only the operator may see it, by the operator token:
// - "Authorization: Bearer <token>", or
// - the token given once, as the field "token" of a form posted to /dashboard or of the
//   query; the answer is then a redirection that leaves the token out of the address and
//   sets a cookie derived from it (HttpOnly, SameSite=Strict, for /dashboard only).
// A server without an operator token has no dashboard (404); a wrong or missing token is
// refused (403), and an address that gave too many wrong tokens is refused for a while (429),
// so the token cannot be guessed. The token never appears in an answer or a log line.
class Dashboard {
public:
    static constexpr const char* path = "/dashboard";
    static constexpr const char* cookie_name = "quorvel_operator";

    Dashboard(std::optional<OperatorToken> token, ReaderPool& readers, Clock clock,
              WindowRule failures_per_address);

    HttpServer::Response handle(const HttpServer::Request& request, const std::string& address);

private:
    enum class Proof { None, Wrong, Token, Cookie };
    Proof proof_of(const HttpServer::Request& request, const std::string& given) const;
    HttpServer::Response page(const std::string& from, const std::string& to) const;
    HttpServer::Response admitted_by_form(const std::string& from, const std::string& to) const;

    std::optional<OperatorToken> token_;
    std::string cookie_value_;
    ReaderPool& readers_;
    Clock clock_;
    WindowLimit failures_;
};

} // namespace server
