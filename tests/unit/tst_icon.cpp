// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "iconimages.h"
#include "testapp.h"

#include <QImageReader>
#include <QtEndian>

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

    // The block is the same bytes whichever machine writes it: little-endian
    // numbers and pixels, as spelled out here. A machine of the other byte
    // order holds every pixel word reversed in memory, and writes the same.
    void blockHasOneByteOrderWhateverMachineWritesIt()
    {
        QImage image(2, 1, QImage::Format_ARGB32);
        image.setPixel(0, 0, 0x80112233); // translucent: stored not premultiplied
        image.setPixel(1, 0, 0xff445566);
        const QByteArray expected = QByteArray("ICONARGB", 8)
                + QByteArray::fromHex("01000000" "02000000" "01000000" "33221180" "665544ff");
        QCOMPARE(PackIconImages({image}).toHex(), expected.toHex());

        const QSysInfo::Endian other = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? QSysInfo::BigEndian
                                                                                      : QSysInfo::LittleEndian;
        QImage asTheOtherHoldsIt = image;
        for (int x = 0; x < 2; ++x)
            reinterpret_cast<quint32 *>(asTheOtherHoldsIt.scanLine(0))[x] = qbswap(image.pixel(x, 0));
        QCOMPARE(PackIconImages({asTheOtherHoldsIt}, other).toHex(), expected.toHex());

        const QIcon icon = UnpackIconImages(reinterpret_cast<const uchar *>(expected.constData()), expected.size());
        QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(2, 1)});
        const QImage read = icon.pixmap(QSize(2, 1), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(read.pixel(0, 0), 0x80112233u);
        QCOMPARE(read.pixel(1, 0), 0xff445566u);
    }

    void damagedBlockIsRefused_data()
    {
        QTest::addColumn<QByteArray>("block");
        const QByteArray good = PackIconImages(QStringLiteral(ICON_FILE));
        QVERIFY(good.size() > 12);
        auto withWord = [&good](int at, quint32 value) {
            QByteArray block = good;
            qToLittleEndian(value, block.data() + at);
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
        // No image at all, not some of them.
        QVERIFY(UnpackIconImages(reinterpret_cast<const uchar *>(block.constData()), block.size()).isNull());
    }
};

ELIPSE_TEST_MAIN(tst_Icon)
#include "tst_icon.moc"
