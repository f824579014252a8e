/*
 * Keeps one push instance token for the device and polls the server for messages while there are
 * listeners. start gets the token, collect asks for messages, on_collected hands them out, and
 * collect_later sets the timer that leads back to collect, or to start when the token is gone. The
 * shared state outlives the object: replies and timer events are posted to the context's queue and
 * test stopped there before they use owner. Its collecting flag covers waiting as well as
 * requests, so that one loop runs at a time.
 */
#include "platform/net/NetPush.h"

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Log.h"

#include <boost/asio/post.hpp>
#include <utility>

namespace net {

using Json = nlohmann::ordered_json;

NetPush::NetPush(ClientContext context, TokenSource token, Options options)
    : context_(std::move(context)), token_(std::move(token)), options_(options),
      timer_(std::make_shared<boost::asio::steady_timer>(context_.http->io())) {
    // Set before anything can be posted, since later callbacks reach this object through state_
    // alone.
    state_->owner = this;
    load();
}

NetPush::~NetPush() {
    // Callbacks still under way hold the state and may run later; this flag keeps them from using
    // owner.
    state_->stopped = true;
    // The cancel is posted because the timer belongs to the network thread, and the captured
    // pointer keeps the timer alive until then.
    boost::asio::post(context_.http->io(), [timer = timer_] { timer->cancel(); });
}

// Restores the token and the last message id, so a restart neither registers again nor repeats
// messages. Without a data folder, nothing is kept between runs.
void NetPush::load() {
    if (context_.data_dir.empty()) {
        return;
    }
    auto file = context_.data_dir / instance_file;
    auto text = engine::read_file(file);
    if (!text) {
        return; // none issued yet
    }
    auto doc = Json::parse(*text, nullptr, false);
    // A missing key reads as null here, so absent and wrongly typed fields fail the same tests
    // without an exception.
    if (!doc.is_object() || !doc.value("instance_token", Json()).is_string() ||
        !doc.value("last_seen", Json()).is_number_integer()) {
        engine::Log::warning("The push instance file is unreadable; a new instance is asked for");
        engine::keep_aside(file);
        return;
    }
    state_->instance = doc["instance_token"].get<std::string>();
    state_->last_seen = doc["last_seen"].get<std::int64_t>();
}

void NetPush::save() const {
    if (context_.data_dir.empty()) {
        return;
    }
    Json doc{{"instance_token", state_->instance}, {"last_seen", state_->last_seen}};
    if (auto saved = engine::write_file_atomically(context_.data_dir / instance_file, doc.dump());
        !saved) {
        // A failed write is just logged: the instance in memory goes on working for this run.
        engine::Log::warning("The push instance could not be kept: " + saved.error());
    }
}

int NetPush::add_listener(TokenReceived on_token, MessageReceived on_message) {
    int id = state_->next_id++;
    state_->listeners[id] = {std::move(on_token), std::move(on_message)};
    // The first listener starts the loop unless it is still turning. If the last one left and
    // another joins while the timer waits, that timer finds the newcomer and no second loop
    // begins.
    if (state_->listeners.size() == 1 && !state_->collecting) {
        start();
    }
    return id;
}

// The token first (asked for again later while there is none, e.g. before a sign-in), told
// to every listener, then the messages.
void NetPush::start() {
    // Signing in matters just for registration; an instance that is already known is used without
    // it.
    if (state_->instance.empty() && (!token_ || token_().empty())) {
        // Not signed in yet: looked at again in a second (no request is made meanwhile).
        collect_later(std::chrono::seconds(1));
        return;
    }
    state_->collecting = true;
    get_token([state = state_](engine::Result<std::string> token) {
        if (state->stopped) {
            return;
        }
        // Has to be cleared before collect below, which returns straight away while it is set.
        state->collecting = false;
        if (!token) {
            state->owner->collect_later(state->owner->options_.poll_every);
            return;
        }
        // Goes through a copy, so a listener may add or remove listeners from inside its callback.
        for (auto& [_, listener] : std::map<int, Listener>(state->listeners)) {
            if (listener.on_token) {
                listener.on_token(*token);
            }
        }
        state->owner->collect();
    });
}

void NetPush::remove_listener(int id) {
    // The loop is not stopped here; it ends by itself when it next finds no listeners. An unknown
    // id changes nothing.
    state_->listeners.erase(id);
}

// Answers with the known instance, or registers one with the player's bearer token. Nothing is
// queued when there is no bearer, so waiting fills just while a request is on its way.
void NetPush::get_token(TokenAnswer done) {
    if (!state_->instance.empty()) {
        deliver_on(context_.queue, std::move(done), engine::Result<std::string>(state_->instance));
        return;
    }
    auto bearer = token_ ? token_() : std::string{};
    if (bearer.empty()) {
        deliver_on(context_.queue, std::move(done),
                   engine::Result<std::string>(engine::Error{"not signed in"}));
        return;
    }
    // One registration at a time: askers meanwhile get the same instance.
    state_->waiting.push_back(std::move(done));
    if (state_->waiting.size() > 1) {
        return;
    }
    context_.http->request(
        "POST", "/v1/push/register", Json::object(), bearer,
        [state = state_, queue = context_.queue](engine::Result<HttpReply> reply) {
            queue->post([state, reply = std::move(reply)]() mutable {
                engine::Result<std::string> answer =
                    engine::Error{reply ? "the server refused an instance token" : reply.error()};
                if (reply && reply->status == 200 &&
                    reply->body.value("instance_token", Json()).is_string()) {
                    // Taken only from a 200 answer with a string token; otherwise the error
                    // prepared above goes to the askers.
                    answer = reply->body["instance_token"].get<std::string>();
                    if (!state->stopped) {
                        state->instance = *answer;
                        // Message ids are counted afresh for a new instance, so the old mark must
                        // not hide its messages.
                        state->last_seen = 0;
                        state->owner->save();
                        engine::Log::info("Push messaging: the server issued an instance token");
                    }
                }
                // The list is emptied before the askers run. One that asks again after a failure
                // then starts a new registration instead of joining the finished one.
                for (auto& asker : std::exchange(state->waiting, {})) {
                    asker(answer);
                }
            });
        });
}

void NetPush::collect() {
    auto& state = *state_;
    // Returning here leaves no timer set, so the loop rests until a new listener starts it.
    if (state.collecting || state.instance.empty() || state.listeners.empty()) {
        return;
    }
    state.collecting = true;
    context_.http->request(
        "POST", "/v1/push/receive",
        Json{{"instance_token", state.instance}, {"after", state.last_seen}}, {},
        [state = state_, queue = context_.queue](engine::Result<HttpReply> reply) {
            queue->post([state, reply = std::move(reply)]() mutable {
                if (!state->stopped) {
                    state->owner->on_collected(std::move(reply));
                }
            });
        });
}

void NetPush::on_collected(engine::Result<HttpReply> reply) {
    auto& state = *state_;
    state.collecting = false;
    if (reply && reply->status == 401) {
        // The server no longer knows this instance (a newer one replaced it): ask again.
        state.instance.clear();
        save();
        collect_later(options_.poll_every);
        return;
    }
    // Stays null after a failed request or an odd answer; the loop below then sees no messages,
    // and the next poll comes after the usual wait.
    const Json* messages = nullptr;
    if (reply && reply->status == 200 && reply->body.value("messages", Json()).is_array()) {
        messages = &reply->body["messages"];
    }
    std::size_t count = 0;
    for (const auto& m : messages ? *messages : Json::array()) {
        if (!m.is_object() || !m.value("id", Json()).is_number_integer()) {
            continue;
        }
        services::PushMessage message{m["id"].get<std::int64_t>(), m.value("title", ""),
                                      m.value("body", "")};
        // Drops what was already handed out, and relies on ids that rise within an answer. With
        // last_seen at 7, the ids 6, 8, 9 deliver 8 and 9, count 2 and leave last_seen at 9.
        if (message.id <= state.last_seen) {
            continue;
        }
        state.last_seen = message.id;
        ++count;
        // Copied anew for each message, so a listener removed during one message does not get the
        // next.
        for (auto& [_, listener] : std::map<int, Listener>(state.listeners)) {
            if (listener.on_message) {
                listener.on_message(message);
            }
        }
    }
    // Written once after the whole batch, and not at all when nothing new came.
    if (count > 0) {
        save();
    }
    // A full answer: more may wait.
    collect_later(count >= 20 ? std::chrono::milliseconds(0) : options_.poll_every);
}

// The timer is armed on the network thread, which alone touches it.
void NetPush::collect_later(std::chrono::milliseconds delay) {
    // Marks the wait itself as busy, so add_listener and collect do not start another round before
    // the timer fires.
    state_->collecting = true;
    boost::asio::post(context_.http->io(),
                      [timer = timer_, state = state_, queue = context_.queue, delay] {
                          // Setting a new expiry cancels a wait still pending; its handler gets an
                          // error code and stops, so one wait remains.
                          timer->expires_after(delay);
                          timer->async_wait([state, queue](boost::system::error_code ec) {
                              if (ec) {
                                  return;
                              }
                              queue->post([state] {
                                  if (!state->stopped) {
                                      state->collecting = false;
                                      if (state->listeners.empty()) {
                                          return;
                                      }
                                      // The instance may have been refused with a 401, or not
                                      // issued yet; start then asks for one before messages are
                                      // collected.
                                      if (state->instance.empty()) {
                                          state->owner->start();
                                      } else {
                                          state->owner->collect();
                                      }
                                  }
                              });
                          });
                      });
}

} // namespace net
