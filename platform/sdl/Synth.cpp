/*
 * Turns a line of text into finished 16-bit stereo samples, computed entirely in memory. The text
 * is split into a kind word and key=value pairs, and the kind picks a single tone or run of notes,
 * a looping tune, or a short blip. Each of these sizes a mono float buffer, has notes added on top
 * of one another into it, and converts the sum to stereo in a final step. Random numbers come from
 * generators seeded within each call, so within one build the same text gives the same sound.
 */
#include "platform/sdl/Synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <random>
#include <sstream>

namespace sdl {

double Sound::seconds() const {
    // Two samples make one frame, so 88200 samples last 1 second.
    return static_cast<double>(samples.size() / 2) / sample_rate;
}

namespace {

constexpr float two_pi = 2.0F * std::numbers::pi_v<float>;

struct Params {
    std::string kind;
    std::map<std::string, std::string> values;

    // Falls back when the key is missing, and also when std::stof throws because the text has no
    // leading number or is out of range. Trailing text is ignored: "0.5s" reads as 0.5. Callers
    // clamp the result themselves.
    float num(const std::string& key, float fallback) const {
        auto it = values.find(key);
        if (it == values.end()) {
            return fallback;
        }
        try {
            return std::stof(it->second);
        } catch (const std::exception&) {
            return fallback;
        }
    }
    std::string word(const std::string& key, const std::string& fallback) const {
        auto it = values.find(key);
        return it == values.end() ? fallback : it->second;
    }
    // Reads whole numbers split by '/'. Items that do not parse are dropped and the rest keep
    // their order, so "0/x/7" gives {0, 7}.
    std::vector<int> list(const std::string& key) const {
        std::vector<int> out;
        auto it = values.find(key);
        if (it == values.end()) {
            return out;
        }
        std::istringstream in(it->second);
        std::string item;
        while (std::getline(in, item, '/')) {
            try {
                out.push_back(std::stoi(item));
            } catch (const std::exception&) {
            }
        }
        return out;
    }
};

// Splits on whitespace, so a value cannot hold a space. Words without '=' are ignored, and a
// repeated key keeps its last value.
Params parse(const std::string& text) {
    Params p;
    std::istringstream in(text);
    in >> p.kind;
    std::string item;
    while (in >> item) {
        if (auto eq = item.find('='); eq != std::string::npos) {
            p.values[item.substr(0, eq)] = item.substr(eq + 1);
        }
    }
    return p;
}

enum class Wave { sine, square, triangle, saw, noise };

Wave wave_named(const std::string& kind) {
    if (kind == "square") {
        return Wave::square;
    }
    if (kind == "triangle") {
        return Wave::triangle;
    }
    if (kind == "saw") {
        return Wave::saw;
    }
    if (kind == "noise") {
        return Wave::noise;
    }
    // Any unknown name ends up as a sine.
    return Wave::sine;
}

// One period of a waveform at phase 0..1.
float wave(Wave kind, float phase, std::minstd_rand& noise) {
    switch (kind) {
    case Wave::square:
        // Square and saw are scaled to 0.6 and noise to 0.7, while triangle and sine use the full
        // -1..1.
        return phase < 0.5F ? 0.6F : -0.6F;
    case Wave::triangle:
        // Runs from 1 at phase 0 down to -1 at phase 0.5 and back up.
        return 4.0F * std::abs(phase - 0.5F) - 1.0F;
    case Wave::saw:
        return (2.0F * phase - 1.0F) * 0.6F;
    case Wave::noise:
        return std::uniform_real_distribution<float>(-1.0F, 1.0F)(noise) * 0.7F;
    case Wave::sine:
        break;
    }
    return std::sin(two_pi * phase);
}

// A note with a quick attack and an exponential fall, added into `mono` at `start`.
void add_note(std::vector<float>& mono, double start, double length, float f0, float f1,
              const std::string& kind, float volume, std::minstd_rand& noise, float decay = 5.0F) {
    // Both frequencies must be above zero, since the glide takes a power of their ratio. Callers
    // ensure this by clamping or by using midi_hz.
    auto first = static_cast<std::size_t>(start * sample_rate);
    auto count = static_cast<std::size_t>(length * sample_rate);
    // The steps below divide by count, so an empty note has to leave here.
    if (count == 0) {
        return;
    }
    float phase = 0.0F;
    float held = 0.0F;
    // Pitch glides and the fall are products per sample, cheaper than a power each time.
    float f = f0;
    // Multiplying by this once per sample takes f from f0 to f1 over the note. Equal frequencies
    // give 1, a steady pitch.
    const float glide = std::pow(f1 / f0, 1.0F / static_cast<float>(count));
    const Wave shape = wave_named(kind);
    float fall = 1.0F;
    // The fall reaches exp(-decay) at the end whatever the length: a decay of 5 leaves about
    // 0.007.
    const float fall_step = std::exp(-decay / static_cast<float>(count));
    // The second test cuts off a note that would run past the end of the buffer.
    for (std::size_t i = 0; i < count && first + i < mono.size(); ++i) {
        float t = static_cast<float>(i) / sample_rate;
        float u = static_cast<float>(i) / static_cast<float>(count);
        phase += f / sample_rate;
        // Keeps the phase in 0..1, where wave() expects it, even after many periods.
        phase -= std::floor(phase);
        float attack = std::min(1.0F, t / 0.004F);
        // The attack climbs over 4 ms and the cubic term pulls the level to zero at the end, so
        // the note neither starts nor stops with a click.
        float env = attack * fall * (1.0F - u * u * u);
        float v = 0.0F;
        if (shape == Wave::noise) {
            // Noise held for a pitch-long stretch sounds like a filtered hiss at that pitch.
            if (phase < f / sample_rate) {
                held = wave(Wave::noise, 0.0F, noise);
            }
            v = held;
        } else {
            v = wave(shape, phase, noise);
        }
        mono[first + i] += v * env * volume;
        f *= glide;
        fall *= fall_step;
    }
}

float midi_hz(float note) {
    // Note 69 is 440 Hz and 12 notes double it; note 60 gives about 261.6 Hz.
    return 440.0F * std::pow(2.0F, (note - 69.0F) / 12.0F);
}

Sound to_stereo(const std::vector<float>& mono, bool loops) {
    Sound s;
    s.loops = loops;
    s.samples.resize(mono.size() * 2);
    for (std::size_t i = 0; i < mono.size(); ++i) {
        // Overlapping notes can add up beyond 1, so the sum is clamped before the cast, which
        // could not represent larger values. The peak of 30000 stays below the 16-bit limit of
        // 32767.
        auto v = static_cast<std::int16_t>(std::clamp(mono[i], -1.0F, 1.0F) * 30000.0F);
        s.samples[2 * i] = v;
        s.samples[2 * i + 1] = v;
    }
    return s;
}

Sound tone(const Params& p) {
    std::minstd_rand noise(7);
    std::string kind = p.word("wave", "sine");
    float freq = std::clamp(p.num("freq", 660.0F), 20.0F, 12000.0F);
    // Defaults to the clamped freq, so without "to" the pitch holds still. A run of notes does not
    // use it.
    float to = std::clamp(p.num("to", freq), 20.0F, 12000.0F);
    float length = std::clamp(p.num("length", 0.12F), 0.01F, 4.0F);
    float volume = std::clamp(p.num("volume", 0.5F), 0.0F, 1.0F);
    std::vector<int> notes = p.list("notes");
    float step = std::clamp(p.num("step", 0.1F), 0.02F, 1.0F);
    // Leaves room for the last note to ring: three notes at a step of 0.1 give 0.3 + 0.25 = 0.55
    // s, and the last one sounds from 0.2 to 0.5 s.
    double total = notes.empty() ? length : std::max<double>(length, notes.size() * step + 0.25);
    std::vector<float> mono(static_cast<std::size_t>(total * sample_rate) + 1, 0.0F);
    if (notes.empty()) {
        add_note(mono, 0.0, length, freq, to, kind, volume, noise);
    } else {
        for (std::size_t i = 0; i < notes.size(); ++i) {
            float f = freq * std::pow(2.0F, static_cast<float>(notes[i]) / 12.0F);
            bool last = i + 1 == notes.size();
            // Notes before the last are 1.5 steps long and overlap the next one.
            add_note(mono, static_cast<double>(i) * step, last ? 0.3 : step * 1.5, f, f, kind,
                     volume, noise, last ? 4.0F : 3.0F);
        }
    }
    return to_stereo(mono, false);
}

// Semitones above the root within one octave, in rising order. Unknown names give the major scale.
std::vector<int> scale_steps(const std::string& name) {
    if (name == "minor") {
        return {0, 2, 3, 5, 7, 8, 10};
    }
    if (name == "penta") {
        return {0, 2, 4, 7, 9};
    }
    if (name == "blues") {
        return {0, 3, 5, 6, 7, 10};
    }
    return {0, 2, 4, 5, 7, 9, 11};
}

// A short loop: a melody of eighth notes walked from the pattern over a four-chord round,
// a bass on the beats and, when asked, a kick and hats.
Sound music(const Params& p) {
    std::string kind = p.word("wave", "triangle");
    float tempo = std::clamp(p.num("tempo", 96.0F), 40.0F, 220.0F);
    float root = std::clamp(p.num("root", 60.0F), 24.0F, 96.0F);
    float volume = std::clamp(p.num("volume", 0.3F), 0.0F, 1.0F);
    int bars = std::clamp(static_cast<int>(p.num("bars", 4.0F)), 1, 16);
    std::vector<int> pattern = p.list("pattern");
    if (pattern.empty()) {
        pattern = {0, 2, 4, 2};
    }
    std::vector<int> steps = scale_steps(p.word("scale", "major"));
    // The engine turns a seed of 0 into 1, so adding 1 keeps seeds 0 and 1 apart. Noise has its
    // own generator, so switching drums on leaves the melody's rests and side steps unchanged.
    std::minstd_rand rng(static_cast<unsigned>(p.num("seed", 1.0F)) + 1U);
    std::minstd_rand noise(11);
    double beat = 60.0 / tempo;
    double eighth = beat / 2.0;
    double total = bars * 4 * beat;
    std::vector<float> mono(static_cast<std::size_t>(total * sample_rate), 0.0F);
    auto degree_note = [&](int degree) {
        int n = static_cast<int>(steps.size());
        // Rounds down for negative degrees too, keeping index within the scale. With 7 steps,
        // degree -1 gives octave -1 and index 6, so major lands on root + 11 - 12, one semitone
        // below the root.
        int octave = degree >= 0 ? degree / n : -((-degree + n - 1) / n);
        int index = degree - octave * n;
        return root + static_cast<float>(steps[static_cast<std::size_t>(index)] + 12 * octave);
    };
    // Scale degrees added to the pattern, one per bar, repeating after four bars.
    static constexpr int round[] = {0, 5, 3, 4};
    for (int bar = 0; bar < bars; ++bar) {
        int chord = round[bar % 4];
        for (int e = 0; e < 8; ++e) {
            int i = bar * 8 + e;
            // The pattern runs on across bar lines: with three entries, bar 1 starts at i = 8,
            // which is entry 2.
            int degree = pattern[static_cast<std::size_t>(i) % pattern.size()] + chord;
            // Now and then a note rests or steps aside, so the loop does not drone.
            int roll = static_cast<int>(rng() % 10);
            if (roll == 0) {
                continue;
            }
            if (roll == 1) {
                degree += 1;
            }
            add_note(mono, i * eighth, eighth * 0.9, midi_hz(degree_note(degree)),
                     midi_hz(degree_note(degree)), kind, volume * 0.5F, noise, 3.0F);
        }
        if (p.num("bass", 0.0F) > 0.0F) {
            for (int b = 0; b < 4; ++b) {
                // Two octaves below the chord's own note.
                float f = midi_hz(degree_note(chord) - 24.0F);
                add_note(mono, (bar * 4 + b) * beat, beat * 0.8, f, f, "triangle", volume * 0.6F,
                         noise, 2.5F);
            }
        }
        if (p.num("drums", 0.0F) > 0.0F) {
            for (int b = 0; b < 4; ++b) {
                double at = (bar * 4 + b) * beat;
                // Kick on beats 0 and 2, sweeping down from 130 to 45 Hz; the hat falls halfway
                // through every beat.
                if (b % 2 == 0) {
                    add_note(mono, at, 0.18, 130.0F, 45.0F, "sine", volume * 0.9F, noise, 6.0F);
                }
                add_note(mono, at + eighth, 0.04, 6000.0F, 6000.0F, "noise", volume * 0.25F, noise,
                         8.0F);
            }
        }
    }
    return to_stereo(mono, true);
}

} // namespace

Sound synthesize(const std::string& description) {
    Params p = parse(description);
    if (p.kind == "music") {
        return music(p);
    }
    if (p.kind == "tone") {
        return tone(p);
    }
    // A bare name: a blip pitched from the name.
    std::size_t h = std::hash<std::string>{}(description);
    Params blip;
    // Pitch lies in 300..1199 Hz. It is stored as text because tone() reads its parameters that
    // way.
    blip.values["freq"] = std::to_string(300 + static_cast<int>(h % 900));
    blip.values["length"] = "0.09";
    return tone(blip);
}

} // namespace sdl
