#include "tools/capture/run.h"

#include "tools/capture/cutter.h"
#include "tools/capture/file.h"
#include "tools/capture/frames.h"
#include "tools/capture/queue.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace varnock::capture {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A line silent this long has paused: a frame waiting for bytes is tried
// with what there is.
constexpr auto kQuietTime = 100ms;
constexpr auto kProgressEvery = 500ms;
constexpr std::size_t kReadChunk = 64 * 1024;
// Pictures that may wait for the disk: some seconds of a fast line, and at
// least two whatever their size.
constexpr std::size_t kQueueBytes = 64u << 20;
// How often a reader waiting for room in the queue looks for a stop.
constexpr auto kRoomWait = 10ms;

double secondsSince(Clock::time_point start, Clock::time_point now)
{
    return std::chrono::duration<double>(now - start).count();
}

class Capture {
public:
    Capture(const CaptureOptions& options, common::NativeHandle line, const std::string& linePath, FrameQueue* frames,
            RawRecording* raw, const common::StopSignals& stops)
        : m_options(options)
        , m_line(line)
        , m_linePath(linePath)
        , m_frames(frames)
        , m_raw(raw)
        , m_cutter(options.frame())
        , m_chunk(kReadChunk)
        , m_stops(stops)
    {
    }

    enum class Read { Some, None, Lost, Failed };

    // Reads what waits, one read's worth. Every byte goes to the raw file
    // first. One read at a time keeps what waits to be cut small, and the
    // frames of the bytes before a failing write of the raw file are written.
    Read readAvailable()
    {
        std::string reason;
        // Nothing read after a hang-up too: the wait tells that.
        const long n = common::readSome(m_line, m_chunk.data(), m_chunk.size(), &reason);
        if (n == 0)
            return Read::None;
        if (n < 0) {
            // A device that was pulled out fails with EIO.
            m_error = "the device " + m_linePath + " went away (" + reason + ")";
            return Read::Lost;
        }
        const auto size = static_cast<std::size_t>(n);
        m_tally.bytes += size;
        if (m_raw) {
            m_error = m_raw->append(m_chunk.data(), size);
            if (!m_error.empty())
                return Read::Failed;
        }
        if (m_frames)
            m_cutter.append(m_chunk.data(), size);
        return Read::Some;
    }

    // Hands the frames the bytes hold to the writer; false once a write failed.
    bool cutFrames(bool quiet)
    {
        while (m_frames && !frameLimitReached()) {
            const std::vector<uint8_t>* picture = m_cutter.next(quiet);
            if (!picture)
                break;
            // The queue is full while the disk catches up: a stop meanwhile
            // drops the picture instead of waiting.
            bool stopped = false;
            while (!stopped && !m_frames->waitForRoom(picture->size(), kRoomWait))
                stopped = m_stops.waitForStops(1, std::chrono::nanoseconds::zero());
            if (stopped) {
                ++m_droppedAtStop;
                break;
            }
            if (!m_frames->push(*picture))
                break;
        }
        updateTally();
        return !writeFailed();
    }

    bool writeFailed() const { return m_frames && m_frames->failed(); }

    // The frames asked for are cut (their files may still be on the way).
    bool frameLimitReached() const
    {
        return m_options.frames && *m_options.frames > 0 && m_frames && m_frames->pushed() >= *m_options.frames;
    }

    void updateTally()
    {
        m_tally.frames = m_frames ? m_frames->written() : 0;
        m_tally.resyncedRows = m_cutter.resyncedRows();
        m_tally.droppedBytes = m_cutter.droppedBytes();
    }

    void countLineErrors(int n) { m_tally.lineErrors += static_cast<uint64_t>(n); }

    const Tally& tally() const { return m_tally; }
    uint64_t droppedAtStop() const { return m_droppedAtStop; }
    std::string& error() { return m_error; }

private:
    const CaptureOptions& m_options;
    common::NativeHandle m_line;
    std::string m_linePath;
    FrameQueue* m_frames;
    RawRecording* m_raw;
    FrameCutter m_cutter;
    std::vector<uint8_t> m_chunk;
    Tally m_tally;
    std::string m_error;
    const common::StopSignals& m_stops;
    uint64_t m_droppedAtStop = 0;  // cut, but a stop came while it waited for room
};

// The progress line, redrawn in place on a terminal.
class ProgressLine {
public:
    explicit ProgressLine(bool enabled, Clock::time_point start) : m_enabled(enabled), m_last(start) {}

    Clock::duration untilNext(Clock::time_point now) const
    {
        return m_enabled ? std::max<Clock::duration>(m_last + kProgressEvery - now, Clock::duration::zero())
                         : Clock::duration::max();
    }

    void refresh(const Tally& tally, Clock::time_point now)
    {
        if (!m_enabled || now < m_last + kProgressEvery)
            return;
        const std::string line = progressLine(tally, m_before, secondsSince(m_last, now));
        std::fprintf(stderr, "\rvarnock-capture: %s\033[K", line.c_str());
        std::fflush(stderr);
        m_shown = true;
        m_before = tally;
        m_last = now;
    }

    // Clears the line so that the summary takes its place.
    void finish()
    {
        if (m_shown)
            std::fprintf(stderr, "\r\033[K");
    }

private:
    bool m_enabled;
    bool m_shown = false;
    Clock::time_point m_last;
    Tally m_before;
};

// A second stop while the frame in hand is written: the process ends now,
// with 128 + the signal's number as a shell reports a death by it. The raw
// file holds every byte read (each went out by write()); no temporary frame
// file is left.
[[noreturn]] void endAtOnce(FrameQueue& queue, RawRecording* raw, int sig)
{
    queue.cancel();
    if (raw)
        raw->close();
    std::fprintf(stderr, "varnock-capture: stopped at once, without the frame being written\n");
    std::fflush(stderr);
    std::_Exit(128 + sig);
}

}  // namespace

CaptureEnd runCapture(const CaptureOptions& options, common::NativeHandle lineHandle, const std::string& linePath,
                      const common::StopSignals& stops, FrameFiles* frames, RawRecording* raw, bool progress,
                      CaptureReport* report)
{
    const auto start = Clock::now();
    // Without --seconds the deadline is never reached.
    const Clock::time_point deadline =
        options.seconds > 0 ? start + std::chrono::seconds(options.seconds) : Clock::time_point::max();
    std::unique_ptr<FrameQueue> queue;
    if (frames && options.writesFrames())
        queue = std::make_unique<FrameQueue>(*frames, kQueueBytes);
    Capture capture(options, lineHandle, linePath, queue.get(), raw, stops);
    ProgressLine line(progress, start);

    bool stopped = false;
    bool writeFailed = false;
    std::string failure;  // the first one; it ends the run
    for (;;) {
        if (stops.stopRequested()) {
            stopped = true;
            break;
        }
        if (capture.frameLimitReached())
            break;
        const auto now = Clock::now();
        if (now >= deadline)
            break;
        const Clock::duration timeout = std::min({Clock::duration(kQuietTime), line.untilNext(now), deadline - now});

        const common::LineReady ready = stops.waitForLine(lineHandle, true, false, timeout);
        capture.countLineErrors(ready.lineErrors);
        if (!ready.error.empty()) {
            failure = "waiting for " + linePath + " failed: " + ready.error;
            break;
        }
        const bool gone = ready.hungUp || ready.failed;
        if (!ready.readable && !gone) {
            // A stop ends the loop at its top; only a quiet line is a pause.
            if (!stops.stopRequested() && !capture.cutFrames(true)) {
                writeFailed = true;  // the queue says why
                break;
            }
        } else {
            // What came before a hang-up is read first.
            const auto read = ready.readable ? capture.readAvailable() : Capture::Read::None;
            if (read == Capture::Read::Failed || (read != Capture::Read::Lost && !capture.cutFrames(false))) {
                writeFailed = true;
                failure = capture.error();  // the raw file's reason; a frame's comes from the queue
                break;
            }
            if (read == Capture::Read::Lost) {
                failure = capture.error();
                break;
            }
            if (gone) {
                failure = "the device " + linePath + " went away";
                break;
            }
        }
        capture.updateTally();
        line.refresh(capture.tally(), Clock::now());
    }

    uint64_t droppedAtStop = 0;
    if (stopped && queue) {
        // A stop is a stop: the frame in hand is finished, the rest dropped.
        droppedAtStop = capture.droppedAtStop() + queue->dropQueued();
        while (queue->busy()) {
            if (stops.waitForStops(2, 10ms))
                endAtOnce(*queue, raw, stops.lastStopSignal());
        }
    }
    // Whole frames among the bytes that came are written, also when the
    // device went away; after a failed write or a stop nothing more is tried.
    if (!writeFailed && !stopped) {
        const bool lineFailed = !failure.empty();
        capture.cutFrames(true);
        // The line went away after it had sent every frame asked for: done.
        if (lineFailed && capture.frameLimitReached())
            failure.clear();
    }
    if (queue) {
        // The first failure stands; a file that failed after it is reported
        // only when nothing else went wrong.
        const std::string written = queue->finish();
        if (failure.empty())
            failure = written;
    }
    if (raw) {
        const std::string closed = raw->close();
        if (failure.empty())
            failure = closed;
    }
    capture.updateTally();
    line.finish();

    report->tally = capture.tally();
    report->tally.droppedAtStop = droppedAtStop;
    report->seconds = secondsSince(start, Clock::now());
    report->error = failure;
    if (!failure.empty())
        return CaptureEnd::Failed;
    return stopped ? CaptureEnd::Stopped : CaptureEnd::Done;
}

}  // namespace varnock::capture
