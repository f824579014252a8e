#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sdl {

// Turns a sound description into 16-bit stereo samples. Two kinds exist:
//   tone  wave=sine|square|triangle|saw|noise freq=HZ [to=HZ] [length=S] [volume=V]
//         [notes=0/4/7 step=S]      a blip, a sweep, or a short run of notes (semitones)
//   music wave=... tempo=BPM root=MIDI scale=major|minor|penta|blues pattern=0/2/4
//         [bass=1] [drums=1] [seed=N] [bars=N] [volume=V]   a loop of a few bars
// Any other text (a bare clip name) gives a short blip whose pitch comes from the name, so
// every clip is audible.
struct Sound {
    std::vector<std::int16_t> samples; // interleaved left, right
    bool loops = false;
    double seconds() const;
};

inline constexpr int sample_rate = 44100;

Sound synthesize(const std::string& description);

} // namespace sdl
