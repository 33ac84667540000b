// The recorder's command line from arbitrary words: it answers with options
// or a message, never crashes, and what it accepts can be run.
#include "tools/capture/options.h"
#include "tests/fuzz/fuzz_words.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> args = fuzzWords(data, size);

    using namespace varnock::capture;
    const auto parsed = parseCaptureOptions(args);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        if (error->empty())
            std::abort();
        return 0;
    }
    const auto& o = std::get<CaptureOptions>(parsed);
    if (o.help || o.version)
        return 0;
    // --detect: a line or a recording, never both, a time limit, and no frames.
    if (o.detect) {
        const int sources = (o.port != 0) + !o.device.empty() + !o.replay.empty();
        if (sources != 1 || o.seconds < 1 || o.seconds > kMaxSeconds || o.writesFrames()
            || (!o.replay.empty() && !o.raw.empty()))
            std::abort();
        return 0;
    }
    if (!o.replay.empty())
        std::abort();
    // Exactly one line to read, a frame that fits, and something to write.
    if ((o.port == 0) == o.device.empty() || o.port < 0 || o.port > kMaxPort)
        std::abort();
    if (o.cols < 1 || o.rows < 1 || o.cols > kMaxSide || o.rows > kMaxSide
        || o.wireSize() > kMaxFrameBytes)
        std::abort();
    if (o.baud < kMinBaud || o.baud > kMaxBaud || o.seconds > kMaxSeconds || o.outDir.empty())
        std::abort();
    if (!o.writesFrames() && o.raw.empty())
        std::abort();
    return 0;
}
