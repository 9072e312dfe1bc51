// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

// The floor of every Qt Widgets page: an empty window of elipse's size,
// titled as elipse's. It says when it is first painted, with the page's
// clock, on a line of its own as elipse's records do (a page asked with
// ?records hands it to the server).
#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>

#include <emscripten.h>

namespace {

class FirstPaint : public QObject
{
protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            std::printf("elipse-record %.3f frame first\n", emscripten_get_now());
            std::fflush(stdout);
        }
        return false;
    }

private:
    bool painted_ = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    FirstPaint firstPaint;
    application.installEventFilter(&firstPaint);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Form1"));
    window.resize(793, 220);
    window.show();
    return application.exec();
}
