#include "serial/comm_api_win.h"

#include <atomic>

namespace varnock::serial {
namespace {

// Constant-initialised, so that a table put in before main() stays.
std::atomic<const CommApi*> g_table{nullptr};

}  // namespace

const CommApi& systemCommApi()
{
    static const CommApi table{
        CreateFileW,   CloseHandle,   GetCommState, SetCommState,   SetCommTimeouts,      SetupComm,
        PurgeComm,     EscapeCommFunction, ReadFile, WriteFile,     ClearCommError,       QueryDosDeviceW,
        CancelSynchronousIo,
    };
    return table;
}

const CommApi& commApi()
{
    const CommApi* table = g_table.load(std::memory_order_acquire);
    return table ? *table : systemCommApi();
}

void setCommApi(const CommApi* table)
{
    g_table.store(table, std::memory_order_release);
}

}  // namespace varnock::serial
