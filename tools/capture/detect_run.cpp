/*
 * Runs the shape detection on an open line or a recorded file and turns the verdict into printed
 * text and an exit status. The live path gathers its reads into one growing Stream and hands the
 * whole of it to detectShape now and then, until a verdict is sure or the loop ends for another
 * reason. The file path fills a Stream in one read and looks once. Both finish in answer(), so
 * text and status come from the same verdict.
 */
#include "tools/capture/detect_run.h"

#include "tools/capture/detect/report.h"
#include "tools/capture/detect/shape.h"
#include "tools/capture/file.h"
#include "tools/common/tool_main.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

namespace varnock::capture {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// More than any frame the analysis looks for needs, twice over; a long
// --seconds on a fast line stops listening here.
constexpr std::size_t kMaxDetectBytes = 64u << 20;
constexpr std::size_t kDetectChunk = 64 * 1024;

int answer(const detect::Verdict& verdict, double seconds, bool fromFile)
{
    std::cout << detect::reportText(verdict, seconds, fromFile) << std::flush;
    return detect::reportStatus(verdict);
}

}  // namespace

int detectOnLine(const CaptureOptions& options, common::NativeHandle line, const std::string& linePath,
                 const common::StopSignals& stops, RawRecording* raw)
{
    detect::Stream stream;
    stream.baud = options.baud;
    std::vector<uint8_t> chunk(kDetectChunk);
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::seconds(options.seconds);
    std::size_t lastLook = 0;
    detect::Verdict verdict;
    bool looked = false;
    std::string failure;
    while (!stops.stopRequested() && stream.bytes.size() < kMaxDetectBytes) {
        const auto now = Clock::now();
        if (now >= deadline)
            break;
        // A wait lasts at most 100 ms, and less near the deadline: with 30 ms left it asks for 30
        // ms, so the loop soon gets back to its stop and time checks.
        const common::LineReady ready =
            stops.waitForLine(line, true, false, std::min<Clock::duration>(100ms, deadline - now));
        if (!ready.error.empty()) {
            failure = "waiting for " + linePath + " failed: " + ready.error;
            break;
        }
        if (ready.readable) {
            std::string reason;
            const std::size_t room = std::min(chunk.size(), kMaxDetectBytes - stream.bytes.size());
            const long n = common::readSome(line, chunk.data(), room, &reason);
            if (n < 0) {
                failure = "the device " + linePath + " went away (" + reason + ")";
                break;
            }
            if (n > 0) {
                const auto size = static_cast<std::size_t>(n);
                if (raw) {
                    if (std::string error = raw->append(chunk.data(), size); !error.empty()) {
                        failure = error;
                        break;
                    }
                }
                stream.bytes.insert(stream.bytes.end(), chunk.begin(), chunk.begin() + n);
                stream.arrivals.push_back(
                    {stream.bytes.size(), std::chrono::duration<double>(Clock::now() - start).count()});
            }
        } else if (ready.hungUp || ready.failed) {
            // Considered only when nothing is readable, so bytes still waiting after a hang-up are
            // read first.
            failure = "the device " + linePath + " went away";
            break;
        }
        if (detect::timeToLook(stream.bytes.size(), lastLook)) {
            lastLook = stream.bytes.size();
            verdict = detect::detectShape(stream);
            looked = true;
            if (verdict.sure)
                break;
        }
    }
    if (raw) {
        if (std::string error = raw->close(); !error.empty() && failure.empty())
            failure = error;
    }
    // Bytes that came after the last look get one more. The flag is for a silent line, where
    // lastLook and the size are both 0 whether or not a look was made.
    if (!looked || lastLook != stream.bytes.size())
        verdict = detect::detectShape(stream);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const int status = answer(verdict, seconds, false);
    // The answer is already printed by now; a failure still replaces its status, even a sure one.
    if (!failure.empty())
        return common::failWith("varnock-capture", failure + " (the answer above is from the bytes before)");
    return status;
}

int detectInRecording(const CaptureOptions& options)
{
    std::error_code error;
    // A FIFO or a device could keep the read waiting for ever.
    if (!std::filesystem::is_regular_file(std::filesystem::u8path(options.replay), error))
        return common::failWith("varnock-capture", "--replay wants a regular file: " + options.replay,
                                common::kExitUsage);
    const auto size = std::filesystem::file_size(std::filesystem::u8path(options.replay), error);
    std::ifstream file(std::filesystem::u8path(options.replay), std::ios::binary);
    detect::Stream stream;
    // A failed file_size returns the largest uintmax_t, which min would turn into a full 64 MiB,
    // so the error is checked first. A longer recording is read only up to that limit.
    stream.bytes.resize(error ? 0 : static_cast<std::size_t>(std::min<std::uintmax_t>(size, kMaxDetectBytes)));
    file.read(reinterpret_cast<char*>(stream.bytes.data()), static_cast<std::streamsize>(stream.bytes.size()));
    // Getting fewer bytes than asked for sets eof and fail but not bad, so a file that shrank
    // still counts as read.
    if (file.bad() || !file.is_open())
        return common::failWith("varnock-capture", "cannot read " + options.replay);
    // Cuts off the zeros that the first resize left where no byte was read.
    stream.bytes.resize(static_cast<std::size_t>(file.gcount()));
    stream.baud = options.baud;
    return answer(detect::detectShape(stream), 0, true);
}

}  // namespace varnock::capture
