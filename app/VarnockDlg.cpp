// Construction, data exchange, routing and the one-time initialisation.
#include "app/VarnockDlg.h"

#include "resources/app_icon.h"
#include "resources/lamp_bitmaps.h"
#include "platform/picture_surface.h"
#include "platform/prompter.h"
#include "resources/resource.h"
#include "resources/template102.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimerEvent>

CVarnockDlg::CVarnockDlg(QWidget* pParent)
    : varnock::platform::TemplateDialog(varnock::resources::template102(), varnock::resources::loadBitmapResource, pParent)
    , m_hIcon(varnock::resources::loadAppIcon())
{
    m_vecLockIds = {IDC_RADIO_GRAY, IDC_RADIO_RGGB, IDC_EDIT_COLS, IDC_EDIT_ROWS,
                    IDC_RADIO_DEFAULT, IDC_RADIO_CUSTOM, IDC_EDIT_LINE_FLAG};
    RouteMessages();
}

int CVarnockDlg::DoModal()
{
    return exec();
}

bool CVarnockDlg::UpdateData(bool bSaveAndValidate, varnock::platform::DataExchange::Prompt prompt)
{
    varnock::platform::DataExchange dx(*this, bSaveAndValidate, prompt);
    DoDataExchange(&dx);
    return !dx.failed();
}

void CVarnockDlg::DoDataExchange(varnock::platform::DataExchange* pDX)
{
    pDX->control(IDC_PICTURE, m_ctrlPicture);
    pDX->control(IDC_PORT_LED, m_ctrlLed);
    pDX->control(IDC_COMBO_BAUD, m_ctrlBaud);
    pDX->control(IDC_COMBO_PORT, m_ctrlPort);
    pDX->control(IDC_STATUS, m_ctrlStatus);
    // The serial control is a member object; its site in the template draws nothing.
    pDX->radio(IDC_RADIO_GRAY, m_nImageType);
    pDX->radio(IDC_RADIO_DEFAULT, m_nProtocol);
    pDX->text(IDC_EDIT_COLS, m_nCols);
    pDX->text(IDC_EDIT_ROWS, m_nRows);
    pDX->text(IDC_EDIT_LINE_FLAG, m_nLineFlag);
}

void CVarnockDlg::RouteMessages()
{
    auto clicked = [this](int nId, void (CVarnockDlg::*pHandler)()) {
        connect(itemAs<QAbstractButton>(nId), &QAbstractButton::clicked, this, pHandler);
    };
    auto selchange = [this](int nId, void (CVarnockDlg::*pHandler)()) {
        connect(itemAs<QComboBox>(nId), &QComboBox::activated, this, pHandler);
    };
    // Paint, drag icon, close and timer arrive as events (below).
    clicked(IDC_BTN_SAVE_IMAGE, &CVarnockDlg::OnBtnSaveImage);
    clicked(IDC_BTN_CLEAR, &CVarnockDlg::OnBtnClear);
    clicked(IDC_BTN_SHOW, &CVarnockDlg::OnBtnShow);
    clicked(IDC_BTN_STOP, &CVarnockDlg::OnBtnStop);
    clicked(IDC_BTN_PORT, &CVarnockDlg::OnBtnPort);
    selchange(IDC_COMBO_BAUD, &CVarnockDlg::OnSelchangeComboBaud);
    selchange(IDC_COMBO_PORT, &CVarnockDlg::OnSelchangeComboPort);
    clicked(IDC_RADIO_CUSTOM, &CVarnockDlg::OnRadioCustom);
    clicked(IDC_RADIO_DEFAULT, &CVarnockDlg::OnRadioDefault);
    clicked(IDC_BTN_CONFIRM, &CVarnockDlg::OnBtnConfirm);
    clicked(IDC_BTN_OPEN_SAVED, &CVarnockDlg::OnBtnOpenSaved);
    connect(&m_ctrlComm, &CMSComm::OnComm, this, &CVarnockDlg::OnOnCommMscomm);
}

void CVarnockDlg::showEvent(QShowEvent* event)
{
    // The first show stands for the dialog's creation: initialise before it is seen.
    if (!m_bInitialised) {
        m_bInitialised = 1;
        OnInitDialog();
    }
    varnock::platform::TemplateDialog::showEvent(event);
}

bool CVarnockDlg::OnInitDialog()
{
    UpdateData(false);
    // The picture's own paints serve the drawing requests too; a minimised
    // window shows only its icon, which the dialog's paint draws.
    m_ctrlPicture->setPaintHandler([this] {
        if (!isMinimized())
            OnPaint();
    });
    setWindowIcon(m_hIcon);
    if (!EnumeratePorts())
        return false;
    if (!FillBaudRates())
        return false;
    if (!InitControls())
        return false;
    m_nTimerId = startTimer(500);
    return true;
}

bool CVarnockDlg::InitControls()
{
    m_nRxCount = 0;
    m_ctrlStatus->setText(tr("目前状态:未设置数据协议、未连接打开串口"));
    setItemText(IDC_PORT_STATUS, tr("串口状态：串口未打开!"));
    item(IDC_RADIO_RGGB)->setEnabled(m_bRggbOffered != 0);
    m_pPictureWnd = item(IDC_PICTURE);

    // The outer rectangle, frame included, in the dialog's client coordinates.
    const QRect rect = QRect(m_pPictureWnd->mapTo(this, QPoint(0, 0)), m_pPictureWnd->size()).normalized();
    m_nPicHeight = rect.height();
    m_nPicWidth = rect.width();
    m_nPicTop = rect.top();
    m_nPicLeft = rect.left();

    setWindowTitle(tr(" Lumera(V1.1)"));
    return true;
}

QIcon CVarnockDlg::OnQueryDragIcon() const
{
    return m_hIcon;
}

void CVarnockDlg::OnClose()
{
    reject();
}

void CVarnockDlg::paintEvent(QPaintEvent*)
{
    OnPaint();
}

void CVarnockDlg::closeEvent(QCloseEvent* event)
{
    OnClose();
    event->accept();
}

void CVarnockDlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_nTimerId)
        OnTimer(ID_TIMER_STATUS);
}

void CVarnockDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        varnock::platform::TemplateDialog::keyPressEvent(event);  // Esc cancels
        return;
    }
    // Enter presses a push button that has the focus; anywhere else it is OK:
    // the fields must hold valid values before the dialog ends.
    if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
        button->click();
        return;
    }
    if (UpdateData(true))
        accept();
}

void CVarnockDlg::Invalidate()
{
    // Only the picture changes; the rest of the window need not be redrawn.
    if (m_ctrlPicture)
        m_ctrlPicture->invalidate();
}

void CVarnockDlg::MessageBox(const QString& strText, const QString& strCaption)
{
    varnock::platform::prompter().showMessage(this, strText, strCaption);
}

void CVarnockDlg::ShowLed(int nBitmapId)
{
    setBitmap(IDC_PORT_LED, varnock::resources::loadBitmapResource(nBitmapId));
}
