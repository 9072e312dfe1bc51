// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <exception>
#include <string>

// Base of every error the component layer raises. Message is what the
// application's exception report shows.
class Exception : public std::exception
{
public:
    explicit Exception(const QString &Message);
    const QString &Message() const { return message_; }
    const char *what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// A list was asked for an index it does not hold.
class EListError : public Exception
{
public:
    explicit EListError(int Index);
};

// A resource the program needs is not embedded in it.
class EResNotFound : public Exception
{
public:
    using Exception::Exception;
};

// Plain decimal text: no leading zeros, blanks or grouping.
QString IntToStr(qint64 Value);
