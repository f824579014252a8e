#include "platform/headless/ScriptDriver.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HitTest.h"
#include "platform/engine/Input.h"
#include "platform/engine/Placement.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/engine/widgets/InputBlocker.h"
#include "platform/engine/widgets/InputField.h"
#include "platform/engine/widgets/Text.h"
#include "platform/headless/ScriptAnalyticsPrinter.h"
#include "platform/services/Services.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string_view>
#include <thread>

namespace headless {

namespace {

std::vector<std::string> split_words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

std::optional<long long> parse_int(const std::string& text) {
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> parse_seconds(const std::string& text) {
    try {
        std::size_t used = 0;
        double v = std::stod(text, &used);
        if (used != text.size() || !std::isfinite(v) || v < 0) {
            return std::nullopt;
        }
        return v;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<bool> parse_bool(const std::string& text) {
    if (text == "true") {
        return true;
    }
    if (text == "false") {
        return false;
    }
    return std::nullopt;
}

// Drawn where the player can see it: shown (active, on an enabled canvas, not shrunk or faded
// to nothing) and at least partly on the screen.
bool visible(const engine::GameObject& o) {
    auto placed = engine::shown_placement(o);
    if (!placed) {
        return false;
    }
    engine::Vec2 half = placed->extent() * 0.5F;
    return std::abs(placed->position.x) - half.x < engine::canvas_width / 2.0F &&
           std::abs(placed->position.y) - half.y < engine::canvas_height / 2.0F;
}

} // namespace

engine::Vec2 ScriptDriver::screen_point(const std::string& x, const std::string& y) {
    auto number = [](const std::string& text) {
        std::size_t used = 0;
        float v = std::stof(text, &used);
        if (used != text.size() || !std::isfinite(v)) {
            throw std::runtime_error("not a coordinate: " + text);
        }
        return v;
    };
    // Reference-canvas pixels (origin top left, y down) to the canvas, then to the screen.
    engine::Vec2 canvas{number(x) - engine::canvas_width / 2.0F,
                        engine::canvas_height / 2.0F - number(y)};
    return engine::Screen::to_screen(canvas);
}

void ScriptDriver::drag(engine::Vec2 from, engine::Vec2 to, double seconds) {
    const int steps = std::max(1, static_cast<int>(std::lround(seconds / frame_time)));
    engine::Input::pointer_down(from);
    advance_frames(1);
    for (int i = 1; i <= steps; ++i) {
        engine::Input::pointer_move(engine::lerp(from, to, static_cast<float>(i) / steps));
        advance_frames(1);
    }
    engine::Input::pointer_up(to);
    advance_frames(1);
}

// Everything the driver prints goes through here on its way out, so that `until log TEXT`
// can look at what was printed since the previous `until`.
class ScriptDriver::Recorder : public std::streambuf {
public:
    explicit Recorder(std::streambuf* target) : target_(target) {}

    const std::string& since_mark() const { return kept_; }
    void mark() { kept_.clear(); }

protected:
    int_type overflow(int_type ch) override {
        if (traits_type::eq_int_type(ch, traits_type::eof())) {
            return traits_type::not_eof(ch);
        }
        const char c = traits_type::to_char_type(ch);
        keep(std::string_view(&c, 1));
        return target_->sputc(c);
    }
    std::streamsize xsputn(const char* text, std::streamsize n) override {
        keep(std::string_view(text, static_cast<std::size_t>(n)));
        return target_->sputn(text, n);
    }
    int sync() override { return target_->pubsync(); }

private:
    // A script that never calls `until` must not keep its whole output: past the limit only
    // the newer half stays (a wait looks for what happens after it, not long before).
    static constexpr std::size_t keep_limit = 4 * 1024 * 1024;
    void keep(std::string_view text) {
        kept_.append(text);
        if (kept_.size() > keep_limit) {
            kept_.erase(0, kept_.size() - keep_limit / 2);
        }
    }

    std::streambuf* target_;
    std::string kept_;
};

struct ScriptDriver::Printers {
    std::shared_ptr<ScriptAnalyticsPrinter> first;
    std::shared_ptr<ScriptGameAnalyticsPrinter> second;
};

ScriptDriver::ScriptDriver(engine::Engine& engine, std::ostream& out)
    : engine_(engine), recorder_(std::make_unique<Recorder>(out.rdbuf())), out_(recorder_.get()),
      printers_(std::make_unique<Printers>()) {
    log_sink_ = engine_.log().add_sink([this](engine::LogLevel level, const std::string& text) {
        const char* prefix = level == engine::LogLevel::Warning ? "warning: "
                             : level == engine::LogLevel::Error ? "error: "
                                                                : "";
        out_ << prefix << text << '\n';
    });
    printers_->first = std::make_shared<ScriptAnalyticsPrinter>(out_);
    printers_->second = std::make_shared<ScriptGameAnalyticsPrinter>(out_);
    services::Services::analytics().attach(printers_->first);
    services::Services::game_analytics().attach(printers_->second);
    register_builtins();
    register_until();
}

ScriptDriver::~ScriptDriver() {
    services::Services::analytics().detach(printers_->first);
    services::Services::game_analytics().detach(printers_->second);
    engine_.log().remove_sink(log_sink_);
}

void ScriptDriver::register_command(const std::string& name, Handler handler) {
    commands_[name] = std::move(handler);
}

void ScriptDriver::fail(const std::string& reason) {
    failed_ = true;
    out_ << "script error: line " << line_number_ << ": " << reason << '\n';
}

void ScriptDriver::print(const std::string& line) {
    out_ << line << '\n';
}

void ScriptDriver::advance_frames(int frames) {
    for (int i = 0; i < frames && !engine_.quit_requested(); ++i) {
        wait_for_outside_work();
        engine_.step_frame(frame_time);
        if (frame_hook_) {
            frame_hook_();
        }
    }
}

void ScriptDriver::wait_for_outside_work() {
    if (!outside_work_) {
        return;
    }
    auto limit =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(outside_work_limit);
    while (outside_work_() && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool ScriptDriver::run_until(const std::function<bool()>& holds, double limit) {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    // The limit counts game time, not the wall clock: on a loaded machine (or under the
    // sanitizers) frames fall behind real time, and a wall-clock limit would then give the
    // game fewer seconds than the script asked for, failing a flow that is merely slow.
    const auto limit_frames = static_cast<long long>(std::ceil(limit / frame_time));
    for (long long frame = 1;; ++frame) {
        if (holds()) {
            return true;
        }
        if (frame > limit_frames || engine_.quit_requested()) {
            return false;
        }
        advance_frames(1);
        // Paced to real time so that another process or the network keeps up with the game:
        // a frame ahead of the clock waits, one behind does not (and nothing catches up).
        std::this_thread::sleep_until(start +
                                      std::chrono::duration_cast<clock::duration>(
                                          std::chrono::duration<double>(frame * frame_time)));
    }
}

bool ScriptDriver::printed_since_until(const std::string& text) const {
    // TEXT is words one space apart, never a line break, so a find is a find within one line.
    return recorder_->since_mark().find(text) != std::string::npos;
}

void ScriptDriver::register_until() {
    // idle SECONDS: frames at real-time pace for that long (a player who takes their time,
    // while another process goes on).
    register_command("idle", [](const Args& a, ScriptDriver& d) {
        auto s = a.size() == 1 ? parse_seconds(a[0]) : std::nullopt;
        if (!s || *s > 600.0) {
            throw std::runtime_error("usage: idle SECONDS (at most 600)");
        }
        d.run_until([] { return false; }, *s);
    });
    // until CONDITION [SECONDS]. CONDITION: scene NAME | active PATH | visible PATH |
    // hidden PATH | log TEXT. An object not there (yet, or any more) is neither active nor
    // visible, so it counts as hidden.
    register_command("until", [](const Args& a, ScriptDriver& d) {
        if (a.size() < 2) {
            throw std::runtime_error(
                "usage: until scene NAME|active PATH|visible PATH|hidden PATH|log TEXT [SECONDS]");
        }
        Args words = a;
        double limit = until_default_limit;
        if (words[0] != "log" && words.size() == 3) {
            auto s = parse_seconds(words[2]);
            if (!s || *s > 600.0) {
                throw std::runtime_error("until wants at most 600 seconds");
            }
            limit = *s;
            words.pop_back();
        } else if (words[0] == "log" && words.size() >= 3) {
            // A last word that is a number is the time limit; say "log TEXT 20" to look for a
            // text ending in a number, with the limit after it.
            if (auto s = parse_seconds(words.back()); s && *s <= 600.0) {
                limit = *s;
                words.pop_back();
            }
        }
        if (words[0] != "log" && words.size() != 2) {
            throw std::runtime_error("until " + words[0] + " wants one name");
        }
        std::string subject;
        for (std::size_t i = 1; i < words.size(); ++i) {
            subject += (i > 1 ? " " : "") + words[i];
        }
        std::function<bool()> holds;
        const std::string& kind = words[0];
        if (kind == "scene") {
            holds = [subject] { return engine::SceneManager::active_scene().name() == subject; };
        } else if (kind == "active") {
            holds = [subject] {
                auto* o = engine::SceneManager::find_path(subject);
                return o && o->active_in_hierarchy();
            };
        } else if (kind == "visible" || kind == "hidden") {
            bool want = kind == "visible";
            holds = [subject, want] {
                auto* o = engine::SceneManager::find_path(subject);
                return (o && visible(*o)) == want;
            };
        } else if (kind == "log") {
            holds = [subject, &d] { return d.printed_since_until(subject); };
        } else {
            throw std::runtime_error("no condition '" + kind + "'");
        }
        bool held = d.run_until(holds, limit);
        d.recorder_->mark();
        if (!held) {
            d.fail("timed out: " + kind + " " + subject);
        }
    });
}

void ScriptDriver::advance_seconds(double seconds) {
    advance_frames(static_cast<int>(std::llround(seconds / frame_time)));
}

int ScriptDriver::run(std::istream& script) {
    std::string line;
    while (!stopped_ && std::getline(script, line)) {
        ++line_number_;
        run_line(line);
        out_.flush();
    }
    return failed_ ? 2 : 0;
}

// A '#' at the start of a line or after a space starts a comment; inside a path ("board/#2")
// it selects a child.
static std::string strip_comment(const std::string& raw) {
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '#' && (i == 0 || raw[i - 1] == ' ' || raw[i - 1] == '\t')) {
            return raw.substr(0, i);
        }
    }
    return raw;
}

void ScriptDriver::run_line(const std::string& raw) {
    std::string line = strip_comment(raw);
    auto words = split_words(line);
    if (words.empty()) {
        return;
    }
    auto it = commands_.find(words[0]);
    if (it == commands_.end()) {
        fail("unknown command '" + words[0] + "'");
        return;
    }
    Args args(words.begin() + 1, words.end());
    try {
        it->second(args, *this);
    } catch (const std::exception& e) {
        fail(words[0] + ": " + e.what());
    }
}

void ScriptDriver::register_builtins() {
    auto need = [](const Args& args, std::size_t n, const char* usage) {
        if (args.size() != n) {
            throw std::runtime_error(std::string("usage: ") + usage);
        }
    };
    auto find_or_fail = [](const std::string& path, ScriptDriver& d) -> engine::GameObject* {
        engine::GameObject* o = engine::SceneManager::find_path(path);
        if (!o) {
            d.fail("no object at '" + path + "'");
        }
        return o;
    };

    register_command("seed", [need](const Args& a, ScriptDriver& d) {
        need(a, 1, "seed N");
        auto n = parse_int(a[0]);
        if (!n || *n < 0) {
            throw std::runtime_error("seed wants a non-negative integer");
        }
        d.engine().random().seed(static_cast<std::uint64_t>(*n));
    });
    register_command("prefs", [](const Args& a, ScriptDriver& d) {
        if (a.size() == 3 && a[0] == "set") {
            auto v = parse_int(a[2]);
            if (!v) {
                throw std::runtime_error("prefs set wants an integer value");
            }
            d.engine().prefs().set_int(a[1], static_cast<int>(*v));
            d.engine().prefs().save();
        } else if (a.size() == 2 && a[0] == "get") {
            auto& prefs = d.engine().prefs();
            std::string value = std::to_string(prefs.get_int(a[1]));
            if (!prefs.get_string(a[1]).empty()) {
                value = prefs.get_string(a[1]);
            } else if (prefs.get_float(a[1]) != 0.0F) {
                std::ostringstream f;
                f << prefs.get_float(a[1]);
                value = f.str();
            }
            d.print(a[1] + "=" + value);
        } else {
            throw std::runtime_error("usage: prefs set KEY INT | prefs get KEY");
        }
    });
    register_command("load", [need](const Args& a, ScriptDriver& d) {
        need(a, 1, "load SCENE");
        if (!engine::SceneManager::has_scene(a[0])) {
            d.fail("no scene '" + a[0] + "'");
            return;
        }
        engine::SceneManager::load_scene(a[0]);
    });
    // A finger on the widget's centre: pressed and lifted there, through the hit test, so a
    // widget hidden or covered by another is not pressed (nor is what covers it).
    register_command("tap", [need, find_or_fail](const Args& a, ScriptDriver& d) {
        need(a, 1, "tap PATH");
        engine::GameObject* o = find_or_fail(a[0], d);
        if (!o) {
            return;
        }
        auto placed = engine::shown_placement(*o);
        if (!placed || engine::hit_test(placed->position) != o) {
            d.print("tap ignored: " + a[0]);
            return;
        }
        engine::Vec2 at = engine::Screen::to_screen(placed->position);
        engine::Input::pointer_down(at);
        if (!engine::Input::pointer_up(at)) {
            d.print("tap ignored: " + a[0]);
        }
    });
    // Where a finger would press a widget: its centre on the reference screen, as drawn.
    register_command("where", [need, find_or_fail](const Args& a, ScriptDriver& d) {
        need(a, 1, "where PATH");
        engine::GameObject* o = find_or_fail(a[0], d);
        if (!o) {
            return;
        }
        auto placed = engine::shown_placement(*o);
        if (!placed) {
            d.print(a[0] + " hidden");
            return;
        }
        auto x = std::lround(placed->position.x + engine::canvas_width / 2.0F);
        auto y = std::lround(engine::canvas_height / 2.0F - placed->position.y);
        d.print(a[0] + " at " + std::to_string(x) + " " + std::to_string(y));
    });
    // type PATH TEXT: presses the text input at PATH as `tap` does (which gives it the
    // keyboard) and types TEXT into it (the words after PATH, one space apart); "\\b" in TEXT
    // is the backspace key.
    register_command("type", [find_or_fail](const Args& a, ScriptDriver& d) {
        if (a.empty()) {
            throw std::runtime_error("usage: type PATH TEXT");
        }
        engine::GameObject* o = find_or_fail(a[0], d);
        if (!o) {
            return;
        }
        auto* field = o->get_component<engine::InputField>();
        if (!field) {
            d.fail(a[0] + " is not a text input");
            return;
        }
        auto placed = engine::shown_placement(*o);
        if (!placed || engine::hit_test(placed->position) != o) {
            d.print("type ignored: " + a[0]);
            return;
        }
        engine::Vec2 at = engine::Screen::to_screen(placed->position);
        engine::Input::pointer_down(at);
        if (!engine::Input::pointer_up(at) || !field->is_focused()) {
            d.print("type ignored: " + a[0]);
            return;
        }
        std::string text;
        for (std::size_t i = 1; i < a.size(); ++i) {
            text += (i > 1 ? " " : "") + a[i];
        }
        for (std::size_t at_char = 0; at_char < text.size();) {
            std::size_t key = text.find("\\b", at_char);
            field->insert(std::string_view(text).substr(at_char, key - at_char));
            if (key == std::string::npos) {
                break;
            }
            field->backspace();
            at_char = key + 2;
        }
    });
    register_command("click", [need](const Args& a, ScriptDriver& d) {
        need(a, 2, "click X Y");
        engine::Vec2 at = screen_point(a[0], a[1]);
        engine::Input::pointer_down(at);
        if (!engine::Input::pointer_up(at)) {
            d.print("click ignored: " + a[0] + " " + a[1]);
        }
    });
    register_command("drag", [](const Args& a, ScriptDriver& d) {
        if (a.size() != 4 && a.size() != 5) {
            throw std::runtime_error("usage: drag X1 Y1 X2 Y2 [SECONDS]");
        }
        double seconds = 0.2;
        if (a.size() == 5) {
            auto s = parse_seconds(a[4]);
            if (!s || *s > 60.0) {
                throw std::runtime_error("drag wants at most 60 seconds");
            }
            seconds = *s;
        }
        d.drag(screen_point(a[0], a[1]), screen_point(a[2], a[3]), seconds);
    });
    // hold X Y [X2 Y2 SECONDS]: a finger going down (and moving to X2 Y2 over SECONDS) that
    // stays down, so that a script can look at the screen in the middle of a drag; `release`
    // lifts it where it is.
    register_command("hold", [](const Args& a, ScriptDriver& d) {
        if (a.size() != 2 && a.size() != 5) {
            throw std::runtime_error("usage: hold X Y [X2 Y2 SECONDS]");
        }
        const engine::Vec2 from = screen_point(a[0], a[1]);
        engine::Input::pointer_down(from);
        d.advance_frames(1);
        if (a.size() == 5) {
            auto s = parse_seconds(a[4]);
            if (!s || *s > 60.0) {
                throw std::runtime_error("hold wants at most 60 seconds");
            }
            const engine::Vec2 to = screen_point(a[2], a[3]);
            const int steps = std::max(1, static_cast<int>(std::lround(*s / frame_time)));
            for (int i = 1; i <= steps; ++i) {
                engine::Input::pointer_move(engine::lerp(from, to, static_cast<float>(i) / steps));
                d.advance_frames(1);
            }
        }
    });
    register_command("release", [need](const Args& a, ScriptDriver& d) {
        need(a, 0, "release");
        if (!engine::Input::get_pointer()) {
            throw std::runtime_error("release wants a finger held down (hold X Y)");
        }
        engine::Input::pointer_up();
        d.advance_frames(1);
    });
    register_command("back", [need](const Args& a, ScriptDriver& d) {
        need(a, 0, "back");
        if (!engine::Input::back_key()) {
            d.print("back ignored");
        }
    });
    register_command("wait", [need](const Args& a, ScriptDriver& d) {
        need(a, 1, "wait SECONDS");
        auto s = parse_seconds(a[0]);
        if (!s) {
            throw std::runtime_error("wait wants a non-negative number of seconds");
        }
        d.advance_seconds(*s);
    });
    register_command("frames", [need](const Args& a, ScriptDriver& d) {
        need(a, 1, "frames N");
        auto n = parse_int(a[0]);
        if (!n || *n < 0 || *n > 10'000'000) {
            throw std::runtime_error("frames wants a non-negative integer");
        }
        d.advance_frames(static_cast<int>(*n));
    });
    auto app_event = [need](const char* name, void (engine::Engine::*dispatch)(bool)) {
        return [need, name, dispatch](const Args& a, ScriptDriver& d) {
            need(a, 1, name);
            auto b = parse_bool(a[0]);
            if (!b) {
                throw std::runtime_error(std::string(name) + " wants true or false");
            }
            (d.engine().*dispatch)(*b);
        };
    };
    register_command("focus", app_event("focus true|false", &engine::Engine::dispatch_focus));
    register_command("pause", app_event("pause true|false", &engine::Engine::dispatch_pause));
    register_command("quit", [need](const Args& a, ScriptDriver& d) {
        need(a, 0, "quit");
        d.engine().dispatch_quit();
        d.stopped_ = true;
    });
    // A game killed (by the system, a crash, a task manager): nothing is saved or said
    // goodbye, the open connections are cut by the system.
    register_command("kill", [need](const Args& a, ScriptDriver& d) {
        need(a, 0, "kill");
        d.print("killed");
        d.out_.flush();
        std::cout.flush();
        std::fflush(nullptr);
        std::raise(SIGKILL);
    });
    register_command("active", [need, find_or_fail](const Args& a, ScriptDriver& d) {
        need(a, 1, "active PATH");
        if (auto* o = find_or_fail(a[0], d)) {
            d.print(a[0] + "=" + (o->active_in_hierarchy() ? "true" : "false"));
        }
    });
    register_command("visible", [need, find_or_fail](const Args& a, ScriptDriver& d) {
        need(a, 1, "visible PATH");
        if (auto* o = find_or_fail(a[0], d)) {
            d.print(a[0] + "=" + (visible(*o) ? "true" : "false"));
        }
    });
    register_command("text", [need, find_or_fail](const Args& a, ScriptDriver& d) {
        need(a, 1, "text PATH");
        if (auto* o = find_or_fail(a[0], d)) {
            auto* t = o->get_component_in_children<engine::Text>(true);
            if (!t) {
                d.fail("no label at '" + a[0] + "'");
                return;
            }
            d.print(a[0] + "=" + t->text);
        }
    });
    register_command("scene", [need](const Args& a, ScriptDriver& d) {
        need(a, 0, "scene");
        d.print("scene=" + engine::SceneManager::active_scene().name());
    });
}

} // namespace headless
