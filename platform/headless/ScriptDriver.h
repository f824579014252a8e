#pragma once

#include "platform/engine/Vec2.h"

#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace headless {

// Runs the game from a text script, one command a line ('#' starts a comment), exactly as a
// player's finger and the passing of time would drive it. Everything the game logs and every
// analytics event is printed as it happens; queries print `NAME=VALUE`. `until CONDITION
// [SECONDS]` runs frames paced to real time until CONDITION holds (for scripts that wait on
// another process or the network), and fails with `timed out: CONDITION` after SECONDS;
// `idle SECONDS` runs frames at that pace for as long. An unknown
// command or a path that finds nothing prints `script error: line N: REASON`, and the run then ends
// with status 2 once the script is through.
class ScriptDriver {
public:
    // What a command handler gets: its words after the command name, and the driver.
    using Args = std::vector<std::string>;
    using Handler = std::function<void(const Args&, ScriptDriver&)>;

    ScriptDriver(engine::Engine& engine, std::ostream& out);
    ~ScriptDriver();
    ScriptDriver(const ScriptDriver&) = delete;
    ScriptDriver& operator=(const ScriptDriver&) = delete;

    // Adds a command of the game (board queries, settings, ...); replaces one of the same name.
    void register_command(const std::string& name, Handler handler);

    // Runs a whole script; returns 0, or 2 when any line failed.
    int run(std::istream& script);
    // Runs one line (used by run; handy in tests).
    void run_line(const std::string& line);

    // For handlers: report a failed command, print a result line.
    void fail(const std::string& reason);
    void print(const std::string& line);
    engine::Engine& engine() { return engine_; }
    bool stopped() const { return stopped_; }
    int line_number() const { return line_number_; }

    // Advances game time in frames of 1/60 s (physics steps follow at their fixed rate).
    void advance_seconds(double seconds);
    void advance_frames(int frames);

    static constexpr double frame_time = 1.0 / 60.0;

    // A point given in pixels of the 1080 x 1920 reference screen (origin top left, y down),
    // in pixels of the actual screen.
    static engine::Vec2 screen_point(const std::string& x, const std::string& y);
    // A finger going down at `from`, moving in a straight line and lifting at `to` over
    // `seconds` of game time (a frame at each end).
    void drag(engine::Vec2 from, engine::Vec2 to, double seconds);

    // Runs after every frame the driver steps: a window draws and paces the frame there, an
    // offscreen renderer keeps its effects moving.
    void set_frame_hook(std::function<void()> hook) { frame_hook_ = std::move(hook); }
    // Work outside the game (requests to the game server) that a frame waits for, up to
    // `outside_work_limit` of real time: a script then sees every answer at the same frame,
    // as a player on a fast network would, instead of racing the network.
    void set_outside_work(std::function<bool()> busy) { outside_work_ = std::move(busy); }
    static constexpr double outside_work_limit = 15.0;

    // What `until` waits for when no SECONDS are given.
    static constexpr double until_default_limit = 20.0;
    // Steps frames at real-time pace until `holds` answers true (checked before the first frame
    // and after each); false when `limit` seconds of game time passed first (never less
    // than that much real time, more when frames fall behind on a slow machine).
    bool run_until(const std::function<bool()>& holds, double limit);
    // Whether a line printed since the previous `until` contains `text`.
    bool printed_since_until(const std::string& text) const;

private:
    void register_builtins();
    void wait_for_outside_work();
    void register_until();

    class Recorder;

    engine::Engine& engine_;
    std::unique_ptr<Recorder> recorder_; // passes everything printed on, keeping a copy
    std::ostream out_;
    std::map<std::string, Handler> commands_;
    int line_number_ = 0;
    bool failed_ = false;
    bool stopped_ = false;
    int log_sink_ = 0;
    struct Printers;
    std::unique_ptr<Printers> printers_;
    std::function<void()> frame_hook_;
    std::function<bool()> outside_work_;
};

} // namespace headless
