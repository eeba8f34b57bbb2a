// Without libFuzzer: replays every corpus file given on the command line,
// then runs a fixed number of seeded mutations of each, so a plain build
// still searches a little beyond the corpus.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace {

// Drops the entry's return value: a finding shows as an abort, which ends the whole replay.
void run(const std::string& input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> seeds;
    for (int i = 1; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
        seeds.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // The constant start value makes the same files in the same order give the same mutations, so
    // a failure can be repeated.
    std::mt19937 random(20261217);
    static const char* const kTokens[] = {"\r\n", "\n", ":", "0\r\n\r\n", "Content-Length: 3\r\n",
                                       "Transfer-Encoding: chunked\r\n", "ffffffff", "-1", " "};
    std::size_t runs = 0;
    for (const std::string& seed : seeds) {
        run(seed);
        ++runs;
        for (int round = 0; round < 4000; ++round) {
            std::string input = seed;
            const int edits = 1 + static_cast<int>(random() % 4);
            // Stops once an edit has emptied the input, because the modulo below needs a size
            // above zero.
            for (int e = 0; e < edits && !input.empty(); ++e) {
                const std::size_t at = random() % input.size();
                switch (random() % 4) {
                case 0: input[at] = static_cast<char>(random()); break;
                // erase clamps its count to the end of the string: at position 5 of 6 bytes, a
                // count of 8 removes one byte.
                case 1: input.erase(at, 1 + random() % 8); break;
                case 2: input.insert(at, kTokens[random() % std::size(kTokens)]); break;
                default: input.resize(at); break;
                }
            }
            run(input);
            ++runs;
        }
    }
    // Each file accounts for 4001 runs, itself and its 4000 mutations, so two files print 8002.
    std::printf("replayed %zu inputs\n", runs);
    return 0;
}
