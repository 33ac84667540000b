#pragma once
// The real main dialog with a few counters around it, for end-to-end runs:
// every byte taken into the receive buffer (across clears), every paint that
// ran the rasteriser, the moment such a paint reached the screen, and every
// timer tick.
#include "app/VarnockDlg.h"

#include <cstdint>
#include <functional>

class BenchDialog : public CVarnockDlg {
public:
    BenchDialog();

    // Bytes the receiver appended since construction; clears do not undo them.
    uint64_t bytesReceived() const { return m_nBytesTotal; }
    // The most bytes the buffer held at once.
    uint32_t largestBuffer() const { return m_nLargest; }
    // Paints that found the draw request set.
    uint64_t framesDrawn() const { return m_nFramesDrawn; }
    uint64_t ticks() const { return m_nTicks; }
    // Window updates (the paints of the dialog and its controls) and the
    // steady-clock time they took, in ns.
    uint64_t updates() const { return m_nUpdates; }
    int64_t updateNs() const { return m_nUpdateNs; }

    // Called with a steady-clock time in ns once a drawn frame is on screen:
    // after the window's update in which the rasteriser ran and the picture
    // control painted the result.
    std::function<void(int64_t)> onFrameShown;
    // Called after every timer tick.
    std::function<void()> onTick;

    // Call after a clear done from outside (a click), so the next receive
    // counts from the emptied buffer.
    void noteCleared() { m_nLastCount = m_nRxCount; }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    void OnReceived();
    void NoteDrawing();

    uint64_t m_nBytesTotal = 0;
    uint32_t m_nLastCount = 0;
    uint32_t m_nLargest = 0;
    uint64_t m_nFramesDrawn = 0;
    uint64_t m_nTicks = 0;
    uint64_t m_nUpdates = 0;
    int64_t m_nUpdateNs = 0;
    bool m_bDrawnPending = false;   // rasterised in this window update, not yet shown
};
