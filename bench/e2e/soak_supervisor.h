#pragma once
// The soak's watching half: starts varnock-sim at --max as COM1 and the
// worker (this executable with --worker) in a temporary HOME, reads the
// worker's lines, and ends the run non-zero on a crash, a hang (no timer tick
// for hangMs), memory past the idle figure + boundMiB, or any error.
#include <QString>

#include <cstdint>

struct SoakOptions {
    double seconds = 1800;
    uint32_t seed = 1;
    int hangMs = 2000;
    int boundMiB = 64;
};

enum SoakExit {
    kSoakPassed = 0,
    kSoakErrors = 1,      // error lines or unexpected boxes
    kSoakSetupFailed = 2,
    kSoakHang = 3,
    kSoakMemory = 4,
    kSoakCrash = 5,
};

int runSoakSupervisor(const QString& selfPath, const SoakOptions& options);
