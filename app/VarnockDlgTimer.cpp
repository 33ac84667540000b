// The 500 ms tick: progress on the status line, the rotating hint, the
// automatic clear at twice a frame and the buffer's memory after a pause.
#include "app/VarnockDlg.h"

#include "core/frame_sizes.h"
#include "core/hint_rotation.h"
#include "core/receive_buffer.h"
#include "resources/resource.h"

#include <QLabel>

namespace {

// Kept for the whole run; clearing data or reopening the port does not reset them.
uint8_t s_nHintTick = 0;
uint8_t s_nHintPhase = 0;

}  // namespace

void CVarnockDlg::OnTimer(unsigned)
{
    // A field being retyped must not raise a prompt every half second.
    UpdateData(true, varnock::platform::DataExchange::Prompt::Silent);
    const uint32_t nFrameSize = varnock::core::frameSize(m_nProtocol, m_nCols, m_nRows);

    if (m_bPortOpen && m_bSettingsConfirmed) {
        m_ctrlStatus->setText(tr("已接收%1byte，一幅图像共有%2byte")
                                  .arg(static_cast<int32_t>(m_nRxCount))
                                  .arg(static_cast<int32_t>(nFrameSize)));
    }

    const bool bBlank = varnock::core::advanceHintRotation(s_nHintTick, s_nHintPhase);
    const QString strLimit = tr("M不要超过%1,N不要超过%2").arg(m_nPicWidth).arg(m_nPicHeight);
    QString strHint;
    switch (varnock::core::chooseHint(bBlank, m_nRxCount, nFrameSize)) {
    case varnock::core::Hint::Blank:
        break;
    case varnock::core::Hint::Warning:
        strHint = tr("警告：接收到的数据已超过一幅图像!请清空数据重新开始,否则程序自动清空数据");
        break;
    case varnock::core::Hint::Note:
        strHint = tr("说明：相素M*N表示列数是M,行数是N,其中%1").arg(strLimit);
        break;
    }
    setItemText(IDC_HINT, strHint);

    const bool bQuiet = m_nRxCount == m_nRxCountAtTick;
    if (m_nRxCount >= varnock::core::autoClearPoint(nFrameSize))
        OnBtnClear();

    // Nothing arrived since the last tick: what a burst left allocated goes back.
    if (bQuiet)
        varnock::core::releaseIdleRoom(m_vecRxData);
    m_nRxCountAtTick = m_nRxCount;
}
