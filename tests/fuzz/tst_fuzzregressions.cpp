// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

// Replays every input in regressions/ (each one made the fuzzer fail once)
// and compares its outcome with the table in regressions/OUTCOMES.

#include "fuzzforms.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTest>

// Turns a directory of saved inputs into test rows and runs each through BuildOutcome. replay_data
// reads the table into a map first, then pairs the input files with their entries, so a file
// without an entry and an entry without a file both fail. An empty expected text means that the
// form must build.
class tst_FuzzRegressions : public QObject
{
    Q_OBJECT

private slots:
    void replay_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("expected");
        const QDir dir(QStringLiteral(REGRESSIONS_DIR));
        QFile table(dir.filePath(QStringLiteral("OUTCOMES")));
        QVERIFY2(table.open(QIODevice::ReadOnly), qPrintable(table.fileName()));
        // "file: message", or "file: (built)" for an input that builds.
        QMap<QString, QString> outcomes;
        for (const QByteArray &raw : table.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            const qsizetype colon = line.indexOf(QLatin1String(": "));
            QVERIFY2(colon > 0, qPrintable(line));
            const QString outcome = line.mid(colon + 2);
            outcomes.insert(line.left(colon), outcome == QLatin1String("(built)") ? QString() : outcome);
        }
        const QStringList files = dir.entryList(QDir::Files, QDir::Name);
        for (const QString &name : files) {
            if (name == QLatin1String("OUTCOMES"))
                continue;
            QVERIFY2(outcomes.contains(name), qPrintable(name + " has no line in OUTCOMES"));
            QFile input(dir.filePath(name));
            QVERIFY(input.open(QIODevice::ReadOnly));
            // take() removes the entry, so what is left after the loop names files that do not
            // exist.
            QTest::newRow(qPrintable(name)) << input.readAll() << outcomes.take(name);
        }
        QVERIFY2(outcomes.isEmpty(), qPrintable(QStringList(outcomes.keys()).join(u' ') + " listed but missing"));
        // OUTCOMES itself is counted in files, so more than one means at least one input.
        QVERIFY(files.size() > 1);
    }

    void replay()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, expected);
        QCOMPARE(BuildOutcome(input), expected);
    }
};

QTEST_MAIN(tst_FuzzRegressions)
#include "tst_fuzzregressions.moc"
