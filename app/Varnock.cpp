#include "app/Varnock.h"

#include "app/VarnockDlg.h"
#include "platform/stop_signals.h"

CVarnockApp theApp;

bool CVarnockApp::InitInstance()
{
    CVarnockDlg dlg;
    dlg.m_bRggbOffered = m_bRggbOffered ? 1 : 0;
    // Ended by a signal, the program still closes the port and returns normally.
    varnock::platform::StopSignals stops;
    QObject::connect(&stops, &varnock::platform::StopSignals::stopRequested, &dlg, &CVarnockDlg::OnStopSignal);
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return false;
}
