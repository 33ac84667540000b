#include "app/Varnock.h"

#include "app/VarnockDlg.h"

CVarnockApp theApp;

bool CVarnockApp::InitInstance()
{
    CVarnockDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return false;
}
