#pragma once

#include "server/Clock.h"
#include "server/http/HttpServer.h"
#include "server/operator/OperatorGate.h"
#include "server/store/ReaderPool.h"

#include <optional>
#include <string>

namespace server {

// The operator's page, GET /dashboard?from=YYYY-MM-DD&to=YYYY-MM-DD: the figures of those
// days as charts. Only the operator may see it, by the operator token:
// - "Authorization: Bearer <token>", or
// - the token given once, as the field "token" of a form posted to /dashboard or of the
//   query; the answer is then a redirection that leaves the token out of the address and
//   sets a session cookie (HttpOnly, SameSite=Strict, for /dashboard only) that the gate
//   issued and accepts for 12 hours.
// A server without an operator token has no dashboard (404); a wrong or missing token is
// refused (403), and an address that gave too many wrong tokens here or on push sends is
// refused for a while (429, with Retry-After), so the token cannot be guessed. The token never
// appears in an answer or a log line.
class Dashboard {
public:
    static constexpr const char* path = "/dashboard";
    static constexpr const char* cookie_name = "quorvel_operator";

    Dashboard(OperatorGate& gate, ReaderPool& readers, Clock clock);

    HttpServer::Response handle(const HttpServer::Request& request, const std::string& address);

private:
    enum class Proof { None, Wrong, Token, Cookie };
    Proof proof_of(const HttpServer::Request& request, const std::string& given,
                   const std::string& address) const;
    HttpServer::Response page(const std::string& from, const std::string& to) const;
    HttpServer::Response admitted_by_form(const std::string& from, const std::string& to) const;

    OperatorGate& gate_;
    ReaderPool& readers_;
    Clock clock_;
};

} // namespace server
