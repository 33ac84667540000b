#pragma once
// The end-to-end figures; each prints its result next to a baseline measured
// in the same run and returns false when it could not be measured.
struct FigureOptions {
    int rounds = 3;              // ingest: alternating baseline/viewer rounds; cost: spells of each
    double ingestSeconds = 5;    // per round
    int latencyFrames = 50;      // per case
    double costSeconds = 10;     // per round, streaming and again idle
    double memorySeconds = 60;   // streaming
    int memoryBaud = 0;          // 0: at full speed
};

bool measureIngest(const FigureOptions& options);
bool measureLatency(const FigureOptions& options);
bool measureCost(const FigureOptions& options);
bool measureMemory(const FigureOptions& options);
