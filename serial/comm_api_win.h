#pragma once
// The Win32 calls a COM port is driven by, in one table: the serial line,
// the tools' reads, writes and waits, and the probe call the system through
// it, and a test puts a scripted driver in its place to act as real drivers
// do where Wine's pseudo-terminals cannot (a read the driver holds, a write
// that never completes, an overrun, a name that vanishes on unplugging).
#include <windows.h>

namespace varnock::serial {

struct CommApi {
    HANDLE(WINAPI* createFile)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
    BOOL(WINAPI* closeHandle)(HANDLE);
    BOOL(WINAPI* getCommState)(HANDLE, LPDCB);
    BOOL(WINAPI* setCommState)(HANDLE, LPDCB);
    BOOL(WINAPI* setCommTimeouts)(HANDLE, LPCOMMTIMEOUTS);
    BOOL(WINAPI* setupComm)(HANDLE, DWORD, DWORD);
    BOOL(WINAPI* purgeComm)(HANDLE, DWORD);
    BOOL(WINAPI* escapeCommFunction)(HANDLE, DWORD);
    BOOL(WINAPI* readFile)(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);
    BOOL(WINAPI* writeFile)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
    BOOL(WINAPI* clearCommError)(HANDLE, LPDWORD, LPCOMSTAT);
    DWORD(WINAPI* queryDosDevice)(LPCWSTR, LPWSTR, DWORD);
    BOOL(WINAPI* cancelSynchronousIo)(HANDLE);
    // Wine's version, or nullptr on Windows (ntdll's wine_get_version). Wine
    // lists only the COM ports it found at its start, not the ones linked in
    // its prefix since, so there a name it does not know may still open.
    const char*(CDECL* wineVersion)();
};

// The table in use: the system's own unless a test put another in.
const CommApi& commApi();

// Puts `table` in place of the system's (nullptr: the system's again). For
// tests, before any port opens; the table must outlive its use.
void setCommApi(const CommApi* table);

// The system's own functions.
const CommApi& systemCommApi();

}  // namespace varnock::serial
