/*
 * Adds one batch to the receive state and decides whether a frame is due, judged by the running
 * count rather than the buffer's size. Without a threshold no frame is announced.
 */
#include "core/receive_step.h"

#include "core/frame_sizes.h"
#include "core/receive_buffer.h"

namespace varnock::core {

bool applyReceivedBytes(const uint8_t* bytes, std::size_t count, int32_t protocol, int32_t cols, int32_t rows,
                        ReceiverState state)
{
    state.frameReady = 0;
    if (count > 0)
        appendWithoutLargeCopy(state.rxData, bytes, count);
    state.rxCount += static_cast<uint32_t>(count);

    const auto threshold = receiveThreshold(protocol, cols, rows);
    if (!threshold || state.rxCount < *threshold)
        return false;
    state.frameReady = 1;
    return true;
}

}  // namespace varnock::core
