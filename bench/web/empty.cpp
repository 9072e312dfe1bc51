// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

// The floor of every Qt Widgets page: an empty window of elipse's size,
// titled as elipse's. It says when it is first painted, with the page's
// clock, on a line of its own as elipse's records do (a page asked with
// ?records hands it to the server).
#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <vector>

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
    // On the heap, with the command line Qt keeps: exec() hands control to
    // the page by throwing through main, which frees main's own on the way.
    static int count = argc;
    static std::vector<char *> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(qstrdup(argv[i]));
    arguments.push_back(nullptr);
    auto *application = new QApplication(count, arguments.data());
    application->installEventFilter(new FirstPaint);
    auto *window = new QWidget;
    window->setWindowTitle(QStringLiteral("Form1"));
    window->resize(793, 220);
    window->show();
    return application->exec();
}
