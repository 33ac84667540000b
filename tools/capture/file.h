#pragma once
// The recorder's files on disk: frame files that appear whole or not at all,
// and the raw recording that grows as the bytes come.
#include <cstddef>
#include <cstdint>
#include <string>

namespace varnock::capture {

class WriteGate;

// Writes size bytes to folder/name all or nothing: they go to a hidden
// temporary file in the same folder, which replaces name once every byte is
// written and the file closed, and which is removed on any failure. Returns
// the reason of a failure ("cannot write PATH: ..."), empty on success.
// With a gate, the file is begun only when it lets one begin.
std::string writeWholeFile(const std::string& folder, const std::string& name, const uint8_t* data,
                           std::size_t size, WriteGate* gate = nullptr);

// Once, at the start: a file that grows past the system's size limit fails
// its write, which the recorder reports, instead of ending the process.
void failWritesPastTheSizeLimit();

// Every byte received, appended in order straight to the file, so that what
// was written is there even if the recorder dies.
class RawRecording {
public:
    RawRecording() = default;
    ~RawRecording();
    RawRecording(const RawRecording&) = delete;
    RawRecording& operator=(const RawRecording&) = delete;

    // Creates or empties path. Returns the reason of a failure, empty on success.
    std::string open(const std::string& path);
    bool isOpen() const { return m_file != -1; }
    // Returns the reason of a failure; the bytes before it stay in the file.
    std::string append(const uint8_t* data, std::size_t size);
    // Returns the reason of a failure.
    std::string close();

private:
    std::intptr_t m_file = -1;  // the platform's descriptor or handle
    std::string m_path;
};

}  // namespace varnock::capture
