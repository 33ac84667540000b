// Windows: a hidden temporary file beside the frame, moved over it by
// MoveFileExW; plain WriteFile for both kinds of file. Paths come as UTF-8.
#include "tools/capture/file.h"

#include "tools/capture/gate.h"
#include "tools/capture/names.h"
#include "tools/common/system_error.h"

#include <windows.h>

#include <filesystem>
#include <random>

namespace varnock::capture {
namespace {

// Another program may hold the frame a moment (a virus scanner, a
// thumbnailer, a viewer): the move is tried again for up to half a second.
constexpr int kMoveTries = 10;
constexpr DWORD kMoveRetryMilliseconds = 50;

std::wstring wide(const std::string& utf8Path)
{
    return std::filesystem::u8path(utf8Path).wstring();
}

std::string failure(const std::string& path, DWORD error)
{
    return "cannot write " + path + ": " + common::systemErrorText(error);
}

// Writes all of data; returns 0 or the system's error code.
DWORD writeAll(HANDLE file, const uint8_t* data, std::size_t size)
{
    while (size > 0) {
        DWORD n = 0;
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        if (!WriteFile(file, data, piece, &n, nullptr))
            return GetLastError();
        if (n == 0)
            return ERROR_WRITE_FAULT;
        data += n;
        size -= n;
    }
    return 0;
}

// Six letters and digits, as mkstemp puts after the POSIX file's name, so
// that a run that was killed leaves a name the next run knows to remove.
std::string randomSuffix()
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string suffix(6, '\0');
    for (char& c : suffix)
        c = kLetters[pick(engine)];
    return suffix;
}

// Returns 0 or the system's error code.
DWORD moveOver(const std::wstring& from, const std::wstring& to)
{
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return 0;
        const DWORD error = GetLastError();
        const bool held = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION
            || error == ERROR_LOCK_VIOLATION;
        // A folder of the frame's name stays a folder, however long one waits.
        const DWORD target = GetFileAttributesW(to.c_str());
        if (!held || attempt == kMoveTries
            || (target != INVALID_FILE_ATTRIBUTES && (target & FILE_ATTRIBUTE_DIRECTORY)))
            return error;
        Sleep(kMoveRetryMilliseconds);
    }
}

}  // namespace

std::string writeWholeFile(const std::string& folder, const std::string& name, const uint8_t* data,
                           std::size_t size, WriteGate* gate)
{
    const std::string path = folder + '/' + name;
    if (gate && !gate->enter())
        return failure(path, ERROR_OPERATION_ABORTED);
    struct Leave {
        WriteGate* gate;
        ~Leave()
        {
            if (gate)
                gate->leave();
        }
    } leave{gate};

    // Hidden, and named so that "frame-*" never matches it.
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = wide(folder + "/" + unfinishedFrameFileName(name, GetCurrentProcessId()) + randomSuffix());
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file == INVALID_HANDLE_VALUE && (GetLastError() != ERROR_FILE_EXISTS || attempt == 100))
            return failure(path, GetLastError());
    }
    DWORD error = writeAll(file, data, size);
    // The frame is an ordinary file once it has its name: the attribute goes
    // while the name is still the hidden one.
    FILE_BASIC_INFO basic = {};
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (error == 0 && !SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic))
        error = GetLastError();
    if (!CloseHandle(file) && error == 0)
        error = GetLastError();
    if (error == 0)
        error = moveOver(temporary, wide(path));
    if (error != 0) {
        DeleteFileW(temporary.c_str());
        return failure(path, error);
    }
    return {};
}

void failWritesPastTheSizeLimit()
{
    // Windows sends no signal for a file that grows too large: the write fails.
}

RawRecording::~RawRecording()
{
    if (m_file != -1)
        CloseHandle(reinterpret_cast<HANDLE>(m_file));
}

std::string RawRecording::open(const std::string& path)
{
    m_path = path;
    // Others may read it while it grows.
    const HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return failure(path, GetLastError());
    m_file = reinterpret_cast<std::intptr_t>(file);
    return {};
}

std::string RawRecording::append(const uint8_t* data, std::size_t size)
{
    if (m_file == -1)
        return {};
    const DWORD error = writeAll(reinterpret_cast<HANDLE>(m_file), data, size);
    return error == 0 ? std::string() : failure(m_path, error);
}

std::string RawRecording::close()
{
    if (m_file == -1)
        return {};
    const HANDLE file = reinterpret_cast<HANDLE>(m_file);
    m_file = -1;
    return CloseHandle(file) ? std::string() : failure(m_path, GetLastError());
}

}  // namespace varnock::capture
