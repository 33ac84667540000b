#pragma once
// One receive event of the serial control applied to the dialog's state.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace varnock {

constexpr int16_t kCommEventReceive = 2;  // bytes are waiting

// The members of the main dialog that a receive event touches.
struct ReceiverState {
    std::vector<uint8_t>& rxData;
    uint32_t& rxCount;
    int32_t& frameReady;
};

// Code 2 withdraws the draw request, appends the batch in order, advances the
// count and raises the request again once the count has reached the frame
// threshold of the current settings. Any other code changes nothing.
// Returns true when the whole dialog is to be repainted.
bool ApplyReceiveEvent(int16_t commEvent, const uint8_t* bytes, std::size_t count,
                       int32_t protocol, int32_t cols, int32_t rows, ReceiverState state);

}  // namespace varnock
