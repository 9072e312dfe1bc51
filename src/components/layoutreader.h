// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#pragma once

#include "sysutils.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// A layout is text: nested objects, each with its properties in order.
//
//   object Form1: TForm1
//     Caption = 'Form1'
//     object Button1: TButton
//       Left = 24
//       OnClick = Button1Click
//     end
//   end
//
// Values are integers, 'quoted strings' ('' is a quote, + joins pieces),
// identifiers (booleans, enumerations, handler names), ('a' 'b') string
// lists, and <item ... end> collections.
//
// Reading only turns the text into this tree; building the components is
// the form builder's job.

struct LayoutProperty;

struct LayoutItem
{
    int Line = 0;
    std::vector<LayoutProperty> Properties;
};

struct LayoutValue
{
    enum class Kind { Integer, String, Identifier, StringList, Collection };
    Kind Type = Kind::Integer;
    int Integer = 0;
    QString Text;
    QStringList Strings;
    std::vector<LayoutItem> Items;

    QString Describe() const;
};

struct LayoutProperty
{
    QString Name;
    int Line = 0;
    LayoutValue Value;
};

struct LayoutObject
{
    QString Name;
    QString ClassName;
    int Line = 0;
    std::vector<LayoutProperty> Properties;
    std::vector<LayoutObject> Children;
};

// A layout that cannot be read or applied. The message names the resource,
// the line and the item: "TFORM1 line 12: Button1: ...".
class ELayoutError : public Exception
{
public:
    ELayoutError(const QString &Resource, int Line, const QString &Item, const QString &What);
};

// Layouts larger than this are refused unread.
constexpr qsizetype MaxLayoutSize = 1 << 20;
// Objects and collections nest at most this deep.
constexpr int MaxLayoutDepth = 32;

LayoutObject ReadLayout(const QByteArray &Text, const QString &Resource);
