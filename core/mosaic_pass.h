#pragma once
// The grey pass read as an RGGB mosaic: the same bytes, cut into rows by the
// same rules, each landing on the cell (column, row) it would have drawn in
// grey; the cells are then demosaiced into colour and drawn at the same
// scale and place.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/frame_format.h"
#include "core/pixel_sink.h"
#include "core/rasteriser.h"
#include "core/rgb32_sink.h"

namespace varnock::core {

// What the frame's bytes are drawn as. The colour choice counts only when
// the viewer was started with it offered: without, the image type stays the
// setting that changes nothing, and an image type set behind the disabled
// button must not turn the picture into colour.
PixelFormat shownPixels(bool rggbOffered, int32_t imageType);

// Collects the cells a pass draws (scale taken from each call); the last
// byte drawn on a cell wins, as it does on screen.
class MosaicSink final : public PixelSink {
public:
    // Cells in M columns, down to the last row that can show in the area.
    explicit MosaicSink(const RasterSettings& s);

    void SetPixel(int32_t x, int32_t y, uint8_t v) override;
    void FillBlock(int64_t x, int64_t y, uint8_t s, uint8_t v) override;
    void FillBlockRow(int64_t x, int64_t y, uint8_t s, const uint8_t* values, std::size_t count) override;

    // Demosaics the cells and draws each one the pass reached as an s x s
    // colour block; a cell it did not reach is left as the picture shows it
    // and counts for none of its neighbours. Rows a flag pushed below the
    // frame continue its mosaic.
    void Paint(Rgb32Sink& target) const;

private:
    void Put(int64_t col, int64_t row, uint8_t v);

    int64_t m_cols = 0;
    int64_t m_maxRows = 0;  // rows that can show
    int64_t m_rows = 0;     // rows reached so far
    uint8_t m_scale = 0;
    std::vector<uint8_t> m_values;
    std::vector<uint8_t> m_reached;
};

// rasterisePass with the frame drawn as settings.pixels says: BayerRggb in
// colour, anything else in grey.
bool rasteriseShown(const RasterSettings& s, const std::vector<uint8_t>& rxData, int32_t* pRequest,
                    int32_t& imageShown, Rgb32Sink& sink);

}  // namespace varnock::core
