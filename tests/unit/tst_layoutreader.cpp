// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "layoutreader.h"
#include "testapp.h"

namespace {

// Feeds short layout texts to ReadLayout and checks either the tree of objects, properties, values
// and items it returns or the exact message of the ELayoutError it throws. The table-driven tests
// take their rows from the slot of the same name ending in _data, which Qt Test runs first. The
// name given here comes back at the head of the expected messages, so they start with "TEST line".
// The tests share no other state.
const QString resource = QStringLiteral("TEST");

// The conversion from a plain C string stops at the first zero byte, so a text with one inside
// cannot be passed this way.
LayoutObject read(const char *Text)
{
    return ReadLayout(QByteArray(Text), resource);
}

} // namespace

class tst_LayoutReader : public QObject
{
    Q_OBJECT

private slots:
    // Properties and child objects stand mixed in the text but end up in two lists, and each list
    // must keep the order of the text.
    void objectsAndPropertiesKeepTheirOrder()
    {
        const LayoutObject root = read("object Form1: TForm1\n"
                                       "  Width = 793\n"
                                       "  Caption = 'Form1'\n"
                                       "  object B: TButton\n"
                                       "    Top = 8\n"
                                       "    Left = 24\n"
                                       "  end\n"
                                       "  Left = 240\n"
                                       "  object A: TEdit\n"
                                       "  end\n"
                                       "end\n");
        QCOMPARE(root.Name, QStringLiteral("Form1"));
        QCOMPARE(root.ClassName, QStringLiteral("TForm1"));
        QCOMPARE(root.Line, 1);
        QStringList names;
        // Joining name and line lets one comparison check order and line numbers together.
        for (const LayoutProperty &p : root.Properties)
            names << p.Name + "@" + QString::number(p.Line);
        QCOMPARE(names, QStringList({"Width@2", "Caption@3", "Left@8"}));
        // QCOMPARE leaves the test when it fails, so checking the size first keeps the indexing
        // below in range.
        QCOMPARE(root.Children.size(), size_t(2));
        QCOMPARE(root.Children[0].Name, QStringLiteral("B"));
        QCOMPARE(root.Children[0].Line, 4);
        // Top before Left, like B before A, would fail if the reader sorted by name.
        QCOMPARE(root.Children[0].Properties[0].Name, QStringLiteral("Top"));
        QCOMPARE(root.Children[0].Properties[1].Name, QStringLiteral("Left"));
        QCOMPARE(root.Children[1].ClassName, QStringLiteral("TEdit"));
    }

    // The expected value is a QVariant because its type changes with the kind: a number, a text or
    // a list of strings.
    void values_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("expected");
        using K = LayoutValue::Kind;
        QTest::newRow("integer") << QByteArray("42") << int(K::Integer) << QVariant(42);
        QTest::newRow("negative") << QByteArray("-7") << int(K::Integer) << QVariant(-7);
        // 2147483648 without its sign does not fit an int, so converting the digits before
        // applying the minus would fail here.
        QTest::newRow("lowest int") << QByteArray("-2147483648") << int(K::Integer) << QVariant(INT_MIN);
        QTest::newRow("string keeps blanks") << QByteArray("'crtanje elipsi | crta se'") << int(K::String)
                                             << QVariant("crtanje elipsi | crta se");
        QTest::newRow("quote in string") << QByteArray("'it''s'") << int(K::String) << QVariant("it's");
        // The plus joins two strings into one value, even across a line break.
        QTest::newRow("joined string") << QByteArray("'ab' +\n 'cd'") << int(K::String) << QVariant("abcd");
        QTest::newRow("empty string") << QByteArray("''") << int(K::String) << QVariant("");
        QTest::newRow("utf-8 string") << QByteArray("'\xc5\xa1ta'") << int(K::String) << QVariant(QStringLiteral("\u0161ta"));
        QTest::newRow("identifier") << QByteArray("True") << int(K::Identifier) << QVariant("True");
        // Blanks or line breaks alone separate the strings of a list; there are no commas.
        QTest::newRow("string list") << QByteArray("(\n 'bla'\n 'opet neki item'\n)") << int(K::StringList)
                                     << QVariant(QStringList({"bla", "opet neki item"}));
        QTest::newRow("empty list") << QByteArray("()") << int(K::StringList) << QVariant(QStringList());
    }

    void values()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, kind);
        QFETCH(QVariant, expected);
        const LayoutObject root = ReadLayout("object F: TF\n  P = " + value + "\nend\n", resource);
        QCOMPARE(root.Properties.size(), size_t(1));
        const LayoutValue &v = root.Properties[0].Value;
        // Checked before the switch, so that the switch looks at the member that belongs to the
        // expected kind.
        QCOMPARE(int(v.Type), kind);
        switch (v.Type) {
        case LayoutValue::Kind::Integer: QCOMPARE(v.Integer, expected.toInt()); break;
        case LayoutValue::Kind::StringList: QCOMPARE(v.Strings, expected.toStringList()); break;
        // Strings and identifiers both keep their characters in Text; only the kind tells 'True'
        // from True.
        default: QCOMPARE(v.Text, expected.toString()); break;
        }
    }

    void collections()
    {
        // The last item closes with "end>" without a blank, and the text stops without a line
        // break after "end"; both must be accepted.
        const LayoutObject root = read("object S: TStatusBar\n"
                                       "  Panels = <\n"
                                       "    item\n"
                                       "      Width = 350\n"
                                       "    end\n"
                                       "    item\n"
                                       "      Width = 50\n"
                                       "      Text = 'x'\n"
                                       "    end>\n"
                                       "  Empty = <>\n"
                                       "end");
        const LayoutValue &panels = root.Properties[0].Value;
        QCOMPARE(int(panels.Type), int(LayoutValue::Kind::Collection));
        QCOMPARE(panels.Items.size(), size_t(2));
        QCOMPARE(panels.Items[0].Line, 3);
        QCOMPARE(panels.Items[0].Properties[0].Value.Integer, 350);
        QCOMPARE(panels.Items[1].Properties[1].Name, QStringLiteral("Text"));
        QCOMPARE(panels.Items[1].Properties[1].Line, 8);
        // "<>" still makes a property, at index 1, whose collection has no items.
        QVERIFY(root.Properties[1].Value.Items.empty());
    }

    void keywordsIgnoreCase()
    {
        // The inner "Object" matters too: taken for a property name, it would fail for want of a
        // "=".
        const LayoutObject root = read("OBJECT F: TF\n  Object G: TG\n  END\nEnd");
        QCOMPARE(root.Children.size(), size_t(1));
    }

    // A message holds the resource, the line, the innermost open object (or "layout" while none
    // has been named) and the reason. The line is that of the token the reader stumbled on, which
    // can be later than the statement it belongs to.
    void rejects_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QByteArray("")
                               << "TEST line 1: layout: expected \"object\", found the end of the text";
        QTest::newRow("no class") << QByteArray("object Form1\n  Left = 1\nend")
                                  << "TEST line 2: Form1: expected \":\" after the object name, found \"Left\"";
        QTest::newRow("missing end") << QByteArray("object F: TF\n  Left = 1\n")
                                     << "TEST line 3: F: expected a property, \"object\" or \"end\", found the end of the text";
        QTest::newRow("missing equals") << QByteArray("object F: TF\n  Left 1\nend")
                                        << "TEST line 2: F: expected \"=\" after \"Left\", found the integer 1";
        QTest::newRow("missing value") << QByteArray("object F: TF\n  Left =\nend")
                                       << "TEST line 3: F: expected a value for Left, found \"end\"";
        // A string may not run over a line break; the error names the line it began on.
        QTest::newRow("unterminated string") << QByteArray("object F: TF\n  Caption = 'abc\nend")
                                             << "TEST line 2: F: unterminated string";
        QTest::newRow("bad character") << QByteArray("object F: TF\n  Left = 1;\nend")
                                       << "TEST line 2: F: unexpected character \";\"";
        QTest::newRow("too large") << QByteArray("object F: TF\n  Left = 2147483648\nend")
                                   << "TEST line 2: F: 2147483648 is out of range for Left";
        QTest::newRow("too small") << QByteArray("object F: TF\n  Left = -2147483649\nend")
                                   << "TEST line 2: F: -2147483649 is out of range for Left";
        // These digits overflow 64 bits as well, so a wider integer type alone would not catch
        // them. The message repeats them as written.
        QTest::newRow("huge digits") << QByteArray("object F: TF\n  Left = 99999999999999999999999999\nend")
                                     << "TEST line 2: F: 99999999999999999999999999 is out of range for Left";
        QTest::newRow("minus alone") << QByteArray("object F: TF\n  Left = -x\nend")
                                     << "TEST line 2: F: expected digits after \"-\" in Left";
        QTest::newRow("list of non-strings") << QByteArray("object F: TF\n  Items = ('a' 1)\nend")
                                             << "TEST line 2: F: expected \")\" to close the list of Items, found the integer 1";
        QTest::newRow("unclosed collection") << QByteArray("object F: TF\n  Panels = <\n    item\n    end\nend")
                                             << "TEST line 5: F: expected \">\" to close the items of Panels, found \"end\"";
        // Items hold properties only, so "object" is read as a property name. The message names F,
        // the object around the item.
        QTest::newRow("object inside item") << QByteArray("object F: TF\n  Panels = <\n    item\n      object G: TG\n")
                                            << "TEST line 4: F: expected \"=\" after \"object\", found \"G\"";
        QTest::newRow("dangling plus") << QByteArray("object F: TF\n  Caption = 'a' +\nend")
                                       << "TEST line 3: F: expected a string after \"+\", found \"end\"";
        QTest::newRow("text after end") << QByteArray("object F: TF\nend\nobject G: TG\nend")
                                        << "TEST line 3: F: text after the last \"end\": \"object\"";
        QTest::newRow("error in child names child") << QByteArray("object F: TF\n  object Button1: TButton\n    Left = = 1\n  end\nend")
                                                    << "TEST line 3: Button1: expected a value for Left, found \"=\"";
        QTest::newRow("invalid utf-8") << QByteArray("object F: TF\n  Caption = '\xff'\nend")
                                       << "TEST line 1: layout: not valid UTF-8 text";
    }

    void rejects()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        try {
            ReadLayout(text, resource);
            // Reached only if ReadLayout did not throw.
            QFAIL("the layout was accepted");
        } catch (const ELayoutError &error) {
            QCOMPARE(error.Message(), message);
        }
    }

    void limits()
    {
        QByteArray deep;
        for (int i = 0; i < MaxLayoutDepth + 1; ++i)
            deep += "object O" + QByteArray::number(i) + ": TF\n";
        try {
            ReadLayout(deep, resource);
            QFAIL("the layout was accepted");
        } catch (const ELayoutError &error) {
            QCOMPARE(error.Message(), QStringLiteral("TEST line 33: O31: objects nested more than 32 deep"));
        }
        // Exactly the permitted depth, with an "end" for each object, must still be read; together
        // with the case above this pins the limit from both sides.
        QByteArray nestedAtLimit;
        for (int i = 0; i < MaxLayoutDepth; ++i)
            nestedAtLimit += "object O" + QByteArray::number(i) + ": TF\n";
        for (int i = 0; i < MaxLayoutDepth; ++i)
            nestedAtLimit += "end\n";
        QCOMPARE(ReadLayout(nestedAtLimit, resource).Children.size(), size_t(1));

        // The caption alone has MaxLayoutSize characters, so the text around it takes the whole
        // over the limit. The expected messages spell out 32, 33 and 1048576 and must change along
        // with the constants.
        const QByteArray big = "object F: TF\n  Caption = '" + QByteArray(MaxLayoutSize, 'x') + "'\nend\n";
        try {
            ReadLayout(big, resource);
            QFAIL("the layout was accepted");
        } catch (const ELayoutError &error) {
            QCOMPARE(error.Message(), QStringLiteral("TEST line 1: layout: larger than 1048576 bytes"));
        }
    }
};

// The class uses Q_OBJECT in a .cpp file, so its moc output has to be included below, after the
// class definition.
ELIPSE_TEST_MAIN(tst_LayoutReader)
#include "tst_layoutreader.moc"
