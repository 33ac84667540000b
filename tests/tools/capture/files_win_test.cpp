// Frame files and the raw recording on Windows: the hidden temporary file
// never outlives a write, its names are ones the next run knows, a frame that
// another program holds a moment is still replaced, and paths are UTF-8.
#include "tools/capture/file.h"
#include "tools/capture/frames.h"
#include "tools/capture/names.h"
#include "tools/capture/queue.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace varnock::capture {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A folder of the test's own under the system's temporary folder.
class ScratchFolder {
public:
    ScratchFolder()
    {
        const std::string name = "varnock-files-" + std::to_string(GetCurrentProcessId()) + "-"
            + std::to_string(++s_count);
        m_path = fs::temp_directory_path() / name;
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& path() const { return m_path; }
    std::string utf8() const { return m_path.u8string(); }

private:
    static inline int s_count = 0;
    fs::path m_path;
};

Bytes fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every name in the folder, hidden ones included.
std::set<std::string> entries(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().u8string());
    return names;
}

// The frame opened as most programs open a file: others may read and write
// it, but not delete or rename it.
class HeldFile {
public:
    explicit HeldFile(const fs::path& path)
        : m_handle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr))
    {
    }
    ~HeldFile() { release(); }
    bool held() const { return m_handle != INVALID_HANDLE_VALUE; }
    void release()
    {
        if (held())
            CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE m_handle;
};

TEST(CaptureFilesOnWindows, AWrittenFrameIsAnOrdinaryFile)
{
    // The temporary file is made hidden, and the system keeps attributes
    // across a move: the frame must not take that along.
    ScratchFolder folder;
    const Bytes first(1000, 1), second(10, 2);
    for (const Bytes& bytes : {first, second}) {
        ASSERT_EQ(writeWholeFile(folder.utf8(), "frame-000001.pgm", bytes.data(), bytes.size()), "");
        const DWORD attributes = GetFileAttributesW((folder.path() / "frame-000001.pgm").c_str());
        ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY), 0u);
        EXPECT_EQ(fileBytes(folder.path() / "frame-000001.pgm"), bytes);
        EXPECT_EQ(entries(folder.path()), std::set<std::string>{"frame-000001.pgm"});
    }
}

TEST(CaptureFilesOnWindows, AFailedMoveLeavesTheOldFrameAndNoTemporaryFile)
{
    const Bytes old(100, 7), fresh(5000, 9);
    const struct {
        const char* fault;
        bool folderInTheWay;  // else the old frame is held open for the whole write
    } cases[] = {
        {"a folder of the frame's name", true},
        {"the frame held open by another program", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        ScratchFolder folder;
        const fs::path frame = folder.path() / "frame-000001.png";
        std::unique_ptr<HeldFile> held;
        if (c.folderInTheWay) {
            fs::create_directory(frame);
        } else {
            writeBytes(frame, old);
            held = std::make_unique<HeldFile>(frame);
            ASSERT_TRUE(held->held());
        }
        const std::string error = writeWholeFile(folder.utf8(), "frame-000001.png", fresh.data(), fresh.size());
        const std::string expected = "cannot write " + folder.utf8() + "/frame-000001.png: ";
        EXPECT_EQ(error.substr(0, expected.size()), expected) << error;
        EXPECT_GT(error.size(), expected.size()) << "the system's reason is missing";
        held.reset();
        EXPECT_EQ(entries(folder.path()), std::set<std::string>{"frame-000001.png"});
        if (!c.folderInTheWay) {
            EXPECT_EQ(fileBytes(frame), old);
        }
    }

    ScratchFolder folder;
    const std::string missing = folder.utf8() + "/no/such/folder";
    const std::string error = writeWholeFile(missing, "f.pgm", old.data(), old.size());
    EXPECT_EQ(error.rfind("cannot write " + missing + "/f.pgm: ", 0), 0u) << error;
}

// A virus scanner or a thumbnailer opens a new frame for a moment; the
// next frame of that name still replaces it once it is let go.
TEST(CaptureFilesOnWindows, AFrameHeldForAMomentIsReplacedOnceLetGo)
{
    ScratchFolder folder;
    const fs::path frame = folder.path() / "frame-000001.bmp";
    const Bytes old(100, 7), fresh(300, 8);
    writeBytes(frame, old);
    HeldFile held(frame);
    ASSERT_TRUE(held.held());
    std::thread letGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        held.release();
    });
    const std::string error = writeWholeFile(folder.utf8(), "frame-000001.bmp", fresh.data(), fresh.size());
    letGo.join();
    EXPECT_EQ(error, "");
    EXPECT_EQ(fileBytes(frame), fresh);
    EXPECT_EQ(entries(folder.path()), std::set<std::string>{"frame-000001.bmp"});
}

// The writer thread stops at the first frame it cannot put in place.
TEST(CaptureFilesOnWindows, QueueStopsAtTheFirstFailedWrite)
{
    ScratchFolder folder;
    fs::create_directory(folder.path() / "frame-000001.pgm");
    FrameFiles files(folder.utf8(), Format::Pgm, 7, 3);
    ASSERT_EQ(files.prepare(), "");
    FrameQueue queue(files, 64);  // three pictures at most: the pushes meet the failure
    const Bytes pixels(21, 5);
    int accepted = 0;
    for (int i = 0; i < 1000 && queue.push(pixels); ++i)
        ++accepted;
    EXPECT_LT(accepted, 1000);  // refused once the writer failed
    EXPECT_TRUE(queue.failed());
    const std::string error = queue.finish();
    EXPECT_NE(error.find("/frame-000001.pgm: "), std::string::npos) << error;
    EXPECT_EQ(queue.written(), 0u);
    EXPECT_FALSE(queue.push(pixels));
    EXPECT_EQ(entries(folder.path()), std::set<std::string>{"frame-000001.pgm"});
}

// Every name that shows up in the folder while frames are written, seen by
// the system's change notification: the frames and their temporary files,
// which no "frame-*" matches and which a new run removes as a killed run's.
TEST(CaptureFilesOnWindows, TemporaryNamesAreOnesTheNextRunRemoves)
{
    ScratchFolder folder;
    const HANDLE watch = CreateFileW(folder.path().c_str(), FILE_LIST_DIRECTORY,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(watch, INVALID_HANDLE_VALUE);
    alignas(DWORD) static char buffer[64 * 1024];
    OVERLAPPED overlapped = {};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const auto ask = [&] {
        ResetEvent(overlapped.hEvent);
        return ReadDirectoryChangesW(watch, buffer, sizeof buffer, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME, nullptr,
                                     &overlapped, nullptr);
    };
    ASSERT_TRUE(ask());

    const Bytes pixels(64, 3);
    for (int n = 1; n <= 5; ++n) {
        const std::string name = frameFileName(static_cast<uint64_t>(n), Format::Png);
        ASSERT_EQ(writeWholeFile(folder.utf8(), name, pixels.data(), pixels.size()), "");
    }

    std::set<std::string> seen;
    for (;;) {
        if (WaitForSingleObject(overlapped.hEvent, 500) != WAIT_OBJECT_0) {
            CancelIo(watch);
            break;
        }
        DWORD size = 0;
        ASSERT_TRUE(GetOverlappedResult(watch, &overlapped, &size, FALSE));
        for (DWORD offset = 0; size > 0;) {
            const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer + offset);
            seen.insert(fs::path(std::wstring(info->FileName, info->FileNameLength / sizeof(wchar_t))).u8string());
            if (info->NextEntryOffset == 0)
                break;
            offset += info->NextEntryOffset;
        }
        ASSERT_TRUE(ask());
    }
    CloseHandle(overlapped.hEvent);
    CloseHandle(watch);

    int temporaries = 0;
    for (const std::string& name : seen) {
        SCOPED_TRACE(name);
        if (frameFileNumber(name, Format::Png))
            continue;
        ++temporaries;
        EXPECT_TRUE(isUnfinishedFrameFile(name));
        EXPECT_NE(name.rfind("frame-", 0), 0u);
    }
    EXPECT_EQ(temporaries, 5) << "each frame is written under a name of its own first";
}

TEST(CaptureFilesOnWindows, PathsAreUtf8)
{
    ScratchFolder folder;
    const std::string sub = folder.utf8() + "/\xe5\xb8\xa7 \xc3\xbc";  // "帧 ü"
    ASSERT_TRUE(fs::create_directory(fs::u8path(sub)));
    const Bytes frame(50, 4), raw(70, 5);
    ASSERT_EQ(writeWholeFile(sub, "frame-000001.pgm", frame.data(), frame.size()), "");
    RawRecording recording;
    ASSERT_EQ(recording.open(sub + "/\xe8\xae\xb0\xe5\xbd\x95.bin"), "");  // "记录.bin"
    ASSERT_EQ(recording.append(raw.data(), raw.size()), "");
    ASSERT_EQ(recording.close(), "");

    const fs::path wideFolder = folder.path() / L"\u5e27 \u00fc";
    EXPECT_EQ(fileBytes(wideFolder / L"frame-000001.pgm"), frame);
    EXPECT_EQ(fileBytes(wideFolder / L"\u8bb0\u5f55.bin"), raw);
}

// The raw file may be watched while it grows, and what was appended is in
// it at once, before the recording closes.
TEST(CaptureFilesOnWindows, RawRecordingIsReadableWhileItGrows)
{
    ScratchFolder folder;
    const fs::path path = folder.path() / "rec.bin";
    writeBytes(path, Bytes(500, 1));  // emptied by open
    RawRecording raw;
    ASSERT_EQ(raw.open(path.u8string()), "");
    EXPECT_TRUE(raw.isOpen());
    EXPECT_EQ(fs::file_size(path), 0u);
    Bytes all;
    for (int i = 0; i < 3; ++i) {
        const Bytes piece(700, static_cast<uint8_t>(i + 10));
        ASSERT_EQ(raw.append(piece.data(), piece.size()), "");
        all.insert(all.end(), piece.begin(), piece.end());
        EXPECT_EQ(fileBytes(path), all);
    }
    EXPECT_EQ(raw.close(), "");
    EXPECT_FALSE(raw.isOpen());
    EXPECT_EQ(fileBytes(path), all);

    RawRecording nowhere;
    const std::string missing = folder.utf8() + "/no/rec.bin";
    const std::string error = nowhere.open(missing);
    EXPECT_EQ(error.rfind("cannot write " + missing + ": ", 0), 0u) << error;
    EXPECT_FALSE(nowhere.isOpen());
}

}  // namespace
}  // namespace varnock::capture
