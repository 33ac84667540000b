#pragma once
// Pictures for varnock-sim's --image: any format Qt reads, as grey bytes.
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace varnock::sim {

// The picture in path turned grey and scaled to cols x rows (aspect ratio not
// kept), rows top first. On failure: nothing, and error says why.
std::optional<std::vector<uint8_t>> loadGreyImage(const QString& path, int cols, int rows, QString* error);

}  // namespace varnock::sim
