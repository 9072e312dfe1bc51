// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "controls.h"
#include "formbuilder.h"
#include "statusbar.h"
#include "testapp.h"

// Builds small forms from layout text and checks what comes out. Most tests pass goodLayout, or a
// changed copy, through build(), which reads the text and applies it to a form, and then look at
// its components, properties, bound fields or the error. The form's handlers log to Calls, which
// shows which events fired. The tests of CreateForm take the layout from the form's own resource
// instead, and expect it to fail.
class TTestForm : public TForm
{
    Q_OBJECT
    Q_PROPERTY(TButton *Go MEMBER Go)
    Q_PROPERTY(TTrackBar *Amount MEMBER Amount)

public:
    // Null until a build binds them to the controls of the same name. A layout that lacks one of
    // them, or gives it another class, is rejected.
    TButton *Go = nullptr;
    TTrackBar *Amount = nullptr;
    QStringList Calls;

public slots:
    void GoClick(QObject *Sender) { Calls << "GoClick " + Sender->objectName(); }
    // Reads the field, not the sender, so Amount must be bound before this event can fire.
    void AmountChange(QObject *) { Calls << "AmountChange " + QString::number(Amount->Position()); }
    // Takes no sender, unlike the handlers above; the "slot of the wrong shape" row needs it that
    // way.
    void NotAHandler() { }
};

// Its layout resource holds a value of the wrong type.
class TBrokenForm : public TTestForm
{
    Q_OBJECT
};

// Has no layout resource at all.
class TNoLayoutForm : public TForm
{
    Q_OBJECT
};

namespace {

const char *const goodLayout = R"(object Test: TTestForm
  Caption = 'test'
  Width = 300
  Height = 200
  object Go: TButton
    Left = 10
    Top = 20
    Width = 70
    Height = 25
    Caption = 'go'
    Hint = 'short | long'
    OnClick = GoClick
    TabOrder = 1
  end
  object Amount: TTrackBar
    Left = 100
    Min = 1
    OnChange = AmountChange
    Position = 5
    TabOrder = 0
  end
  object Bar: TStatusBar
    Height = 15
    Panels = <
      item
        Width = 120
      end
      item
        Width = 40
        Alignment = taCenter
      end>
    SimplePanel = False
  end
  object Text: TEdit
    TabOrder = 2
  end
end
)";

// metaObject() is virtual, so the name comes from the form's real class: a TTestForm gives the
// TTESTFORM that begins the expected messages.
void build(TForm &Form, const QByteArray &Text)
{
    const QString resource = TForm::ResourceName(*Form.metaObject());
    BuildForm(Form, ReadLayout(Text, resource), resource);
}

} // namespace

class tst_FormBuilder : public QObject
{
    Q_OBJECT

private slots:
    void buildsChildrenInStreamOrder()
    {
        TTestForm form;
        build(form, goodLayout);
        QStringList names;
        for (QWidget *c : form.Components())
            names << c->objectName();
        QCOMPARE(names, QStringList({"Go", "Amount", "Bar", "Text"}));
        QCOMPARE(form.objectName(), QStringLiteral("Test"));
        QCOMPARE(form.Caption(), QStringLiteral("test"));
        QCOMPARE(form.size(), QSize(300, 200));
        // Building must not show the form; that is left to the caller.
        QVERIFY(!form.isVisible());
    }

    void appliesPropertiesByName()
    {
        TTestForm form;
        build(form, goodLayout);
        QCOMPARE(form.Go->geometry(), QRect(10, 20, 70, 25));
        QCOMPARE(form.Go->Caption(), QStringLiteral("go"));
        QCOMPARE(form.Go->Hint(), QStringLiteral("short | long"));
        QCOMPARE(form.Amount->Min(), 1);
        QCOMPARE(form.Amount->Position(), 5);
        // Bar has no field in TTestForm, so it is looked up by name. The layout gives it just a
        // height of 15 in a form 300 x 200, hence the top at 200 - 15 = 185 and the width of 300
        // checked below.
        auto *bar = qobject_cast<TStatusBar *>(form.FindComponent("Bar"));
        QVERIFY(bar);
        QCOMPARE(bar->Panels.Count(), 2);
        QCOMPARE(bar->Panels[0]->Width(), 120);
        QCOMPARE(bar->Panels[1]->Alignment(), Controls::taCenter);
        // The first item has no Alignment line, so this is the default.
        QCOMPARE(bar->Panels[0]->Alignment(), Controls::taLeftJustify);
        QVERIFY(!bar->SimplePanel());
        // Bottom-aligned by default: it spans the form's bottom edge.
        QCOMPARE(bar->geometry(), QRect(0, 185, 300, 15));
    }

    void laterValuesWin()
    {
        TTestForm form;
        QByteArray text = goodLayout;
        // The newline in the pattern keeps Amount's "Left = 100" from matching. Go then sets Left
        // to 10 and straight after to 11.
        text.replace("    Left = 10\n", "    Left = 10\n    Left = 11\n");
        build(form, text);
        QCOMPARE(form.Go->Left(), 11);
    }

    void bindsEventsAndFields()
    {
        TTestForm form;
        build(form, goodLayout);
        QVERIFY(form.Go);
        QVERIFY(form.Amount);
        QCOMPARE(form.Go, form.FindComponent("Go"));
        form.Go->click();
        // One entry, so the click reached the handler once, with the button as its sender.
        QCOMPARE(form.Calls, QStringList({"GoClick Go"}));
    }

    void noChangeEventWhileLoading()
    {
        TTestForm form;
        build(form, goodLayout);
        // Setting Min and Position moved the slider twice while loading.
        QVERIFY(form.Calls.isEmpty());
        // 7 differs from the loaded 5, so this is a real change, and it proves that the handler
        // was connected all along.
        form.Amount->SetPosition(7);
        QCOMPARE(form.Calls, QStringList({"AmountChange 7"}));
    }

    void tabOrderFollowsTabOrder()
    {
        TTestForm form;
        build(form, goodLayout);
        form.show();
        // Amount has tab order 0, Go 1 and Text 2, so the third press wraps round to Amount. The
        // status bar is no stop.
        QCOMPARE(TabStops(form.Amount, 3), QStringList({"Amount", "Go", "Text", "Amount"}));
    }

    // Each row replaces one piece of goodLayout and gives the exact message expected. A
    // replacement that adds lines before the faulty one shifts the number in its message.
    void rejects_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown class") << QByteArray("object Go: TButton") << QByteArray("object Go: TButon")
                                       << "TTESTFORM line 5: Go: unknown class TButon";
        QTest::newRow("unknown property") << QByteArray("    Caption = 'go'") << QByteArray("    Captoin = 'go'")
                                          << "TTESTFORM line 10: Go: TButton has no property Captoin";
        // enabled is a property that Qt gives to widgets, yet a layout may not set it.
        QTest::newRow("Qt's own property") << QByteArray("    Caption = 'go'") << QByteArray("    enabled = False")
                                           << "TTESTFORM line 10: Go: TButton has no property enabled";
        QTest::newRow("property of another class") << QByteArray("    Caption = 'go'") << QByteArray("    Position = 3")
                                                   << "TTESTFORM line 10: Go: TButton has no property Position";
        QTest::newRow("unknown event") << QByteArray("    OnClick = GoClick") << QByteArray("    OnChange = GoClick")
                                       << "TTESTFORM line 12: Go: TButton has no property OnChange";
        QTest::newRow("unknown handler") << QByteArray("    OnClick = GoClick") << QByteArray("    OnClick = GoClik")
                                         << "TTESTFORM line 12: Go: TTestForm has no handler GoClik for OnClick";
        // deleteLater is a slot the form inherits from QObject; it must not be reachable from a
        // layout.
        QTest::newRow("inherited method") << QByteArray("    OnClick = GoClick") << QByteArray("    OnClick = deleteLater")
                                          << "TTESTFORM line 12: Go: TTestForm has no handler deleteLater for OnClick";
        QTest::newRow("slot of the wrong shape") << QByteArray("    OnClick = GoClick") << QByteArray("    OnClick = NotAHandler")
                                                 << "TTESTFORM line 12: Go: TTestForm has no handler NotAHandler for OnClick";
        QTest::newRow("handler as string") << QByteArray("    OnClick = GoClick") << QByteArray("    OnClick = 'GoClick'")
                                           << "TTESTFORM line 12: Go: OnClick needs a handler name, not a string";
        QTest::newRow("string for integer") << QByteArray("    Left = 10\n") << QByteArray("    Left = '10'\n")
                                            << "TTESTFORM line 6: Go: Left needs an integer, not a string";
        QTest::newRow("integer for string") << QByteArray("    Caption = 'go'") << QByteArray("    Caption = 5")
                                            << "TTESTFORM line 10: Go: Caption needs a string, not the integer 5";
        QTest::newRow("bad boolean") << QByteArray("  object Go: TButton") << QByteArray("  object Go: TButton\n    ShowHint = Yes")
                                     << "TTESTFORM line 6: Go: ShowHint needs True or False, not the identifier Yes";
        // Items of a collection are named by their index from 0: the second panel is Panels[1].
        QTest::newRow("bad enum") << QByteArray("Alignment = taCenter") << QByteArray("Alignment = taMiddle")
                                  << "TTESTFORM line 30: Bar.Panels[1]: Alignment needs one of taLeftJustify, "
                                     "taRightJustify, taCenter, not taMiddle";
        // "X = <" takes over the items that follow, so the text still parses and the error comes
        // from the type of Panels.
        QTest::newRow("list for collection") << QByteArray("    Panels = <") << QByteArray("    Panels = ()\n    X = <")
                                             << "TTESTFORM line 24: Bar: Panels needs a collection, not a string list";
        QTest::newRow("field as property") << QByteArray("  Caption = 'test'") << QByteArray("  Go = 1")
                                           << "TTESTFORM line 2: Test: TTestForm has no property Go";
        QTest::newRow("missing field control") << QByteArray("object Amount: TTrackBar") << QByteArray("object Amount2: TTrackBar")
                                               << "TTESTFORM line 1: Test: field Amount has no matching control";
        // The track bar's lines up to Position go as well, so that the field's type is what fails
        // and not one of those properties.
        QTest::newRow("field of another class") << QByteArray("object Amount: TTrackBar\n    Left = 100\n    Min = 1\n    OnChange = AmountChange\n    Position = 5")
                                                << QByteArray("object Amount: TEdit")
                                                << "TTESTFORM line 1: Test: field Amount is a TTrackBar, but the control is a TEdit";
        QTest::newRow("duplicate name") << QByteArray("object Text: TEdit") << QByteArray("object Go: TEdit")
                                        << "TTESTFORM line 34: Go: a component named Go already exists";
        QTest::newRow("layout of another form") << QByteArray("object Test: TTestForm") << QByteArray("object Test: TOtherForm")
                                                << "TTESTFORM line 1: Test: the layout is for class TOtherForm, not TTestForm";
        // The list has no items, so index 3 is refused by the setter. Its own text, "List index
        // (3) out of bounds", must arrive inside a layout error that adds the line, the component
        // and the property.
        QTest::newRow("setter refuses") << QByteArray("object Text: TEdit") << QByteArray("object List: TListBox\n    ItemIndex = 3")
                                        << "TTESTFORM line 35: List: ItemIndex: List index (3) out of bounds";
    }

    void rejects()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, message);
        QByteArray text = goodLayout;
        // If goodLayout no longer holds the text to replace, the row fails here and names it,
        // rather than building an unchanged layout.
        QVERIFY2(text.contains(from), from.constData());
        text.replace(from, to);
        TTestForm form;
        try {
            build(form, text);
            QFAIL("the layout was accepted");
        } catch (const ELayoutError &error) {
            QCOMPARE(error.Message(), message);
        }
    }

    void missingResource()
    {
        const bool saved = RequireDerivedFormResource;
        RequireDerivedFormResource = true;
        TNoLayoutForm placeholder;
        // Starts out non-null, so that the null check below shows that CreateForm cleared the
        // pointer.
        TNoLayoutForm *form = &placeholder;
        try {
            Application->CreateForm(form);
            QFAIL("the form was created");
        } catch (const EResNotFound &error) {
            QCOMPARE(error.Message(), QStringLiteral("Form resource TNoLayoutForm not found. For resourceless forms "
                                                     "CreateNew constructor must be used. See the global variable "
                                                     "RequireDerivedFormResource."));
        }
        QCOMPARE(form, nullptr);

        // Without the requirement such a form is simply empty.
        RequireDerivedFormResource = false;
        // Loading is a separate step after construction, so it is called by hand here; it must
        // return without throwing and add no components.
        TNoLayoutForm bare;
        bare.InitInheritedComponent();
        QVERIFY(bare.Components().empty());
        RequireDerivedFormResource = saved;
    }

    void failedFormLeavesNothingBehind()
    {
        // Compared with the count after the failure, so windows that exist already do not matter.
        const qsizetype windowsBefore = QApplication::topLevelWidgets().size();
        TBrokenForm *form = nullptr;
        try {
            Application->CreateForm(form);
            QFAIL("the form was created");
        } catch (const ELayoutError &error) {
            QCOMPARE(error.Message(), QStringLiteral("TBROKENFORM line 7: Amount: Position needs an integer, not a string"));
        }
        QCOMPARE(form, nullptr);
        // The failed form must not stay registered as the main form. No earlier test leaves one,
        // as both CreateForm calls in this class are meant to fail.
        QCOMPARE(Application->MainForm(), nullptr);
        QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore);
    }

    void freesLastCreatedFirst()
    {
        auto *form = new TTestForm;
        build(*form, goodLayout);
        QStringList order;
        // The name is copied now, because destroyed is emitted late in the destructor, when the
        // control is no longer a whole widget.
        for (QWidget *c : form->Components())
            connect(c, &QObject::destroyed, this, [&order, name = c->objectName()] { order << name; });
        delete form;
        // The reverse of the stream order Go, Amount, Bar, Text.
        QCOMPARE(order, QStringList({"Text", "Bar", "Amount", "Go"}));
    }
};

// The tests use the global Application, so they run under TApplication and not under a plain
// QApplication.
ELIPSE_TEST_MAIN(tst_FormBuilder)
#include "tst_formbuilder.moc"
