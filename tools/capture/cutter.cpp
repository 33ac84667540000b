#include "tools/capture/cutter.h"

#include "tools/capture/sink.h"
#include "core/rasteriser.h"

#include <algorithm>
#include <cstring>

namespace varnock::capture {
namespace {

// Flags at row spacing that must follow a row start found again before the
// reader takes it: a pixel byte equal to the flag is then unlikely to pass.
constexpr std::size_t kFlagsToRegainStep = 4;

}  // namespace

FrameCutter::FrameCutter(const core::FrameFormat& format)
    : m_format(format)
    , m_frameBytes(static_cast<std::size_t>(format.wireSize()))
    , m_rowBytes(static_cast<std::size_t>(format.rowBytes()))
    , m_dropLimit(2 * m_frameBytes)
    , m_nextTry(m_frameBytes)
    , m_picture(m_rowBytes * static_cast<std::size_t>(std::max(format.rows, 0)))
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
    if (m_format.bytesPerPixel() > 1)
        return nextByRows(quiet);
    return nextByViewerPass(quiet);
}

void FrameCutter::drop(std::size_t count)
{
    m_start += count;
    m_dropped += count;
}

const std::vector<uint8_t>* FrameCutter::nextByViewerPass(bool quiet)
{
    core::RasterSettings settings;
    static_cast<core::FrameFormat&>(settings) = m_format;
    settings.picWidth = m_format.cols;  // the picture is M x N: scale 1
    settings.picHeight = m_format.rows;
    for (;;) {
        const std::size_t waiting = pendingBytes();
        // A quiet line tries what came since the last try, not the same bytes again.
        const bool worthIt = waiting >= m_nextTry || (quiet && waiting != m_lastTry);
        if (waiting == 0 || !worthIt)
            return nullptr;
        const std::size_t span = std::min(waiting, m_dropLimit);
        std::fill(m_picture.begin(), m_picture.end(), uint8_t{0});
        GreySink sink(m_picture.data(), m_format.cols, m_format.rows, static_cast<std::size_t>(m_format.cols));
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
        drop(m_dropLimit);
        m_nextTry = m_frameBytes;
        m_lastTry = 0;
    }
}

// Rows of exactly M pixels. In the custom protocol a row counts once the
// next row's flag stands where it must (or the line is quiet after it): a
// row that lost bytes swallows the next row's flag, and is caught so.
const std::vector<uint8_t>* FrameCutter::nextByRows(bool quiet)
{
    const bool custom = m_format.flagged();
    const auto flag = static_cast<uint8_t>(m_format.flag);
    const std::size_t rows = m_picture.size() / std::max<std::size_t>(m_rowBytes, 1);
    const std::size_t lead = custom ? 1 : 0;
    while (m_rowsHeld < rows) {
        const uint8_t* at = m_bytes.data() + m_start;
        const std::size_t waiting = pendingBytes();
        // What came since the last good row goes, up to the next byte that
        // may be a flag, from the byte skip on.
        const auto resync = [&](std::size_t skip) {
            const void* hit = std::memchr(at + skip, flag, waiting - skip);
            drop(hit ? static_cast<std::size_t>(static_cast<const uint8_t*>(hit) - at) : waiting);
            ++m_resyncs;
            m_inStep = false;
        };
        if (custom && waiting > 0 && at[0] != flag) {
            resync(0);  // no flag where a row must start
            continue;
        }
        if (waiting < lead + m_rowBytes)
            return nullptr;
        if (custom) {
            // In step, the next row's flag confirms a row. Out of step, a
            // pixel byte may pass for a flag, so a chain of flags at row
            // spacing must follow before the reader trusts a row start.
            const std::size_t stride = lead + m_rowBytes;
            const std::size_t wanted = m_inStep ? 1 : kFlagsToRegainStep;
            std::size_t seen = 0;
            while (seen < wanted && (seen + 1) * stride < waiting && at[(seen + 1) * stride] == flag)
                ++seen;
            const bool brokenChain = seen < wanted && (seen + 1) * stride < waiting;
            if (brokenChain) {
                // The row's flag was a pixel, or the row lost bytes: look past it.
                resync(1);
                continue;
            }
            // The next flags tell whether this row is whole; a quiet line
            // that ends where a row ends has said all it will.
            if (seen < wanted && !(quiet && (seen + 1) * stride == waiting))
                return nullptr;
            m_inStep = true;
        }
        std::memcpy(m_picture.data() + m_rowsHeld * m_rowBytes, at + lead, m_rowBytes);
        m_start += lead + m_rowBytes;
        ++m_rowsHeld;
    }
    m_rowsHeld = 0;
    ++m_frames;
    return &m_picture;
}

}  // namespace varnock::capture
