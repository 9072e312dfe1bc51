// The reference program: elipse's window written directly against Qt
// Widgets, started the way elipse starts (application, icon, window, show and
// activate, event loop).
#include "refwindow.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    application.setWindowIcon(QIcon(QStringLiteral(":/MAINICON")));
    RefWindow window;
    window.show();
    // As elipse does: without a window manager the window would never
    // become active.
    window.activateWindow();
    return application.exec();
}
