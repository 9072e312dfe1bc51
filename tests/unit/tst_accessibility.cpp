// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "circles.h"
#include "mainwindow.h"

#include <QAccessible>

// What a screen reader sees of the main window, through Qt's accessibility
// interfaces.
class tst_Accessibility : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShownMainWindow> window;
    // Borrowed from window, so valid from init() to cleanup() only.
    TForm1 *form = nullptr;

    static QAccessibleInterface *of(QObject *Object) { return QAccessible::queryAccessibleInterface(Object); }

private slots:
    // Runs before each test function and each data row, so every check starts from a newly built
    // window with its paint count at zero and the generator at seed 0.
    void init()
    {
        window = std::make_unique<ShownMainWindow>();
        form = window->Form.get();
    }

    // Runs even when the test failed. Without it, init() would build the next window while the old
    // one still exists.
    void cleanup() { window.reset(); }

    void everyControlHasARoleANameAndItsHint_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("button") << "Button1" << int(QAccessible::Button) << "crtaj"
                                << " crta se onoliko elipsi kolika je vrednost trackBara";
        QTest::newRow("slider") << "TrackBar1" << int(QAccessible::Slider) << "pomeraj "
                                << " vrednost trackBara odredjuje broj elipsi";
        QTest::newRow("edit") << "Edit1" << int(QAccessible::EditableText) << "" << "";
        QTest::newRow("list") << "ListBox1" << int(QAccessible::List) << "prepisi "
                              << " klikom na listu se prepisuje tekst u edit";
        // An empty control name stands for the form itself.
        QTest::newRow("window") << "" << int(QAccessible::Window) << "Form1" << "";
        QTest::newRow("status bar") << "StatusBar1" << int(QAccessible::StatusBar) << "status bar" << "";
    }

    void everyControlHasARoleANameAndItsHint()
    {
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QAccessibleInterface *a = of(control.isEmpty() ? form : form->FindComponent(control));
        QVERIFY(a);
        QCOMPARE(int(a->role()), role);
        QCOMPARE(a->text(QAccessible::Name), name);
        QCOMPARE(a->text(QAccessible::Description), description);
    }

    void valuesAreReadable()
    {
        QCOMPARE(of(form->Edit1)->text(QAccessible::Value), QStringLiteral("Edit1"));
        QCOMPARE(of(form->TrackBar1)->valueInterface()->currentValue().toInt(), 1);
        QAccessibleInterface *list = of(form->ListBox1);
        // Children count from 0, so child 3 is the last of the four items.
        QCOMPARE(list->childCount(), 4);
        QCOMPARE(list->child(3)->text(QAccessible::Name), QStringLiteral("opet neki item"));
    }

    void theStatusPanelsAreReadable()
    {
        // Panel 1 is not set, so its empty text must still appear between the other two, keeping
        // each panel's place.
        form->StatusBar1->Panels[0]->SetText(" hint");
        form->StatusBar1->Panels[2]->SetText("7");
        QAccessibleInterface *bar = of(form->StatusBar1);
        QStringList texts;
        for (int i = 0; i < bar->childCount(); ++i) {
            // Other children and hidden ones are passed over; just visible static text counts as a
            // panel.
            if (bar->child(i)->role() == QAccessible::StaticText && !bar->child(i)->state().invisible)
                texts << bar->child(i)->text(QAccessible::Name);
        }
        QCOMPARE(texts, QStringList({" hint", "", "7"}));
    }

    void theButtonPressesThroughItsAction()
    {
        QAccessibleActionInterface *actions = of(form->Button1)->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        // The repaint comes through the event loop, so the count is polled. Exactly one paint is
        // expected, and the panel text is read after it, because the position is shown once the
        // circle is drawn. It can be compared with FirstCircle as the generator was reset when the
        // window was set up.
        QTRY_COMPARE(window->Paints->count(), 1);
        QCOMPARE(form->StatusBar1->Panels[1]->Text(), FirstCircle::PanelText);
    }
};

ELIPSE_TEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
