#pragma once
// Pictures for varnock-sim's --image: any format Qt reads, as grey bytes.
#include "core/frame_format.h"
#include "core/picture.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace varnock::sim {

// The picture in path turned grey and scaled to cols x rows (aspect ratio not
// kept), rows top first. On failure: nothing, and error says why.
std::optional<std::vector<uint8_t>> loadGreyImage(const QString& path, int cols, int rows, QString* error);

// The picture in path scaled to cols x rows as pixels of kind: grey bytes,
// 16-bit grey levels up to maxLevel, or RGB. On failure: nothing, and error
// says why.
std::optional<core::Picture> loadPicture(const QString& path, int cols, int rows, core::PictureKind kind,
                                         uint16_t maxLevel, QString* error);

// The picture in path as --image sends it in the frame: M x N pixels of the
// kind its pixel format takes (RGB for a mosaic, deep grey up to its bits).
std::optional<core::Picture> loadFramePicture(const QString& path, const core::FrameFormat& frame, QString* error);

}  // namespace varnock::sim
