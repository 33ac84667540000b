// One rasteriser pass into an RGB32 picture area, next to its baseline: a
// std::fill of as many RGB32 pixels as the pass draws. Prints each pass time
// and its ratio to the baseline at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/frame_sizes.h"
#include "core/rasteriser.h"
#include "core/rgb32_sink.h"

namespace {

using namespace varnock::core;

constexpr int kAreaWidth = 647;  // the dialog's picture area
constexpr int kAreaHeight = 528;

struct Case {
    std::string name;
    int32_t cols, rows, protocol;
};

const Case kCases[] = {
    {"default 160x120 s=4", 160, 120, kProtocolDefault},
    {"default 640x480 s=1", 640, 480, kProtocolDefault},
    {"custom 160x120 s=4", 160, 120, kProtocolCustom},
};

RasterSettings SettingsOf(const Case& c)
{
    return {c.cols, c.rows, c.protocol, 255, kAreaWidth, kAreaHeight};
}

// One frame as the device sends it; in the custom protocol each row starts
// with the flag and no pixel byte equals it.
std::vector<uint8_t> FrameOf(const Case& c)
{
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> grey(0, c.protocol == kProtocolCustom ? 254 : 255);
    std::vector<uint8_t> data;
    for (int32_t r = 0; r < c.rows; ++r) {
        if (c.protocol == kProtocolCustom)
            data.push_back(255);
        for (int32_t col = 0; col < c.cols; ++col)
            data.push_back(static_cast<uint8_t>(grey(rng)));
    }
    return data;
}

int64_t PixelsOf(const Case& c)
{
    const int64_t s = scaleFactor(kAreaWidth, kAreaHeight, c.cols, c.rows);
    return int64_t{c.cols} * c.rows * s * s;
}

void BM_Pass(benchmark::State& state, const Case& c)
{
    std::vector<uint32_t> area(std::size_t{kAreaWidth} * kAreaHeight);
    Rgb32Sink sink(area.data(), kAreaWidth, kAreaHeight, kAreaWidth * sizeof(uint32_t));
    const RasterSettings settings = SettingsOf(c);
    const std::vector<uint8_t> data = FrameOf(c);
    int32_t request = 0, shown = 0;
    for (auto _ : state) {
        request = 1;
        rasterisePass(settings, data, &request, shown, sink);
        benchmark::DoNotOptimize(area.data());
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = static_cast<double>(PixelsOf(c));
}

void BM_Fill(benchmark::State& state, const Case& c)
{
    std::vector<uint32_t> area(std::size_t{kAreaWidth} * kAreaHeight);
    const int64_t pixels = PixelsOf(c);
    uint8_t v = 0;
    for (auto _ : state) {
        std::fill(area.begin(), area.begin() + pixels, Rgb32Sink::Grey(v++));
        benchmark::DoNotOptimize(area.data());
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = static_cast<double>(pixels);
}

// The console output as usual (without colours), and the real and CPU time of
// each benchmark kept for the ratios (the median when repetitions are asked
// for). On a shared machine the CPU-time ratio is the steadier one.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const std::string name = run.run_name.str();
            const Times times{run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            if (run.run_type == Run::RT_Iteration && !m_fromMedian.count(name))
                m_times[name] = times;
            else if (median) {
                m_times[name] = times;
                m_fromMedian[name] = true;
            }
            m_unit = run.time_unit;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const
    {
        std::cout << "\n" << std::left << std::setw(24) << "pass (target ratio <= 3)" << std::right
                  << std::setw(13) << "pass time" << std::setw(14) << "std::fill" << std::setw(12)
                  << "ratio" << std::setw(12) << "CPU ratio" << '\n';
        for (const Case& c : kCases) {
            const auto pass = m_times.find("pass/" + c.name);
            const auto fill = m_times.find("fill/" + c.name);
            if (pass == m_times.end() || fill == m_times.end())
                continue;
            const char* unit = benchmark::GetTimeUnitString(m_unit);
            std::cout << std::left << std::setw(24) << c.name << std::right << std::fixed
                      << std::setprecision(1) << std::setw(10) << pass->second.real << ' ' << unit
                      << std::setw(11) << fill->second.real << ' ' << unit << std::setprecision(2)
                      << std::setw(12) << pass->second.real / fill->second.real << std::setw(12)
                      << pass->second.cpu / fill->second.cpu << '\n';
        }
    }

private:
    struct Times {
        double real, cpu;
    };
    std::map<std::string, Times> m_times;
    std::map<std::string, bool> m_fromMedian;
    benchmark::TimeUnit m_unit = benchmark::kNanosecond;
};

}  // namespace

int main(int argc, char** argv)
{
    for (const Case& c : kCases) {
        benchmark::RegisterBenchmark(("pass/" + c.name).c_str(), BM_Pass, c)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("fill/" + c.name).c_str(), BM_Fill, c)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
