#include "tools/sim/run.h"

#include "tools/sim/pacer.h"

#include <algorithm>

namespace varnock::sim {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Longest single wait for a stalled reader: short enough to notice a change
// of heart, long enough to cost nothing.
constexpr auto kStallWait = 100ms;
constexpr std::size_t kMaxChunk = 64 * 1024;
// Bytes of a recording read at once: one write's worth when paced, more
// when the reader sets the pace.
constexpr std::size_t kReplayPiece = kMaxChunk;
constexpr std::size_t kReplayPieceMax = 1024 * 1024;

class Writer {
public:
    Writer(SimOutput& output, const common::StopSignals& stops, std::string* error)
        : m_output(output), m_stops(stops), m_error(error)
    {
    }

    enum class Wait { Failed, Passed, Writable };

    // Waits up to timeout for the output to take bytes (when wantWrite) or for
    // the time to pass; input that arrives meanwhile is thrown away.
    Wait wait(Clock::duration timeout, bool wantWrite)
    {
        const common::LineReady ready = m_stops.waitForLine(m_output.handle(), m_output.readable(), wantWrite, timeout);
        if (!ready.error.empty())
            return fail("waiting for the output failed", ready.error);
        if (ready.readable)
            discardInput();
        if (ready.failed || (ready.hungUp && !ready.readable))
            return fail("the output hung up", {});
        return ready.writable ? Wait::Writable : Wait::Passed;
    }

    bool pause(Clock::duration timeout) { return wait(timeout, false) != Wait::Failed; }

    // Writes up to size bytes; returns how many went (0 when the output is
    // full), or -1 on failure.
    long write(const uint8_t* data, std::size_t size)
    {
        std::string reason;
        const long n = common::writeSome(m_output.handle(), data, size, &reason);
        if (n < 0)
            fail("writing failed", reason);
        return n;
    }

private:
    void discardInput()
    {
        uint8_t sink[4096];
        while (common::readSome(m_output.handle(), sink, sizeof sink, nullptr) > 0) {
        }
    }

    Wait fail(const char* what, const std::string& reason)
    {
        if (m_error && m_error->empty()) {
            *m_error = std::string(what) + " (" + m_output.path() + ")";
            if (!reason.empty())
                *m_error += ": " + reason;
        }
        return Wait::Failed;
    }

    SimOutput& m_output;
    const common::StopSignals& m_stops;
    std::string* m_error;
};

// Sends one frame; false when stopped or failed.
bool sendFrame(const std::vector<uint8_t>& frame, bool paced, Pacer& pacer, Writer& writer,
               const common::StopSignals& stops)
{
    std::size_t offset = 0;
    bool saidWritable = false;
    Clock::duration backOff = 5ms;
    while (offset < frame.size()) {
        if (stops.stopRequested())
            return false;
        const std::size_t remaining = frame.size() - offset;
        std::size_t size = std::min(remaining, kMaxChunk);
        if (paced) {
            const auto now = Clock::now();
            const std::size_t want = std::min(remaining, pacer.chunk());
            const std::size_t allowed = pacer.allowance(now);
            if (allowed < want) {
                if (!writer.pause(pacer.waitFor(want, now)))
                    return false;
                continue;
            }
            size = std::min(remaining, allowed);
        }
        const long written = writer.write(frame.data() + offset, size);
        if (written < 0)
            return false;
        if (written > 0) {
            offset += static_cast<std::size_t>(written);
            pacer.sent(static_cast<std::size_t>(written));
            saidWritable = false;
            backOff = 5ms;
            continue;
        }
        // Full: nobody reads. Wait for room; should the output claim room and
        // then refuse the bytes, back off ever longer rather than spin.
        if (saidWritable) {
            if (!writer.pause(backOff))
                return false;
            backOff = std::min<Clock::duration>(backOff * 2, kStallWait);
        }
        const auto waited = writer.wait(kStallWait, true);
        if (waited == Writer::Wait::Failed)
            return false;
        saidWritable = waited == Writer::Wait::Writable;
    }
    return true;
}

// Gives the reader time to take what is still queued: until the terminal
// pair is empty, or the reader has taken nothing for kDrainTime.
bool drain(SimOutput& output, Writer& writer, const common::StopSignals& stops)
{
    auto deadline = Clock::now() + kDrainTime;
    std::size_t before = output.pendingBytes();
    int emptyChecks = 0;
    while (!stops.stopRequested() && Clock::now() < deadline) {
        // pendingBytes() counts what is on its way to the reader's queue
        // too, but a reader caught between emptying its queue and asking
        // for more has not yet had the rest moved there: an empty pair only
        // counts when seen three times running.
        const std::size_t pending = output.pendingBytes();
        emptyChecks = pending == 0 ? emptyChecks + 1 : 0;
        if (emptyChecks >= 3)
            return true;
        // A reader that keeps taking bytes, however slowly, gets them all.
        if (pending != before)
            deadline = Clock::now() + kDrainTime;
        before = pending;
        if (!writer.pause(10ms))
            return false;
    }
    return true;
}

RunResult endOf(bool ok, const common::StopSignals& stops, const std::string* error)
{
    if (!ok && error && !error->empty())
        return RunResult::Failed;
    return stops.stopRequested() ? RunResult::Stopped : RunResult::Done;
}

}  // namespace

RunResult runSimulator(const SimOptions& options, FrameSource& frames, SimOutput& output,
                       const common::StopSignals& stops, std::string* error)
{
    if (error)
        error->clear();
    Writer writer(output, stops, error);
    Pacer pacer(options.baud);
    pacer.restart(Clock::now());
    const auto result = [&](bool ok) { return endOf(ok, stops, error); };

    for (uint64_t index = 0; options.frames == 0 || index < options.frames; ++index) {
        if (index > 0 && options.gapMs > 0) {
            const auto end = Clock::now() + std::chrono::milliseconds(options.gapMs);
            for (auto now = Clock::now(); now < end && !stops.stopRequested(); now = Clock::now()) {
                if (!writer.pause(end - now))
                    return result(false);
            }
            pacer.restart(Clock::now());
        }
        if (stops.stopRequested())
            return RunResult::Stopped;
        if (!sendFrame(frames.frame(index), !options.max, pacer, writer, stops))
            return result(false);
    }
    return result(drain(output, writer, stops));
}

RunResult runReplay(const SimOptions& options, ReplayFile& recording, SimOutput& output, const common::StopSignals& stops,
                    std::string* error)
{
    if (error)
        error->clear();
    Writer writer(output, stops, error);
    Pacer pacer(options.baud);
    pacer.restart(Clock::now());
    std::vector<uint8_t> piece;
    for (;;) {
        if (stops.stopRequested())
            return RunResult::Stopped;
        std::string readError;
        if (!recording.next(piece, options.max ? kReplayPieceMax : kReplayPiece, &readError)) {
            if (readError.empty())
                break;
            if (error)
                *error = readError;
            return RunResult::Failed;
        }
        if (!sendFrame(piece, !options.max, pacer, writer, stops))
            return endOf(false, stops, error);
    }
    return endOf(drain(output, writer, stops), stops, error);
}

}  // namespace varnock::sim
