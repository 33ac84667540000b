#pragma once
// A pseudo-terminal whose device side is written by this process: one frame at
// a time, from a worker thread, at full speed or paced like an 8N1 line. The
// slave side is what the viewer (or a plain reader) opens.
#include <QString>

#include <cstdint>
#include <vector>

class FrameLine {
public:
    FrameLine();
    ~FrameLine();
    FrameLine(const FrameLine&) = delete;
    FrameLine& operator=(const FrameLine&) = delete;

    bool isValid() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }

    // Links the slave as COMn in the ports folder; removed on destruction.
    bool linkAs(int n);

    // Writes every byte, waiting for the reader; baud 0 means no pacing.
    // Returns the steady clock in ns right after the last write returned, or
    // -1 on failure or when the reader took nothing for 10 s. Call from a
    // thread other than the one that reads the slave.
    int64_t send(const std::vector<uint8_t>& bytes, uint32_t baud) const;

private:
    int m_master = -1;
    int m_slave = -1;  // keeps the line up while readers come and go
    QString m_slavePath;
    QString m_link;
};
