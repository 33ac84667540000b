#include "tools/capture/cutter.h"

#include "tools/capture/sink.h"
#include "core/frame_sizes.h"
#include "core/rasteriser.h"

#include <algorithm>

namespace varnock::capture {

FrameCutter::FrameCutter(const FrameGeometry& geometry)
    : m_geometry(geometry)
    , m_frameBytes(static_cast<std::size_t>(wireFrameSize(geometry.cols, geometry.rows, geometry.protocol)))
    , m_dropLimit(2 * m_frameBytes)
    , m_nextTry(m_frameBytes)
    , m_picture(static_cast<std::size_t>(geometry.cols) * static_cast<std::size_t>(geometry.rows))
{
}

void FrameCutter::append(const uint8_t* data, std::size_t size)
{
    // What frames have used goes once it is at least as much as what waits,
    // so each byte is moved a bounded number of times.
    if (m_start > 0 && m_start >= m_bytes.size() - m_start) {
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(m_start));
        m_start = 0;
    }
    m_bytes.insert(m_bytes.end(), data, data + size);
}

const std::vector<uint8_t>* FrameCutter::next(bool quiet)
{
    const core::RasterSettings settings{m_geometry.cols,
                                  m_geometry.rows,
                                  m_geometry.protocol == Protocol::Custom ? core::kProtocolCustom : core::kProtocolDefault,
                                  m_geometry.flag,
                                  m_geometry.cols,  // the picture is M x N: scale 1
                                  m_geometry.rows};
    for (;;) {
        const std::size_t waiting = pendingBytes();
        // A quiet line tries what came since the last try, not the same bytes again.
        const bool worthIt = waiting >= m_nextTry || (quiet && waiting != m_lastTry);
        if (waiting == 0 || !worthIt)
            return nullptr;
        const std::size_t span = std::min(waiting, m_dropLimit);
        std::fill(m_picture.begin(), m_picture.end(), uint8_t{0});
        GreySink sink(m_picture.data(), m_geometry.cols, m_geometry.rows, static_cast<std::size_t>(m_geometry.cols));
        const core::PassExtent pass = core::drawPass(settings, m_bytes.data() + m_start, span, sink);
        if (pass.complete) {
            m_start += pass.bytesUsed;
            m_resyncs += pass.flagResyncs;
            ++m_frames;
            m_nextTry = m_frameBytes;
            m_lastTry = 0;
            return &m_picture;
        }
        if (span < m_dropLimit) {
            m_lastTry = waiting;
            m_nextTry = std::min(waiting + std::max<std::size_t>(waiting / 8, 1), m_dropLimit);
            return nullptr;
        }
        m_start += m_dropLimit;
        m_dropped += m_dropLimit;
        m_nextTry = m_frameBytes;
        m_lastTry = 0;
    }
}

}  // namespace varnock::capture
