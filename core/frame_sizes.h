#pragma once
// Sizes derived from the frame settings M (cols), N (rows) and the protocol.
// The settings are 32-bit and every product wraps modulo 2^32, and
// every comparison with the received count is made on these unsigned values,
// so a negative setting reads as a very large size.
#include <cstdint>
#include <optional>

namespace varnock::core {

constexpr int32_t kProtocolDefault = 0;  // rows follow one another
constexpr int32_t kProtocolCustom = 1;   // each row starts with the flag byte

// Bytes of one frame as the status line and the automatic clear count them:
// (M + 1) x N in the custom protocol, M x N otherwise.
uint32_t frameSize(int32_t protocol, int32_t cols, int32_t rows);

// Bytes of one row: the least the show command wants before it draws.
uint32_t rowSize(int32_t cols);

// Count at which the timer empties the buffer: twice the frame size.
uint32_t autoClearPoint(uint32_t frameSize);

// Count at which the receiver raises the draw request: N x (M + 2) in the
// custom protocol, N x M in the default one, none for any other protocol.
std::optional<uint32_t> receiveThreshold(int32_t protocol, int32_t cols, int32_t rows);

}  // namespace varnock::core
