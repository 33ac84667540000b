#pragma once
// The bytes of one receive event applied to the dialog's state.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace varnock::core {

// The members of the main dialog that a receive event touches.
struct ReceiverState {
    std::vector<uint8_t>& rxData;
    uint32_t& rxCount;
    int32_t& frameReady;
};

// Withdraws the draw request, appends the batch in order, advances the count
// and raises the request again once the count has reached the frame
// threshold of the current settings. Returns true when the picture is to be
// repainted.
bool applyReceivedBytes(const uint8_t* bytes, std::size_t count, int32_t protocol, int32_t cols, int32_t rows,
                        ReceiverState state);

}  // namespace varnock::core
