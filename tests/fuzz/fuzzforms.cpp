// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "fuzzforms.h"

#include "formbuilder.h"
#include "layoutreader.h"

#include <QRegularExpression>

#include <memory>

// Reads fuzz input into a layout tree, picks the form by the root's class name and builds it,
// turning a layout error into its message. The second function then checks such a message against
// the same input.
QString BuildOutcome(const QByteArray &Data)
{
    try {
        const LayoutObject root = ReadLayout(Data, FuzzResource);
        std::unique_ptr<TForm> form;
        if (root.ClassName == QLatin1String("TFuzzPlain"))
            form = std::make_unique<TFuzzPlain>();
        else
            form = std::make_unique<TFuzzForm>();
        BuildForm(*form, root, FuzzResource);
    } catch (const ELayoutError &error) {
        return error.Message();
    }
    return {};
}

bool WellFormedRejection(const QString &Message, const QByteArray &Data)
{
    static const QRegularExpression shape(
            QRegularExpression::anchoredPattern(QStringLiteral("FUZZ line ([1-9][0-9]*): [^\\n]+: [^\\n]+")));
    const QRegularExpressionMatch match = shape.match(Message);
    if (!match.hasMatch())
        return false;
    bool ok = false;
    const qint64 line = match.captured(1).toLongLong(&ok);
    // Text without a newline has one line, and "a\nb" has two. A number too big for qint64 leaves
    // ok false.
    return ok && line <= Data.count('\n') + 1;
}
