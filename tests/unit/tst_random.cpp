// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "canvas.h"
#include "circles.h"
#include "random.h"
#include "sysutils.h"
#include "testapp.h"

#include <climits>

// Checks that Random yields a fixed, repeatable sequence for seed 0, and that the colour and
// number-to-text helpers give exact results. Qt Test runs init before each test function and each
// data row, so every case starts at the first output of the generator. The expected numbers
// therefore depend on how many draws come before them within the same case.
class tst_Random : public QObject
{
    Q_OBJECT

private slots:
    void init() { RandSeed(0); }

    void firstCircleOfALaunch()
    {
        // Outline blue, green, red; fill blue, green, red; x; y at 793 x 220.
        using namespace FirstCircle;
        // Every call advances the sequence, so these six draws must come before the two for the
        // position, which are the seventh and eighth.
        const int expected[] = {Outline.blue(), Outline.green(), Outline.red(), Fill.blue(), Fill.green(), Fill.red()};
        for (int value : expected)
            QCOMPARE(Random(255), value);
        QCOMPARE(Random(793), Position.x());
        QCOMPARE(Random(220), Position.y());
    }

    void upperBitsOfTheProduct_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("expected");
        // The first output of MT19937 seeded with 0 is 2357136044.
        QTest::newRow("1") << 1 << 0;
        QTest::newRow("2") << 2 << 1;              // 2357136044 >= 2^31
        QTest::newRow("1000") << 1000 << 548;      // 2357136044 * 1000 / 2^32
        // 2357136044 * (2^31 - 1) / 2^32 is about 1178568021.45, and the fraction is dropped. The
        // product needs more than 32 bits.
        QTest::newRow("INT_MAX") << INT_MAX << 1178568021;
    }

    void upperBitsOfTheProduct()
    {
        QFETCH(int, n);
        QFETCH(int, expected);
        QCOMPARE(Random(n), expected);
    }

    void staysWithinItsRange_data()
    {
        QTest::addColumn<int>("n");
        for (int n : {1, 2, 3, 20, 255, 793, 65536, INT_MAX})
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }

    void staysWithinItsRange()
    {
        QFETCH(int, n);
        int lowest = INT_MAX;
        // Starts below every valid result, so the first draw replaces it.
        int highest = -1;
        for (int i = 0; i < 20000; ++i) {
            const int r = Random(n);
            lowest = qMin(lowest, r);
            highest = qMax(highest, r);
        }
        QVERIFY(lowest >= 0);
        QVERIFY(highest <= n - 1);
        if (n <= 255) {
            // Small ranges are covered end to end: 255 never gives 255.
            QCOMPARE(lowest, 0);
            QCOMPARE(highest, n - 1);
        }
    }

    void zeroGivesZeroAndStillAdvances()
    {
        QCOMPARE(Random(0), 0);
        // With seed 0 the first Random(255) would be 139, so 151 shows that the call with 0 used
        // up one output.
        QCOMPARE(Random(255), 151); // the second number of the sequence
    }

    void sameSeedSameSequence()
    {
        QList<int> first;
        for (int i = 0; i < 100; ++i)
            first << Random(1000);
        RandSeed(0);
        for (int i = 0; i < 100; ++i)
            QCOMPARE(Random(1000), first[i]);
    }

    void colourLayout()
    {
        // Red sits in the lowest byte, green in the next and blue in the third.
        QCOMPARE(RGBToColor(182, 151, 139), TColor(182 + 151 * 256 + 139 * 65536));
        QCOMPARE(RGBToColor(255, 0, 0), TColor(0x0000ff));
        QCOMPARE(RGBToColor(0, 0, 255), TColor(0xff0000));
        QCOMPARE(Red(RGBToColor(1, 2, 3)), quint8(1));
        QCOMPARE(Green(RGBToColor(1, 2, 3)), quint8(2));
        QCOMPARE(Blue(RGBToColor(1, 2, 3)), quint8(3));
    }

    void decimalText()
    {
        QCOMPARE(IntToStr(0), QStringLiteral("0"));
        QCOMPARE(IntToStr(432), QStringLiteral("432"));
        QCOMPARE(IntToStr(1234567), QStringLiteral("1234567"));
        QCOMPARE(IntToStr(-5), QStringLiteral("-5"));
    }
};

ELIPSE_TEST_MAIN(tst_Random)
#include "tst_random.moc"
