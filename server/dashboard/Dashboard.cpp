/*
 * Answers requests for the operator's page. handle collects the token from the query or a posted
 * form, turns away locked-out addresses, and lets proof_of sort the request into one of four kinds
 * of proof. The kind decides between a refusal, a redirection that sets the session cookie
 * (admitted_by_form) and the page itself. The gate keeps the state of lockouts and sessions, while
 * this class holds only references and a clock. Responses are all built through html, so they
 * carry the same protective headers.
 */
#include "server/dashboard/Dashboard.h"

#include "server/dashboard/DashboardFigures.h"
#include "server/dashboard/DashboardPage.h"
#include "server/dashboard/FormFields.h"
#include "server/http/RequestReader.h"

#include <boost/beast/http/field.hpp>
#include <fmt/format.h>

namespace server {

namespace http = boost::beast::http;
using Response = HttpServer::Response;

namespace {

Response html(http::status status, std::string body) {
    // Beast writes the HTTP version as major times ten plus minor, so 11 stands for HTTP/1.1.
    Response response{status, 11};
    response.set(http::field::content_type, "text/html; charset=utf-8");
    response.set(http::field::cache_control, "no-store");
    // Nothing but the page's own inline style; no script, no frame, forms back to here only.
    response.set("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; "
                                            "form-action 'self'; frame-ancestors 'none'; "
                                            "base-uri 'none'");
    response.set("X-Content-Type-Options", "nosniff");
    response.set("Referrer-Policy", "no-referrer");
    response.body() = std::move(body);
    return response;
}

Response refusal(http::status status, const std::string& title, const std::string& message,
                 NextStep next = NextStep::None) {
    return html(status, refusal_page(title, message, next));
}

std::string query_of(const HttpServer::Request& request) {
    std::string_view target(request.target().data(), request.target().size());
    auto mark = target.find('?');
    return mark == std::string_view::npos ? std::string{} : std::string(target.substr(mark + 1));
}

// The value of one cookie of the Cookie header, or empty.
std::string cookie(const HttpServer::Request& request, std::string_view name) {
    auto header = request.find(http::field::cookie);
    if (header == request.end()) {
        return {};
    }
    std::string_view text(header->value().data(), header->value().size());
    while (!text.empty()) {
        // With the header "a=1; b=2" and the name "b", the first round cuts off "a=1" and leaves "
        // b=2", which matches in the second round once its space is gone. Without a further
        // semicolon the item is the whole rest, and the emptied text ends the loop.
        auto end = text.find(';');
        auto item = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // An item of nothing but spaces makes the search return npos; the minimum caps that at the
        // item's length, since removing more than the view holds is undefined.
        item.remove_prefix(std::min(item.find_first_not_of(' '), item.size()));
        // The item must be longer than the name before the character after it may be read, and
        // that character must be "=", so that a cookie "ab" is not taken for "a".
        if (item.size() > name.size() && item.starts_with(name) && item[name.size()] == '=') {
            return std::string(item.substr(name.size() + 1));
        }
    }
    return {};
}

bool is_form(const HttpServer::Request& request) {
    auto type = request[http::field::content_type];
    // Only the start is compared, because parameters such as "; charset=UTF-8" may follow the
    // type.
    return std::string_view(type.data(), type.size())
        .starts_with("application/x-www-form-urlencoded");
}

} // namespace

Dashboard::Dashboard(OperatorGate& gate, ReaderPool& readers, Clock clock)
    : gate_(gate), readers_(readers), clock_(std::move(clock)) {}

Response Dashboard::handle(const HttpServer::Request& request, const std::string& address) {
    if (!gate_.configured()) {
        return refusal(http::status::not_found, "No dashboard",
                       "This server has no operator token, so it has no dashboard. Start it "
                       "with --operator-token-file to open one.");
    }
    if (request.method() != http::verb::get && request.method() != http::verb::post) {
        return refusal(http::status::method_not_allowed, "Not allowed",
                       "The dashboard is read with GET (or a posted token form).");
    }
    auto query = form_fields(query_of(request));
    auto given = query.count("token") ? query["token"] : std::string{};
    // A token field in the form replaces one from the query, even when it is empty. The dates are
    // read from the query alone.
    if (request.method() == http::verb::post && is_form(request)) {
        auto form = form_fields(request.body());
        given = form.count("token") ? form["token"] : given;
    }
    // Asked before any proof is looked at, so a locked-out address is refused even with the right
    // token or a valid cookie.
    if (auto until = gate_.locked_until(address)) {
        auto response =
            refusal(http::status::too_many_requests, "Too many wrong tokens",
                    "This address gave too many wrong operator tokens. Try again later.");
        response.set(http::field::retry_after,
                     std::to_string(retry_after_seconds(*until, clock_())));
        return response;
    }
    switch (proof_of(request, given, address)) {
    case Proof::None:
        return refusal(http::status::forbidden, "Operator token needed",
                       "The dashboard is for the server's operator: give the operator token.",
                       NextStep::GiveToken);
    case Proof::Wrong:
        return refusal(http::status::forbidden, "Wrong operator token",
                       "That is not this server's operator token.", NextStep::GiveToken);
    case Proof::Token:
        // An empty field here means that the token came in the bearer header: such a client gets
        // the page in this same answer, with no redirection and no cookie.
        return given.empty() ? page(query["from"], query["to"])
                             : admitted_by_form(query["from"], query["to"]);
    case Proof::Cookie:
        return page(query["from"], query["to"]);
    }
    // Each Proof value returns inside the switch; this covers a value outside the enumeration, so
    // that the function cannot end without a response.
    return refusal(http::status::forbidden, "Operator token needed", "", NextStep::GiveToken);
}

// What the request offers as the operator's proof, in this order: a token given in the form
// or the query, a bearer token, the cookie.
// A wrong token or a forged session counts toward the address's lockout; an expired session
// only asks for the token again.
Dashboard::Proof Dashboard::proof_of(const HttpServer::Request& request, const std::string& given,
                                     const std::string& address) const {
    auto bearer = RequestReader::bearer_token(request);
    // One token alone is tried. If a token from the form or the query is wrong, neither a correct
    // bearer token nor a valid cookie beside it helps.
    if (!given.empty() || !bearer.empty()) {
        return gate_.admit(given.empty() ? bearer : given, address, path) ? Proof::Token
                                                                          : Proof::Wrong;
    }
    auto value = cookie(request, cookie_name);
    if (value.empty()) {
        return Proof::None;
    }
    switch (gate_.session(value)) {
    case OperatorGate::Session::Valid:
        return Proof::Cookie;
    case OperatorGate::Session::Expired:
        return Proof::None;
    case OperatorGate::Session::Forged:
        break;
    }
    // The session check is not given the address, so a forged cookie has to be reported here to
    // count against it.
    gate_.refuse(address, path);
    return Proof::Wrong;
}

// The token leaves the address at once: the browser is sent on to the page with the cookie.
Response Dashboard::admitted_by_form(const std::string& from, const std::string& to) const {
    // A bad range is no error at this point: the redirection then goes to the bare path. The dates
    // in the location come from the parsed range, not from the raw query text.
    auto range = DateRange::parse(from, to, clock_());
    Response response = html(http::status::see_other, "");
    response.set(http::field::location,
                 range ? fmt::format("{}?from={}&to={}", path, range->from(), range->to()) : path);
    // Max-Age counts seconds while the session length is in milliseconds: twelve hours are
    // 43,200,000 ms, sent as 43200.
    response.set(http::field::set_cookie,
                 fmt::format("{}={}; Path={}; HttpOnly; SameSite=Strict; Max-Age={}", cookie_name,
                             gate_.issue_session(), path, OperatorGate::session_ms / 1000));
    return response;
}

Response Dashboard::page(const std::string& from, const std::string& to) const {
    auto range = DateRange::parse(from, to, clock_());
    // The range is checked before a reader is taken, so a request with bad dates does not occupy
    // one from the pool.
    if (!range) {
        return refusal(http::status::bad_request, "Bad range", range.error() + ".",
                       NextStep::BackToDashboard);
    }
    auto reader = readers_.acquire();
    return html(http::status::ok, dashboard_page(dashboard_figures(*reader, *range), *range));
}

} // namespace server
