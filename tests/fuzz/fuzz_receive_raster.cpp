// Receive events and rasteriser passes on arbitrary settings and streams.
// Invariants: the count equals the buffer size; no pixel lands outside the
// picture area; a pass's work stays within the bytes plus the visible pixels.
#include "core/rasteriser.h"
#include "core/receive_step.h"
#include "core/rgb32_sink.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 97;
constexpr int kHeight = 61;
constexpr int kGuard = 3;  // pixels of guard around the area, on every side
constexpr uint32_t kGuardValue = 0x12345678u;

// Counts the sink operations a pass asks for: at most one per byte scanned.
class CountingSink : public varnock::core::PixelSink {
public:
    void SetPixel(int32_t, int32_t, uint8_t) override { ++calls; }
    void FillBlock(int64_t, int64_t, uint8_t, uint8_t) override { ++calls; }
    void FillBlockRow(int64_t, int64_t, uint8_t, const uint8_t*, std::size_t count) override
    {
        ++calls;
        blocks += count;
    }
    std::size_t calls = 0;
    std::size_t blocks = 0;
};

template <typename T>
T take(const uint8_t*& data, size_t& size)
{
    T value{};
    const size_t n = size < sizeof(T) ? size : sizeof(T);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int32_t cols = take<int32_t>(data, size);
    const int32_t rows = take<int32_t>(data, size);
    const int32_t flag = take<int32_t>(data, size);
    const int32_t protocol = take<int8_t>(data, size) % 3;
    const int32_t width = take<uint8_t>(data, size) % (kWidth + 1);
    const int32_t height = take<uint8_t>(data, size) % (kHeight + 1);

    std::vector<uint8_t> rx;
    uint32_t count = 0;
    int32_t ready = 0;
    int32_t shown = 0;
    while (size > 0) {
        const size_t batch = take<uint8_t>(data, size) % 64;
        const size_t n = batch < size ? batch : size;
        varnock::core::applyReceivedBytes(data, n, protocol, cols, rows, varnock::core::ReceiverState{rx, count, ready});
        data += n;
        size -= n;
        if (count != rx.size())
            std::abort();

        // No pixel outside the area: the guard around it stays untouched.
        const int stride = kWidth + 2 * kGuard;
        std::vector<uint32_t> pixels(static_cast<size_t>(stride) * (kHeight + 2 * kGuard), kGuardValue);
        varnock::core::Rgb32Sink window(pixels.data() + kGuard * stride + kGuard, width, height,
                                  static_cast<std::ptrdiff_t>(stride * sizeof(uint32_t)));
        int32_t request = 1;
        const int32_t shownBefore = shown;
        varnock::core::rasterisePass({cols, rows, protocol, flag, width, height}, rx, &request, shown, window);
        if (request != 0)
            std::abort();
        for (int y = 0; y < kHeight + 2 * kGuard; ++y) {
            for (int x = 0; x < stride; ++x) {
                const bool inside = x >= kGuard && y >= kGuard && x < kGuard + width && y < kGuard + height;
                if (!inside && pixels[static_cast<size_t>(y) * stride + x] != kGuardValue)
                    std::abort();
            }
        }

        // The work of a pass is bounded by the bytes it scans.
        CountingSink counter;
        request = 1;
        shown = shownBefore;
        varnock::core::rasterisePass({cols, rows, protocol, flag, width, height}, rx, &request, shown, counter);
        if (counter.calls > rx.size() || counter.blocks > rx.size())
            std::abort();
    }
    return 0;
}
