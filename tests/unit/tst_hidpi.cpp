// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "circles.h"
#include "mainwindow.h"

#include <QScreen>
#include <QWindow>

// Run with QT_SCALE_FACTOR=2: two device pixels to each logical one.
class tst_HiDpi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("2"));
        Application->Initialize();
    }

    void keepsItsLogicalLayoutAndCrispCircles()
    {
        ShownMainWindow window;
        TForm1 *form = window.Form.get();
        QCOMPARE(form->devicePixelRatio(), 2.0);
        QCOMPARE(form->size(), QSize(793, 220));
        QCOMPARE(form->Button1->geometry(), QRect(24, 8, 75, 25));
        QCOMPARE(form->StatusBar1->geometry(), QRect(0, 205, 793, 15));

        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QTRY_COMPARE(window.Paints->count(), 1);
        // The generator saw the logical size: the first circle is where it
        // is at scale 1.
        QCOMPARE(form->StatusBar1->Panels[1]->Text(), FirstCircle::PanelText);
        // Render once more from the start of the sequence: the same circle,
        // at two device pixels to each logical one.
        RandSeed(0);
        const QImage shot = form->grab().toImage();
        QCOMPARE(shot.size(), QSize(1586, 440));
        // The centre's logical pixel is two by two device pixels; the fill
        // goes on two logical pixels up and left of it.
        const QPoint centre = 2 * FirstCircle::Centre;
        for (const QPoint device : {centre, centre + QPoint(1, 1), centre - QPoint(4, 4)})
            QCOMPARE(shot.pixelColor(device), FirstCircle::Fill);
    }

    void iconUsesItsLargerImages()
    {
        // The icon goes to the windows once the first one has painted.
        ShownMainWindow window;
        QTRY_COMPARE(window.Form->windowHandle()->icon().availableSizes().size(), 6);
        const QIcon icon = QApplication::windowIcon();
        QCOMPARE(icon.availableSizes().size(), 6);
        const QPixmap pixmap = icon.pixmap(QSize(32, 32), 2.0);
        QCOMPARE(pixmap.size(), QSize(64, 64));
        QCOMPARE(pixmap.devicePixelRatio(), 2.0);
    }
};

ELIPSE_TEST_MAIN(tst_HiDpi)
#include "tst_hidpi.moc"
