// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "sysutils.h"

// Builds error texts and decimal numbers; the UTF-8 copy gives what() a pointer valid as long as
// the exception.
Exception::Exception(const QString &Message) : message_(Message), utf8_(Message.toStdString()) { }

EListError::EListError(int Index)
    : Exception(QStringLiteral("List index (%1) out of bounds").arg(Index))
{
}

QString IntToStr(qint64 Value)
{
    return QString::number(Value);
}
