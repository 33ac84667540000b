// Show, stop, clear and the paint that serves their requests.
#include "app/VarnockDlg.h"

#include "core/frame_sizes.h"
#include "core/mosaic_pass.h"
#include "platform/picture_surface.h"
#include "core/rasteriser.h"
#include "core/receive_buffer.h"
#include "core/rgb32_sink.h"

#include <QLabel>
#include <QPainter>
#include <QStyle>


// Clicks here only set request flags; the drawing waits for the next paint. Show raises
// m_bFrameReady, Clear drops it together with m_bShowFile, and both invalidate the picture, whose
// paint comes back through OnPaint. There the serial frame goes first and a saved picture second,
// both onto the canvas of m_ctrlPicture. Stop just withdraws the serial request and schedules no
// paint.
void CVarnockDlg::OnBtnShow()
{
    const QString strCaption = tr("操作错误");
    if (!m_bPortOpen && !m_bSettingsConfirmed) {
        MessageBox(tr("请先确认数据相关设置并打开串口通信!"), strCaption);
        return;
    }
    if (!m_bPortOpen) {
        MessageBox(tr("请先打开串口通信!"), strCaption);
        return;
    }
    if (!m_bSettingsConfirmed) {
        MessageBox(tr("请先确认数据相关设置!"), strCaption);
        return;
    }
    UpdateData(true);
    if (m_nRxCount < varnock::core::rowSize(m_nCols)) {
        MessageBox(tr("尚未接收到一行图像数据!"), tr("无法显示"));
        return;
    }
    // Saving is refused from here until a draw sets the flag again.
    m_bImageShown = 0;
    m_bFrameReady = 1;
    Invalidate();
}

void CVarnockDlg::OnBtnStop()
{
    m_bFrameReady = 0;
}

void CVarnockDlg::OnBtnClear()
{
    m_nRxCount = 0;
    const uint32_t nFrameSize = varnock::core::frameSize(m_nProtocol, m_nCols, m_nRows);
    varnock::core::clearKeepingRoom(m_vecRxData);
    // Without this, a later request could keep a picture made from bytes that are gone.
    m_redrawSkip.bufferCleared();
    m_ctrlStatus->setText(tr("已接收%1byte，一幅图像共有%2byte").arg(0).arg(static_cast<int32_t>(nFrameSize)));
    m_bFrameReady = 0;
    m_bShowFile = 0;
    Invalidate();
}

void CVarnockDlg::OnPaint()
{
    if (isMinimized()) {
        QPainter dc(this);
        dc.fillRect(rect(), palette().window());
        const int cxIcon = style()->pixelMetric(QStyle::PM_LargeIconSize);
        const int cyIcon = cxIcon;
        // The added 1 rounds the margin up: width 161 and icon 32 give x = 65, leaving 64 on the
        // right.
        const int x = (width() - cxIcon + 1) / 2;
        const int y = (height() - cyIcon + 1) / 2;
        m_hIcon.paint(&dc, x, y, cxIcon, cyIcon);
        return;
    }
    DrawSerialImage(&m_bFrameReady);
    DrawFileImage(m_bShowFile);
}

void CVarnockDlg::DrawSerialImage(int* pRequest)
{
    if (!*pRequest)
        return;
    varnock::core::RasterSettings settings{m_nCols, m_nRows, m_nProtocol, m_nLineFlag,
                                           m_nPicWidth, m_nPicHeight};
    settings.pixels = varnock::core::shownPixels(m_bRggbOffered != 0, m_nImageType);
    if (m_redrawSkip.canSkip(settings, m_ctrlPicture->erasePending(), m_ctrlPicture->stamp())) {
        // Keeping the old pixels still serves the request, so the two flags are set by hand.
        m_ctrlPicture->keepPixels();
        m_bImageShown = 1;
        *pRequest = 0;
        return;
    }
    // Read before canvas() and the pass, so passDrawn learns whether an erase was pending when
    // drawing began.
    const bool bErased = m_ctrlPicture->erasePending();
    QImage& surface = m_ctrlPicture->canvas();
    varnock::core::Rgb32Sink sink(reinterpret_cast<uint32_t*>(surface.bits()), surface.width(),
                            surface.height(), surface.bytesPerLine());
    const bool bComplete = varnock::core::rasteriseShown(settings, m_vecRxData, pRequest, m_bImageShown, sink);
    m_redrawSkip.passDrawn(settings, bComplete, bErased, m_ctrlPicture->stamp());
    m_ctrlPicture->refresh();
}
