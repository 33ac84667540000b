#pragma once
// The baselines: a reader that does nothing but take a terminal's bytes into
// memory, with read() and poll() on the slave side.
#include <QString>

#include <cstdint>

class PlainReader {
public:
    explicit PlainReader(const QString& path);
    ~PlainReader();
    PlainReader(const PlainReader&) = delete;
    PlainReader& operator=(const PlainReader&) = delete;

    bool isValid() const { return m_fd >= 0; }

    // Reads for the given time into a buffer emptied each time it holds
    // clearAt bytes; returns the bytes read.
    uint64_t readFor(double seconds, std::size_t clearAt);

    // Reads until count bytes have come; returns the steady clock in ns at
    // that moment, or -1 after timeoutMs.
    int64_t readCount(std::size_t count, int timeoutMs);

    // Throws away what waits.
    void drain();

private:
    int m_fd = -1;
};
