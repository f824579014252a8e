/*
 * Makes skins, either the built-in one or one read from JSON, and keeps their unlock state in the
 * preference store. from_json starts from builtin and overwrites what the data names, using small
 * parsers that check one value each. They throw bad_field with the path of the field, and
 * from_json turns that, like the exceptions of the json library, into an Error naming the source.
 * Both ways end in build_templates, because the templates depend on the finished style. Neither
 * reads the unlock state; that takes a call of load_me.
 */
#include "ui/skin.h"

#include "platform/engine/PreferenceStore.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>

namespace ui {

using nlohmann::json;

// Only a stored 1 counts as unlocked. The key comes from skin_name, "skin_Classic" for the
// built-in skin, so the name must be set first, and renaming a skin leaves its unlock behind under
// the old key.
void skin::load_me() {
    is_unlocked = engine::Prefs::get_int("skin_" + skin_name) == 1;
}

void skin::unlock_me() {
    engine::Prefs::set_int("skin_" + skin_name, 1);
    is_unlocked = true;
}

// Sets no colours or shapes, so the look is the defaults of skin_style. As from_json starts from
// this skin, the sounds and the info text here are also the fallback for a data file that omits
// them.
skin skin::builtin() {
    skin s;
    s.skin_name = "Classic";
    s.asset_name = "skin_classic";
    s.info = "Ink on paper";
    s.music = "music wave=triangle tempo=92 root=60 scale=major pattern=0/4/7/4/9/7/4/2 bass=1 "
              "seed=1 volume=0.30";
    s.o_put = "tone wave=sine freq=660 to=880 length=0.10 volume=0.55";
    s.x_put = "tone wave=sine freq=440 to=330 length=0.10 volume=0.55";
    s.cross_clip = "tone wave=triangle freq=300 to=900 length=0.45 volume=0.45";
    s.undo_clip = "tone wave=sine freq=700 to=350 length=0.18 volume=0.5";
    s.win_clip = "tone wave=triangle freq=523 notes=0/4/7/12 step=0.11 length=0.5 volume=0.5";
    s.lose_clip = "tone wave=triangle freq=392 notes=0/-3/-5/-8 step=0.14 length=0.6 volume=0.5";
    s.draw_clip = "tone wave=triangle freq=440 notes=0/0/-5 step=0.15 length=0.45 volume=0.45";
    s.unlock_new_skin_clip =
        "tone wave=square freq=523 notes=0/7/12/16/19 step=0.08 length=0.5 volume=0.35";
    s.build_templates();
    return s;
}

std::string sprite_colour(engine::Color c) {
    auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0F, 1.0F) * 255.0F + 0.5F); };
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return buffer;
}

// Keeps three significant digits without trailing zeros: 0.16 stays "0.16" and 0.12345 gives
// "0.123".
std::string sprite_number(float v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.3g", v);
    return buffer;
}

namespace {

struct bad_field : std::runtime_error {
    using std::runtime_error::runtime_error;
};

engine::Color parse_color(const json& value, const std::string& field) {
    if (!value.is_string()) {
        throw bad_field(field + ": expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    std::string text = value.get<std::string>();
    // Reads the two digits at `at` and scales them to 0..1, so "80" gives 128 / 255, about 0.502.
    // It runs only in the return below, after length and digits have been checked, so it does not
    // read past the end of the text.
    auto hex = [&](std::size_t at) {
        unsigned v = 0;
        if (std::sscanf(text.c_str() + at, "%2x", &v) != 1) {
            throw bad_field(field + ": \"" + text + "\" is not a colour");
        }
        return static_cast<float>(v) / 255.0F;
    };
    if (text.size() != 7 && text.size() != 9) {
        throw bad_field(field + ": \"" + text + "\" is not a colour \"#RRGGBB\"");
    }
    if (text[0] != '#' ||
        text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
        throw bad_field(field + ": \"" + text + "\" is not a colour \"#RRGGBB\"");
    }
    return {hex(1), hex(3), hex(5), text.size() == 9 ? hex(7) : 1.0F};
}

// Compares exactly, case included, and collects the names it has passed, so that a failed match
// can list the whole choice in the error.
std::string one_of(const json& value, const std::string& field,
                   std::initializer_list<const char*> allowed) {
    if (!value.is_string()) {
        throw bad_field(field + ": expected a text");
    }
    std::string text = value.get<std::string>();
    std::string names;
    for (const char* a : allowed) {
        if (text == a) {
            return text;
        }
        names += names.empty() ? a : std::string(", ") + a;
    }
    throw bad_field(field + ": \"" + text + "\" is none of " + names);
}

float number(const json& value, const std::string& field, float min, float max) {
    if (!value.is_number()) {
        throw bad_field(field + ": expected a number");
    }
    float v = value.get<float>();
    // Both ends are allowed, and the negated test also turns away NaN, which fails both
    // comparisons. The value is already narrowed to float, so 0.4 in a file equals the bound 0.4F
    // and passes.
    if (!(v >= min && v <= max)) {
        throw bad_field(field + ": " + std::to_string(v) + " is outside " + std::to_string(min) +
                        ".." + std::to_string(max));
    }
    return v;
}

// A sound of the data file becomes the description the synthesiser reads:
// {"wave": "square", "freq": 660} gives "tone wave=square freq=660".
std::string sound_description(const json& value, const std::string& field, const char* kind) {
    if (!value.is_object()) {
        throw bad_field(field + ": expected an object of sound parameters");
    }
    static const std::set<std::string> words = {"wave",  "freq", "to",      "length", "volume",
                                                "notes", "step", "tempo",   "root",   "scale",
                                                "bass",  "seed", "pattern", "drums",  "decay"};
    std::string out = kind;
    // The default json object keeps its keys sorted, so the parameters come out in alphabetical
    // order, whatever order the file has.
    for (const auto& [key, v] : value.items()) {
        if (!words.contains(key)) {
            throw bad_field(field + "." + key + ": not a sound parameter");
        }
        out += " " + key + "=";
        if (v.is_array()) {
            std::string list;
            for (const auto& n : v) {
                if (!n.is_number_integer()) {
                    throw bad_field(field + "." + key + ": expected whole numbers");
                }
                if (!list.empty()) {
                    list += '/';
                }
                list += std::to_string(n.get<int>());
            }
            out += list;
        } else if (v.is_number_integer()) {
            // Whole numbers are tested before is_number, which accepts them too: 92 is written
            // here, while 0.5 goes on to the %g branch.
            out += std::to_string(v.get<int>());
        } else if (v.is_number()) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%g", v.get<double>());
            out += buffer;
        } else if (v.is_boolean()) {
            out += v.get<bool>() ? "1" : "0";
        } else if (v.is_string()) {
            std::string text = v.get<std::string>();
            // A space separates parameters and = separates a name from its value, so either one
            // inside a word would break up the description.
            if (text.empty() || text.find_first_of(" =") != std::string::npos) {
                throw bad_field(field + "." + key + ": \"" + text + "\" is not a single word");
            }
            out += text;
        } else {
            throw bad_field(field + "." + key + ": expected a number, a word or a list");
        }
    }
    return out;
}

// The reference points into `object`, which has to outlive its use. `where` goes before the key in
// the error.
const json& member(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) {
        throw bad_field(where + key + ": missing");
    }
    return *it;
}

} // namespace

engine::Result<skin> skin::from_json(const json& data, const std::string& source) {
    try {
        if (!data.is_object()) {
            throw bad_field("the file is not a JSON object");
        }
        skin s = builtin();
        const json& name = member(data, "name", "");
        if (!name.is_string() || name.get<std::string>().empty()) {
            throw bad_field("name: expected a non-empty text");
        }
        s.skin_name = name.get<std::string>();
        // Without an "asset" the name is derived, so a skin "Neon" gets "skin_Neon". An asset that
        // is not a text makes json throw, which the catch below turns into the Error.
        s.asset_name = data.value("asset", "skin_" + s.skin_name);
        if (auto it = data.find("info"); it != data.end()) {
            if (!it->is_string()) {
                throw bad_field("info: expected a text");
            }
            s.info = it->get<std::string>();
        }
        skin_style& st = s.style;
        const json& colors = member(data, "colors", "");
        if (!colors.is_object()) {
            throw bad_field("colors: expected an object");
        }
        std::array<std::pair<const char*, engine::Color*>, 11> color_fields = {{
            {"background", &st.background},
            {"background2", &st.background2},
            {"board", &st.board},
            {"cell", &st.cell},
            {"circle", &st.circle},
            {"cross", &st.cross},
            {"panel", &st.panel},
            {"button", &st.button},
            {"button_text", &st.button_text},
            {"text", &st.text},
            {"circle_line", &s.circle_win_line_color},
        }};
        s.circle_win_line_color = st.circle;
        s.cross_win_line_color = st.cross;
        // The table holds pointers into s, so the loop writes straight into the skin. A mark,
        // board or panel colour that the data leaves out keeps its built-in value.
        for (auto [key, target] : color_fields) {
            if (auto it = colors.find(key); it != colors.end()) {
                *target = parse_color(*it, std::string("colors.") + key);
            }
        }
        // Has to follow the loop, since the fallback is the circle colour as just read: a file
        // with "circle" but no "circle_line" gets a win line in its own circle colour, not in that
        // of the built-in skin.
        if (!colors.contains("circle_line")) {
            s.circle_win_line_color = st.circle;
        }
        if (auto it = colors.find("cross_line"); it != colors.end()) {
            s.cross_win_line_color = parse_color(*it, "colors.cross_line");
        } else {
            s.cross_win_line_color = st.cross;
        }
        s.Text_material = st.text;
        if (auto it = data.find("shapes"); it != data.end()) {
            const json& sh = *it;
            if (!sh.is_object()) {
                throw bad_field("shapes: expected an object");
            }
            if (sh.contains("background")) {
                st.background_pattern = one_of(sh["background"], "shapes.background",
                                               {"gradient", "dots", "stripes", "grid", "waves"});
            }
            if (sh.contains("cell")) {
                st.cell_shape =
                    one_of(sh["cell"], "shapes.cell", {"rect", "rounded", "disc", "diamond"});
            }
            if (sh.contains("circle")) {
                st.circle_shape = one_of(sh["circle"], "shapes.circle",
                                         {"ring", "disc", "star", "heart", "diamond"});
            }
            if (sh.contains("cross")) {
                st.cross_shape = one_of(sh["cross"], "shapes.cross",
                                        {"cross", "star", "diamond", "heart", "disc", "ring"});
            }
            if (sh.contains("stroke")) {
                st.stroke = number(sh["stroke"], "shapes.stroke", 0.04F, 0.4F);
            }
            if (sh.contains("corner")) {
                st.corner = number(sh["corner"], "shapes.corner", 0.0F, 0.5F);
            }
            if (sh.contains("glow")) {
                if (!sh["glow"].is_boolean()) {
                    throw bad_field("shapes.glow: expected true or false");
                }
                st.glow = sh["glow"].get<bool>();
            }
        }
        if (auto it = data.find("font"); it != data.end()) {
            s.Text_Font =
                one_of(*it, "font",
                       {"DejaVuSans", "DejaVuSans-Bold", "DejaVuSerif", "DejaVuSerif-Bold",
                        "DejaVuSansMono", "DejaVuSansMono-Bold", "DejaVuSansCondensed-Bold"});
        }
        if (auto it = data.find("color_intensity"); it != data.end()) {
            s.color_intensity = number(*it, "color_intensity", 0.0F, 8.0F);
        }
        if (auto it = data.find("sounds"); it != data.end()) {
            if (!it->is_object()) {
                throw bad_field("sounds: expected an object");
            }
            std::array<std::pair<const char*, std::string*>, 8> clips = {{
                {"o_put", &s.o_put},
                {"x_put", &s.x_put},
                {"cross", &s.cross_clip},
                {"undo", &s.undo_clip},
                {"win", &s.win_clip},
                {"lose", &s.lose_clip},
                {"draw", &s.draw_clip},
                {"unlock", &s.unlock_new_skin_clip},
            }};
            // Walks the keys of the data and not the table, so a misspelt sound name is an error
            // instead of being passed over.
            for (const auto& item : it->items()) {
                const std::string& key = item.key();
                const auto& v = item.value();
                auto found = std::find_if(clips.begin(), clips.end(),
                                          [&](const auto& c) { return key == c.first; });
                if (found == clips.end()) {
                    throw bad_field("sounds." + key + ": not a sound of a skin");
                }
                *found->second = sound_description(v, "sounds." + key, "tone");
            }
        }
        if (auto it = data.find("music"); it != data.end()) {
            s.music = sound_description(*it, "music", "music");
        }
        // builtin has already built the templates, but from its own style; they are built again
        // now that colours, shapes and font are final.
        s.build_templates();
        return s;
    } catch (const std::exception& e) {
        return engine::Error{"skin file " + source + ": " + e.what()};
    }
}

} // namespace ui
