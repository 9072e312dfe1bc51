// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "iconimages.h"
#include "testapp.h"

#include <QImageReader>
#include <QTemporaryFile>

#include <cstring>

// The application icon is stored with its images decoded ahead
// (iconimages.h); these check that nothing is lost on the way and that a
// damaged block is refused as a whole.
class tst_Icon : public QObject
{
    Q_OBJECT

private slots:
    void storedImagesAreTheIconFilesPixelForPixel()
    {
        QImageReader reader(QStringLiteral(ICON_FILE));
        QList<QImage> expected;
        do {
            expected << reader.read().convertToFormat(QImage::Format_ARGB32);
        } while (reader.jumpToNextImage());
        QCOMPARE(expected.size(), 6);

        const QIcon icon = LoadIcon(QStringLiteral(":/MAINICON"));
        const QList<QSize> sizes = icon.availableSizes();
        QCOMPARE(sizes.size(), expected.size());
        for (int i = 0; i < sizes.size(); ++i) {
            QCOMPARE(sizes[i], expected[i].size());
            const QImage stored = icon.pixmap(sizes[i], 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(stored, expected[i]);
        }
        // There are translucent pixels, whose colours a premultiplied round
        // trip would change: the comparison above would see it.
        QVERIFY(expected[0].pixelColor(0, 0).alpha() < 255);
    }

    void damagedBlockIsRefused_data()
    {
        QTest::addColumn<QByteArray>("block");
        const QByteArray good = PackIconImages(QStringLiteral(ICON_FILE));
        QVERIFY(good.size() > 12);
        auto withWord = [&good](int at, quint32 value) {
            QByteArray block = good;
            std::memcpy(block.data() + at, &value, sizeof value);
            return block;
        };
        QTest::newRow("header only") << good.left(12);
        QTest::newRow("cut inside the first image") << good.left(12 + 8 + 100);
        QTest::newRow("last image cut short") << good.left(good.size() - 4);
        QTest::newRow("more images than stored") << withWord(8, 7);
        QTest::newRow("zero width") << withWord(12, 0);
        QTest::newRow("width far beyond the data") << withWord(12, 4096);
        QTest::newRow("size that overflows 32 bits") << withWord(12, 0x80000000u);
    }

    void damagedBlockIsRefused()
    {
        QFETCH(QByteArray, block);
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(block);
        file.close();
        // Not an icon Qt can read either: no image at all, not some of them.
        QVERIFY(LoadIcon(file.fileName()).availableSizes().isEmpty());
    }
};

ELIPSE_TEST_MAIN(tst_Icon)
#include "tst_icon.moc"
