#include "bench/e2e/bench_dialog.h"

#include "tests/driver/event_loop.h"
#include "platform/picture_surface.h"

#include <QEvent>

#include <algorithm>

using namespace varnock::driver;

BenchDialog::BenchDialog()
{
    // Connected after the dialog's own receiver, so it sees the count that
    // receiver left.
    connect(&m_ctrlComm, &CMSComm::OnComm, this, [this] { OnReceived(); });
}

void BenchDialog::OnReceived()
{
    // Only the clear resets the count, and a clear is followed by noteCleared
    // or happens in a tick (handled there), so the growth is new bytes.
    m_nBytesTotal += m_nRxCount - m_nLastCount;
    m_nLastCount = m_nRxCount;
    m_nLargest = std::max(m_nLargest, m_nRxCount);
}

void BenchDialog::showEvent(QShowEvent* e)
{
    CVarnockDlg::showEvent(e);
    if (m_ctrlPicture)
        m_ctrlPicture->installEventFilter(this);
}

void BenchDialog::paintEvent(QPaintEvent* e)
{
    NoteDrawing();
    CVarnockDlg::paintEvent(e);
}

bool BenchDialog::eventFilter(QObject* watched, QEvent* e)
{
    // The picture serves a request from a queued call, or from its own paint
    // inside the window update.
    if ((e->type() == QEvent::MetaCall || e->type() == QEvent::Paint) && watched == m_ctrlPicture)
        NoteDrawing();
    return CVarnockDlg::eventFilter(watched, e);
}

void BenchDialog::NoteDrawing()
{
    if (m_bFrameReady != 0 && !isMinimized()) {
        ++m_nFramesDrawn;
        m_bDrawnPending = true;
    }
}

bool BenchDialog::event(QEvent* e)
{
    const bool bUpdate = e->type() == QEvent::UpdateRequest;
    const int64_t nStart = bUpdate ? steadyNowNs() : 0;
    const bool bHandled = CVarnockDlg::event(e);
    if (bUpdate) {
        ++m_nUpdates;
        m_nUpdateNs += steadyNowNs() - nStart;
    }
    if (bUpdate && m_bDrawnPending) {
        m_bDrawnPending = false;
        if (onFrameShown)
            onFrameShown(steadyNowNs());
    }
    return bHandled;
}

void BenchDialog::timerEvent(QTimerEvent* e)
{
    // The tick may clear the buffer; bytes up to now were counted already.
    CVarnockDlg::timerEvent(e);
    m_nLastCount = std::min(m_nLastCount, m_nRxCount);
    ++m_nTicks;
    if (onTick)
        onTick();
}
