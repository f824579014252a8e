// A bounded fuzzing run of the frame reader without libFuzzer: the seed corpus (frame_corpus/)
// and random mutations of it (a fixed seed, so a failure repeats).
// Arguments: CORPUS_DIR [iterations].

#include "tests/support/Mutation.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void run(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR [iterations]\n", argv[0]);
        return 2;
    }
    const long iterations = argc > 2 ? std::stol(argv[2]) : 100000;
    std::vector<std::string> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        std::ifstream in(entry.path(), std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "frame reader fuzz: no seeds in %s\n", argv[1]);
        return 2;
    }
    std::mt19937 random(20270103);
    for (const auto& seed : seeds) {
        run(seed);
    }
    for (long i = 0; i < iterations; ++i) {
        run(quorvel_test::mutate(seeds[random() % seeds.size()], random));
    }
    std::printf("frame reader fuzz: %ld inputs, no faults\n",
                iterations + static_cast<long>(seeds.size()));
    return 0;
}
