// A bounded fuzzing run of the frame reader without libFuzzer: the seed corpus (frame_corpus/)
// and random mutations of it (a fixed seed, so a failure repeats).
// Arguments: CORPUS_DIR [iterations].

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

std::string mutate(std::string input, std::mt19937& random) {
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < edits; ++i) {
        const std::size_t at = input.empty() ? 0 : random() % (input.size() + 1);
        switch (random() % 4) {
        case 0:
            if (at < input.size()) {
                input[at] = static_cast<char>(random());
            }
            break;
        case 1:
            input.insert(at, 1, static_cast<char>(random()));
            break;
        case 2:
            input.erase(at, 1 + random() % 6);
            break;
        default:
            input.insert(at, input.substr(at, random() % 24));
            break;
        }
    }
    return input;
}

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
        run(mutate(seeds[random() % seeds.size()], random));
    }
    std::printf("frame reader fuzz: %ld inputs, no faults\n",
                iterations + static_cast<long>(seeds.size()));
    return 0;
}
