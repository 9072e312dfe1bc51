// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "layoutreader.h"

#include <QStringDecoder>

#include <limits>

// Parses layout text into a tree by recursive descent with one token of look-ahead. ReadLayout
// checks the size and the encoding, then Reader walks the decoded text: advance() puts the next
// token in current_, and the read functions test it and move on. Each of them starts with current_
// on its first token and leaves it on the one after its last. The first error throws ELayoutError,
// so a partial tree is never returned.
ELayoutError::ELayoutError(const QString &Resource, int Line, const QString &Item, const QString &What)
    : Exception(QStringLiteral("%1 line %2: %3: %4").arg(Resource).arg(Line).arg(Item, What))
{
}

// Worded to follow "not" in a message. Strings are named without their contents, which may be
// long.
QString LayoutValue::Describe() const
{
    switch (Type) {
    case Kind::Integer: return QStringLiteral("the integer %1").arg(Integer);
    case Kind::String: return QStringLiteral("a string");
    case Kind::Identifier: return QStringLiteral("the identifier %1").arg(Text);
    case Kind::StringList: return QStringLiteral("a string list");
    case Kind::Collection: return QStringLiteral("a collection");
    }
    return {};
}

namespace {

// Text is a view into the reader's text and must not outlive it. String is a copy, because undoing
// doubled quotes changes the contents.
struct Token
{
    enum class Kind { End, Identifier, Integer, String, Symbol };
    Kind Type = Kind::End;
    QStringView Text; // an identifier, a number's digits or a symbol, in the text read
    QString String;   // a string's contents, quotes undone
    qint64 Integer = 0;
    int Line = 1;
};

QString describe(const Token &T)
{
    switch (T.Type) {
    case Token::Kind::End: return QStringLiteral("the end of the text");
    case Token::Kind::Identifier: return QStringLiteral("\"%1\"").arg(T.Text);
    case Token::Kind::Integer: return QStringLiteral("the integer %1").arg(T.Integer);
    case Token::Kind::String: return QStringLiteral("a string");
    case Token::Kind::Symbol: return QStringLiteral("\"%1\"").arg(T.Text);
    }
    return {};
}

class Reader
{
public:
    // Loads the first token, so that ReadRoot can test current_ at once.
    Reader(const QString &Text, const QString &Resource) : text_(Text), resource_(Resource) { advance(); }

    LayoutObject ReadRoot()
    {
        LayoutObject root = readObject(0);
        // A layout holds exactly one root object; only blanks may follow its "end".
        if (current_.Type != Token::Kind::End)
            fail(QStringLiteral("text after the last \"end\": %1").arg(describe(current_)));
        return root;
    }

private:
    [[noreturn]] void fail(const QString &What, int Line = 0) const
    {
        throw ELayoutError(resource_, Line ? Line : current_.Line, item_.isEmpty() ? QStringLiteral("layout") : item_,
                           What);
    }

    bool isKeyword(const char *Word) const
    {
        // The tokenizer has no keywords: they are identifiers compared here without regard to
        // case, so "End" and "END" both close an object.
        return current_.Type == Token::Kind::Identifier && current_.Text.compare(QLatin1String(Word), Qt::CaseInsensitive) == 0;
    }

    bool isSymbol(char16_t Symbol) const
    {
        // The type is tested first because the text of an end token is empty and has no front().
        return current_.Type == Token::Kind::Symbol && current_.Text.front() == Symbol;
    }

    // Context says where the symbol belongs, with %1 for Name; the message
    // is only put together when the symbol is missing.
    void expectSymbol(char16_t Symbol, const char *Context, const QString &Name = QString())
    {
        if (!isSymbol(Symbol)) {
            QString where = QString::fromLatin1(Context);
            if (!Name.isNull())
                where = where.arg(Name);
            fail(QStringLiteral("expected \"%1\" %2, found %3").arg(QChar(Symbol)).arg(where, describe(current_)));
        }
        advance();
    }

    QString expectIdentifier(const QString &What)
    {
        if (current_.Type != Token::Kind::Identifier)
            fail(QStringLiteral("expected %1, found %2").arg(What, describe(current_)));
        QString name = current_.Text.toString();
        advance();
        return name;
    }

    LayoutObject readObject(int Depth)
    {
        // Bounds the recursion, so that deeply nested text cannot exhaust the stack. The root is
        // at depth 0, which makes MaxLayoutDepth - 1 the deepest level allowed.
        if (Depth >= MaxLayoutDepth)
            fail(QStringLiteral("objects nested more than %1 deep").arg(MaxLayoutDepth));
        if (!isKeyword("object"))
            fail(QStringLiteral("expected \"object\", found %1").arg(describe(current_)));
        LayoutObject object;
        // Taken before advance(), so it is the line of the word "object" itself.
        object.Line = current_.Line;
        advance();
        object.Name = expectIdentifier(QStringLiteral("an object name"));
        item_ = object.Name;
        expectSymbol(u':', "after the object name");
        object.ClassName = expectIdentifier(QStringLiteral("a class name"));
        for (;;) {
            // "end" and "object" are identifiers too, so both must be tested before a property is
            // read.
            if (isKeyword("end")) {
                advance();
                return object;
            }
            if (isKeyword("object")) {
                object.Children.push_back(readObject(Depth + 1));
                // The nested object left its own name in item_; errors from here on belong to this
                // object again.
                item_ = object.Name;
                continue;
            }
            if (current_.Type != Token::Kind::Identifier)
                fail(QStringLiteral("expected a property, \"object\" or \"end\", found %1").arg(describe(current_)));
            // Properties and children may be mixed in the text but are kept in separate lists, so
            // their order relative to each other is lost.
            object.Properties.push_back(readProperty(Depth));
        }
    }

    // The callers have already checked that the current token is an identifier.
    LayoutProperty readProperty(int Depth)
    {
        LayoutProperty property;
        property.Line = current_.Line;
        property.Name = current_.Text.toString();
        advance();
        expectSymbol(u'=', "after \"%1\"", property.Name);
        property.Value = readValue(property.Name, Depth);
        return property;
    }

    LayoutValue readValue(const QString &Property, int Depth)
    {
        LayoutValue value;
        if (current_.Type == Token::Kind::Integer || isSymbol(u'-')) {
            // The minus is a token of its own, so "- 5" with a space reads as -5 too.
            const bool negative = isSymbol(u'-');
            if (negative) {
                advance();
                if (current_.Type != Token::Kind::Integer)
                    fail(QStringLiteral("expected digits after \"-\" in %1").arg(Property));
            }
            const qint64 magnitude = current_.Integer;
            // Compared as 64-bit after the sign is applied, so -2147483648 is accepted while
            // 2147483648 is out of range.
            const qint64 number = negative ? -magnitude : magnitude;
            if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
                fail(QStringLiteral("%1%2 is out of range for %3").arg(negative ? QStringLiteral("-") : QString(), current_.Text, Property));
            value.Type = LayoutValue::Kind::Integer;
            value.Integer = int(number);
            advance();
        } else if (current_.Type == Token::Kind::String) {
            value.Type = LayoutValue::Kind::String;
            value.Text = readString();
        } else if (current_.Type == Token::Kind::Identifier && !isKeyword("end") && !isKeyword("object")) {
            value.Type = LayoutValue::Kind::Identifier;
            value.Text = current_.Text.toString();
            advance();
        } else if (isSymbol(u'(')) {
            advance();
            value.Type = LayoutValue::Kind::StringList;
            // Entries are separated by blanks alone, and "+" joins strings within one entry: ('a'
            // 'b' + 'c') gives the two strings a and bc. An empty pair of parentheses gives an
            // empty list.
            while (current_.Type == Token::Kind::String)
                value.Strings << readString();
            expectSymbol(u')', "to close the list of %1", Property);
        } else if (isSymbol(u'<')) {
            advance();
            value.Type = LayoutValue::Kind::Collection;
            // Collections share the depth limit with objects, because items can hold further
            // collections and recurse through readProperty.
            if (Depth + 1 >= MaxLayoutDepth)
                fail(QStringLiteral("collections nested more than %1 deep").arg(MaxLayoutDepth));
            while (isKeyword("item")) {
                LayoutItem item;
                item.Line = current_.Line;
                advance();
                // This "end" closes the item, not the object around it. If the text runs out
                // first, the identifier test below reports it, so the loop cannot run on.
                while (!isKeyword("end")) {
                    if (current_.Type != Token::Kind::Identifier)
                        fail(QStringLiteral("expected a property or \"end\" in an item of %1, found %2")
                                     .arg(Property, describe(current_)));
                    item.Properties.push_back(readProperty(Depth + 1));
                }
                advance();
                value.Items.push_back(std::move(item));
            }
            expectSymbol(u'>', "to close the items of %1", Property);
        } else {
            fail(QStringLiteral("expected a value for %1, found %2").arg(Property, describe(current_)));
        }
        return value;
    }

    // Joins the parts of a string written with "+", so 'ab' + 'cd' gives abcd and a long text can
    // be spread over several lines.
    QString readString()
    {
        QString text = current_.String;
        advance();
        while (isSymbol(u'+')) {
            advance();
            if (current_.Type != Token::Kind::String)
                fail(QStringLiteral("expected a string after \"+\", found %1").arg(describe(current_)));
            text += current_.String;
            advance();
        }
        return text;
    }

    void advance()
    {
        skipBlanks();
        // The fresh token is of type End, so running out of text needs no further step and calling
        // again gives End again.
        current_ = Token();
        // Set after the blanks are skipped, so it is the line where the token starts.
        current_.Line = line_;
        if (pos_ >= text_.size())
            return;
        const QChar c = text_[pos_];
        if (c.isLetter() || c == u'_') {
            const qsizetype start = pos_;
            while (pos_ < text_.size() && (text_[pos_].isLetterOrNumber() || text_[pos_] == u'_'))
                ++pos_;
            current_.Type = Token::Kind::Identifier;
            current_.Text = QStringView(text_).mid(start, pos_ - start);
        } else if (c.isDigit()) {
            const qsizetype start = pos_;
            // Growth stops once the value passes 2^32, so it cannot overflow: for 99999999999 it
            // stays at 9999999999, which readValue still refuses. The remaining digits are
            // consumed all the same, and the error message shows the number as written.
            qint64 value = 0;
            while (pos_ < text_.size() && text_[pos_].isDigit()) {
                // Past 2^32 the number is out of range whatever follows.
                if (value <= (qint64(1) << 32))
                    value = value * 10 + text_[pos_].digitValue();
                ++pos_;
            }
            current_.Type = Token::Kind::Integer;
            current_.Integer = value;
            current_.Text = QStringView(text_).mid(start, pos_ - start);
        } else if (c == u'\'') {
            current_.Type = Token::Kind::String;
            ++pos_;
            for (;;) {
                const qsizetype start = pos_;
                while (pos_ < text_.size() && text_[pos_] != u'\'' && text_[pos_] != u'\n')
                    ++pos_;
                // Contents are gathered in pieces between quotes: 'it''s' adds it, then one quote,
                // then s.
                current_.String += QStringView(text_).mid(start, pos_ - start);
                // A string may not run over a line end, so a forgotten quote is reported on its
                // own line instead of swallowing the text after it.
                if (pos_ >= text_.size() || text_[pos_] == u'\n')
                    fail(QStringLiteral("unterminated string"));
                // A doubled quote stands for one; a single one ends the string.
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == u'\'') {
                    current_.String += u'\'';
                    // Steps over both quotes; the next round goes on behind them.
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                break;
            }
        } else if (QStringLiteral(":=()<>+-").contains(c)) {
            current_.Type = Token::Kind::Symbol;
            current_.Text = QStringView(text_).mid(pos_, 1);
            ++pos_;
        } else {
            // A character beyond U+FFFF is a surrogate pair: name all of it.
            fail(QStringLiteral("unexpected character \"%1\"").arg(text_.mid(pos_, c.isHighSurrogate() ? 2 : 1)));
        }
    }

    // The one place where lines are counted. That is enough because no token contains a newline.
    void skipBlanks()
    {
        while (pos_ < text_.size()) {
            const QChar c = text_[pos_];
            if (c == u'\n')
                ++line_;
            else if (!c.isSpace())
                break;
            ++pos_;
        }
    }

    // Held by reference, and tokens view into it, so the text must stay alive and unchanged while
    // the reader is in use.
    const QString &text_;
    const QString &resource_;
    qsizetype pos_ = 0;
    int line_ = 1;
    Token current_;
    // The name of the object being read, for error messages.
    QString item_;
};

} // namespace

LayoutObject ReadLayout(const QByteArray &Text, const QString &Resource)
{
    // Checked on the raw bytes, before memory is spent on decoding.
    if (Text.size() > MaxLayoutSize)
        throw ELayoutError(Resource, 1, QStringLiteral("layout"),
                           QStringLiteral("larger than %1 bytes").arg(MaxLayoutSize));
    QStringDecoder decoder(QStringDecoder::Utf8);
    // decode() does its work when the result is turned into a QString, so hasError() means
    // something only after this line.
    const QString text = decoder.decode(Text);
    if (decoder.hasError())
        throw ELayoutError(Resource, 1, QStringLiteral("layout"), QStringLiteral("not valid UTF-8 text"));
    Reader reader(text, Resource);
    // The tree holds its own copies of names and strings, so it stays valid after the local text
    // is gone.
    return reader.ReadRoot();
}
