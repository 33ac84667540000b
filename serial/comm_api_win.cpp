/*
 * Hands out the table of Win32 calls: the one put in through an atomic pointer, or the system's
 * own while that pointer is null.
 */
#include "serial/comm_api_win.h"

#include <atomic>

namespace varnock::serial {
namespace {

const char* CDECL wineVersion()
{
    using Version = const char*(CDECL*)();
    // Resolved once, at the first call; without that export the pointer is null and so is the
    // result.
    static const auto version = reinterpret_cast<Version>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")));
    return version ? version() : nullptr;
}

// Constant-initialised, so that a table put in before main() stays.
std::atomic<const CommApi*> g_table{nullptr};

}  // namespace

const CommApi& systemCommApi()
{
    static const CommApi table{
        CreateFileW,   CloseHandle,   GetCommState, SetCommState,   SetCommTimeouts,      SetupComm,
        PurgeComm,     EscapeCommFunction, ReadFile, WriteFile,     ClearCommError,       QueryDosDeviceW,
        CancelSynchronousIo, wineVersion,
    };
    return table;
}

const CommApi& commApi()
{
    // Acquire pairs with the release in setCommApi: whoever sees the new pointer also sees the
    // table's entries filled in.
    const CommApi* table = g_table.load(std::memory_order_acquire);
    return table ? *table : systemCommApi();
}

void setCommApi(const CommApi* table)
{
    g_table.store(table, std::memory_order_release);
}

}  // namespace varnock::serial
