// A bounded fuzzing run of the rooms frame decoders without libFuzzer: seed frames and random
// mutations of them (a fixed seed, so a failure repeats). Arguments: [iterations].

#include "tests/support/Mutation.h"

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

// Defined by the fuzz target linked with this driver; C linkage on both sides makes the names
// match.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// The rpc seeds reach the call scanner, with the third putting spaces, another key order and
// characters of two, three and four bytes in its way. The other ops carry the fields that the
// target decodes separately, such as props, filter and value.
const std::vector<std::string> seeds = {
    R"({"op":"rpc","view":3,"name":"SetTurn","args":[1,2.5,true,"x"]})",
    R"({"op":"rpc","from":2,"view":-1,"name":"SetButton","args":[]})",
    R"( {"args" : ["é€𐍈", false], "name":"Mix", "view":0, "op":"rpc"} )",
    R"({"op":"rpc","view":1,"name":"N"})",
    R"({"op":"hello","app":"quorvel","version":"1","nick":"me"})",
    R"({"op":"create","max_players":2,"props":{"GameMode":1},"lobby":["GameMode"]})",
    R"({"op":"join_random","filter":{"GameMode":1},"max_players":2})",
    R"({"op":"stream","view":1,"value":9.5})",
};

// Pieces that sit at the edges of what the decoders read: escapes, partial or forbidden UTF-8,
// numbers at the ends of their ranges, structure.
const std::vector<std::string> pieces = {"\\u00e9",
                                         "\\\"",
                                         "\\/",
                                         "\\x",
                                         "\"",
                                         "\xC3",
                                         "\xC3\xA9",
                                         "\xED\xA0\x80",
                                         "\xF4\x90\x80\x80",
                                         "\xE0\x80\x80",
                                         "\x01",
                                         "2147483647",
                                         "2147483648",
                                         "-2147483649",
                                         "-0",
                                         "0.",
                                         "1e",
                                         "1e39",
                                         "3.4028235e38",
                                         "1e-400",
                                         "00",
                                         ",",
                                         ":",
                                         "[",
                                         "]",
                                         "{",
                                         "}",
                                         "null",
                                         "true",
                                         " ",
                                         R"("op":"rpc")",
                                         R"("view":1)",
                                         R"("args":[])",
                                         R"("from":{})"};

// Passes the length along with the bytes, so an input with a NUL in it is not cut short.
void run(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

} // namespace

// A fault aborts the process inside the target, so the closing message is reached only when no
// input caused one.
int main(int argc, char** argv) {
    const long iterations = argc > 1 ? std::stol(argv[1]) : 200000;
    // Every pick below advances this one generator, so an input depends on all the picks before
    // it. A failure repeats only from the start of the run, and a change to the seeds or the
    // pieces gives other inputs.
    std::mt19937 random(20261224);
    // The seeds run unchanged first, so a fault in a plain frame shows up without any mutation.
    for (const auto& seed : seeds) {
        run(seed);
    }
    for (long i = 0; i < iterations; ++i) {
        run(quorvel_test::mutate(seeds[random() % seeds.size()], random, pieces));
    }
    // The seeds count too: the default run reports 200000 + 8 = 200008 inputs.
    std::printf("rooms frame fuzz: %ld inputs, no faults\n",
                iterations + static_cast<long>(seeds.size()));
    return 0;
}
