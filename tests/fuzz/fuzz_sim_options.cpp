// The simulator's command line from arbitrary words: it answers with options
// or a message, never crashes, and what it accepts is usable.
#include "tools/sim/options.h"
#include "tests/fuzz/fuzz_words.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> args = fuzzWords(data, size);

    const auto parsed = varnock::sim::parseSimOptions(args);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        if (error->empty())
            std::abort();
        return 0;
    }
    const auto& options = std::get<varnock::sim::SimOptions>(parsed);
    if (!options.help && (options.cols <= 0 || options.rows <= 0 || options.link < 0 || options.link > 15))
        std::abort();
    // A loop needs a recording to loop.
    if (!options.help && options.loop && options.replay.empty())
        std::abort();
    return 0;
}
