#pragma once
// The main dialog: owns every piece of state of a run and handles every
// button, list, paint, timer tick and receive event on the GUI thread.
#include "serial/CMSComm.h"
#include "platform/data_exchange.h"
#include "core/rasteriser.h"
#include "core/redraw_skip.h"
#include "platform/template_dialog.h"

#include <QIcon>
#include <QString>

#include <cstdint>
#include <vector>

class QComboBox;
class QLabel;

namespace varnock::platform {
class PictureSurface;
}

class CVarnockDlg : public varnock::platform::TemplateDialog {
    Q_OBJECT
public:
    explicit CVarnockDlg(QWidget* pParent = nullptr);

    int DoModal();

    // Data exchange between the controls and the members below.
    bool UpdateData(bool bSaveAndValidate = true,
                    varnock::platform::DataExchange::Prompt prompt = varnock::platform::DataExchange::Prompt::Ask);
    void DoDataExchange(varnock::platform::DataExchange* pDX);
    bool OnInitDialog();
    bool InitControls();
    bool EnumeratePorts();
    bool FillBaudRates();

    // Handlers, in the order they are routed.
    void OnPaint();
    QIcon OnQueryDragIcon() const;
    void OnBtnSaveImage();
    void OnBtnClear();
    void OnBtnShow();
    void OnBtnStop();
    void OnClose();
    void OnBtnPort();
    void OnSelchangeComboBaud();
    void OnSelchangeComboPort();
    void OnRadioCustom();
    void OnRadioDefault();
    void OnBtnConfirm();
    void OnTimer(unsigned nIDEvent);
    void OnBtnOpenSaved();
    void OnOnCommMscomm();
    // SIGTERM, SIGHUP or SIGINT: see VarnockDlgPort.cpp.
    void OnStopSignal();

    void DrawSerialImage(int* pRequest);
    bool DrawFileImage(int& bShowFile);
    void SaveBitmapToFile(const QImage& bitmap, const QString& strPath);

    // State of the run, in declaration order.
    int m_nPicTop = 0;
    varnock::platform::PictureSurface* m_ctrlPicture = nullptr;
    QLabel* m_ctrlLed = nullptr;
    QComboBox* m_ctrlBaud = nullptr;
    QComboBox* m_ctrlPort = nullptr;
    QLabel* m_ctrlStatus = nullptr;
    CMSComm m_ctrlComm;
    int m_nImageType = 0;
    int m_nProtocol = 0;
    int m_nCols = 160;
    int m_nRows = 120;
    int m_nLineFlag = 255;
    int m_bSettingsConfirmed = 0;
    int m_bImageShown = 0;
    int m_nPicLeft = 0;
    int m_nPicHeight = 0;
    int m_nPicWidth = 0;
    QString m_strImagePath;
    int m_bShowFile = 0;
    std::vector<int> m_vecLockIds;
    std::vector<uint8_t> m_vecRxData;
    int m_bPortOpen = 0;
    int m_bBaudChosen = 0;
    int m_bPortChosen = 0;
    QIcon m_hIcon;
    QWidget* m_pPictureWnd = nullptr;
    uint32_t m_nRxCount = 0;
    int m_bFrameReady = 0;
    // Started with --rggb: the colour image type can be chosen. Set before the first show.
    int m_bRggbOffered = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void RouteMessages();
    // The close command's steps; also run when the device goes away.
    void ClosePort();
    // Marks the picture for erasing and schedules its paint.
    void Invalidate();
    void MessageBox(const QString& strText, const QString& strCaption);
    void ShowLed(int nBitmapId);

    int m_bInitialised = 0;
    int m_nTimerId = 0;
    // Whether a request may keep the picture the last pass drew.
    varnock::core::RedrawSkip m_redrawSkip;
    // The count the previous tick left: a tick that finds it unchanged gives
    // back the memory the buffer holds beyond its bytes.
    uint32_t m_nRxCountAtTick = 0;
};
