#pragma once
// The soak's working half: runs the real dialog against the simulator (COM1)
// with random valid settings, restarting the dialog every so often and
// clicking clear, show, stop and closing and reopening the port in between.
// Reports on stdout, one line each:
//   idle <KiB>                       resident memory before the first port opens
//   dialog <n> <M> <N> <protocol> <flag> <baud>
//   tick <bytes> <frames>            after every timer tick; totals of the run
//   message <caption>: <text>        a box the dialog showed
//   error <text>                     a step that went wrong
//   done <bytes> <frames> <ticks> <dialogs> <actions> <peak KiB>
#include <cstdint>

struct SoakWorkerOptions {
    double seconds = 1800;
    uint32_t seed = 1;
};

int runSoakWorker(const SoakWorkerOptions& options);
