#pragma once
// The application object: builds the main dialog, runs it and ends the
// program when it closes.
class QWidget;

class CVarnockApp {
public:
    CVarnockApp() = default;

    // Runs the main dialog modally. Returns false: there is no message loop
    // of the application's own after the dialog has closed.
    bool InitInstance();

    QWidget* m_pMainWnd = nullptr;
    // --rggb: the dialog offers the colour image type.
    bool m_bRggbOffered = false;
};

extern CVarnockApp theApp;
