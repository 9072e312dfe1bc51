// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "hints.h"
#include "mainwindow.h"

#include <QAccessible>
#include <QLabel>
#include <QWindow>

namespace {

// A hint timer that only runs when the test says so.
class ManualTimer : public THintTimer
{
public:
    // Only records the request. No time passes, so the tests can check the interval without
    // waiting for it.
    void Start(int Milliseconds) override
    {
        Interval = Milliseconds;
        Active = true;
        ++Starts;
    }
    void Stop() override { Active = false; }
    // Active is cleared before the callback, as with a single-shot timer that has run out.
    // Clearing it afterwards would wipe out a restart made inside OnTimer.
    void Fire()
    {
        Active = false;
        OnTimer();
    }

    // Stays at -1 until the first Start.
    int Interval = -1;
    // Tells a restarted wait from one left running, which Active alone cannot show.
    int Starts = 0;
    bool Active = false;
};

} // namespace

// Checks the two halves of a hint: the long text in status panel 0, which appears as soon as the
// pointer enters a control, and the short text in a tooltip, which waits for a timer. Both timers
// are replaced by manual ones, so a test moves the pointer, looks at what was started and then
// fires the timer itself. The hint controller belongs to the application and outlives each window,
// so init and cleanup have to reset it around every test.
class tst_Hints : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShownMainWindow> window;
    TForm1 *form = nullptr;
    // Both timers belong to the hint controller after SetTimers; these pointers only observe them,
    // until the next init installs new ones.
    ManualTimer *showTimer = nullptr;
    ManualTimer *hideTimer = nullptr;

    THintController &hints() { return Application->Hints(); }

    // Sends the move to the native window, so that Qt works out which control is entered or left.
    // The geometry is relative to the control's parent, which makes it right only for direct
    // children of the form.
    void moveTo(QWidget *Control, QPoint Offset = {})
    {
        QTest::mouseMove(form->windowHandle(), Control->geometry().center() + Offset);
    }

    QString panel0() const { return form->StatusBar1->Panels[0]->Text(); }

private slots:
    void init()
    {
        window = std::make_unique<ShownMainWindow>();
        form = window->Form.get();
        auto show = std::make_unique<ManualTimer>();
        auto hide = std::make_unique<ManualTimer>();
        // The plain pointers have to be taken before ownership moves to the controller.
        showTimer = show.get();
        hideTimer = hide.get();
        hints().SetTimers(std::move(show), std::move(hide));
        // Parks the pointer over an empty part of the form, so that the first move to a control
        // really enters it.
        QTest::mouseMove(form->windowHandle(), QPoint(500, 100));
    }

    void cleanup()
    {
        // Comes first, while the control that a shown or pending hint refers to still exists.
        hints().CancelHint();
        window.reset();
    }

    // Only the first bar separates, and blanks around it stay in the texts. Without a bar both
    // halves are the whole hint, whereas a bar at either end leaves that half empty.
    void splitAtTheFirstBar_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("shortHint");
        QTest::addColumn<QString>("longHint");
        QTest::newRow("blanks kept") << "crtanje elipsi | crta se" << "crtanje elipsi " << " crta se";
        QTest::newRow("no bar") << "pomeraj" << "pomeraj" << "pomeraj";
        QTest::newRow("second bar stays") << "a|b|c" << "a" << "b|c";
        QTest::newRow("bar first") << "|long" << "" << "long";
        QTest::newRow("bar last") << "short|" << "short" << "";
        QTest::newRow("empty") << "" << "" << "";
    }

    void splitAtTheFirstBar()
    {
        QFETCH(QString, hint);
        QFETCH(QString, shortHint);
        QFETCH(QString, longHint);
        QCOMPARE(GetShortHint(hint), shortHint);
        QCOMPARE(GetLongHint(hint), longHint);
    }

    void hintDisplayFollowsTheLayout()
    {
        QVERIFY(form->Button1->HintDisplayOn());
        QVERIFY(form->ListBox1->HintDisplayOn());
        QVERIFY(!form->TrackBar1->HintDisplayOn()); // takes the window's, which is off
        QVERIFY(!form->Edit1->HintDisplayOn());
        QVERIFY(!form->HintDisplayOn());
        QCOMPARE(form->TrackBar1->Hint(), QStringLiteral("pomeraj | vrednost trackBara odredjuje broj elipsi"));
        // The slider follows the window's setting, so switching the window on switches the slider
        // on too.
        form->SetShowHint(true);
        QVERIFY(form->TrackBar1->HintDisplayOn());
        form->SetShowHint(false);
    }

    // The tooltip stays for 2500 ms plus 200 ms for each character of the short hint, trailing
    // blank included: "crtanje elipsi " has 15, giving 5500 ms, and "prepisi " has 8, giving 4100
    // ms.
    void hoveringShowsBothHints_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("longHint");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<int>("shownFor");
        QTest::newRow("button") << "Button1" << " crta se onoliko elipsi kolika je vrednost trackBara"
                                << "crtanje elipsi " << 2500 + 15 * 200;
        QTest::newRow("list") << "ListBox1" << " klikom na listu se prepisuje tekst u edit" << "prepisi "
                              << 2500 + 8 * 200;
    }

    // Follows one hint through its life: long text at once, tooltip after the wait, tooltip gone
    // when its time is up. The steps build on each other, so their order matters.
    void hoveringShowsBothHints()
    {
        QFETCH(QString, control);
        QFETCH(QString, longHint);
        QFETCH(QString, tooltip);
        QFETCH(int, shownFor);
        QWidget *target = form->FindComponent(control);
        QCOMPARE(panel0(), QString());

        moveTo(target);
        QCOMPARE(panel0(), longHint);
        QVERIFY(showTimer->Active);
        QCOMPARE(showTimer->Interval, 500);
        QVERIFY(!hints().HintShowing());

        // Each move restarts the wait.
        const int starts = showTimer->Starts;
        // This offset is also where the pointer rests when the tooltip appears, and the position
        // check below uses it again.
        moveTo(target, QPoint(2, 1));
        QCOMPARE(showTimer->Starts, starts + 1);
        QVERIFY(showTimer->Active);

        showTimer->Fire();
        QVERIFY(hints().HintShowing());
        QCOMPARE(hints().HintWindow()->text(), tooltip);
        QVERIFY(hideTimer->Active);
        QCOMPARE(hideTimer->Interval, shownFor);
        // Near the pointer, below it.
        const QPoint pointer = form->mapToGlobal(target->geometry().center() + QPoint(2, 1));
        const QRect tip = hints().HintWindow()->geometry();
        QVERIFY2(tip.top() > pointer.y() && tip.top() - pointer.y() < 40 && qAbs(tip.left() - pointer.x()) < 40,
                 qPrintable(QStringLiteral("tip at %1,%2").arg(tip.left()).arg(tip.top())));

        // Moving within the control keeps it up; its time runs out.
        moveTo(target, QPoint(-2, 0));
        QVERIFY(hints().HintShowing());
        hideTimer->Fire();
        QVERIFY(!hints().HintShowing());
        // The tooltip running out does not touch the long text, which stays as long as the pointer
        // is over the control.
        QCOMPARE(panel0(), longHint);
        QCOMPARE(window->PanelTexts().mid(1), QStringList({"", ""}));
    }

    // The slider has a hint text, but its display is off. Entering it therefore has to clear what
    // the button left behind, and moving about on it must not start a wait.
    void theSliderClearsTheHintAndShowsNoTooltip()
    {
        moveTo(form->Button1);
        showTimer->Fire();
        QVERIFY(hints().HintShowing());
        moveTo(form->TrackBar1);
        QCOMPARE(panel0(), QString());
        QVERIFY(!hints().HintShowing());
        QVERIFY(!showTimer->Active);
        moveTo(form->TrackBar1, QPoint(3, 0));
        QVERIFY(!showTimer->Active);
    }

    void anythingElseClearsIt_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("edit") << "Edit1";
        QTest::newRow("status bar") << "StatusBar1";
        QTest::newRow("window") << "";
    }

    void anythingElseClearsIt()
    {
        QFETCH(QString, control);
        moveTo(form->ListBox1);
        // Makes sure there is a text to clear; otherwise the check at the end would pass without
        // proving anything.
        QVERIFY(!panel0().isEmpty());
        // The "window" row has no control to look up and uses a bare spot on the form instead.
        if (control.isEmpty())
            QTest::mouseMove(form->windowHandle(), QPoint(600, 150));
        else
            moveTo(form->FindComponent(control));
        QCOMPARE(panel0(), QString());
        QVERIFY(!showTimer->Active);
    }

    void aPressOrAKeyHidesTheTooltip()
    {
        moveTo(form->Button1);
        showTimer->Fire();
        QVERIFY(hints().HintShowing());
        // Through the window, as the system delivers them.
        const QPoint button = form->Button1->geometry().center();
        QTest::mousePress(form->windowHandle(), Qt::LeftButton, {}, button);
        QVERIFY(!hints().HintShowing());
        QVERIFY(!hideTimer->Active);
        // The button has to be up again before the next hover, since no wait starts while one is
        // held.
        QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, {}, button);

        moveTo(form->ListBox1);
        showTimer->Fire();
        QVERIFY(hints().HintShowing());
        // A modifier on its own is enough to hide the tooltip, and it leaves the list's selection
        // alone.
        QTest::keyClick(form->windowHandle(), Qt::Key_Shift);
        QVERIFY(!hints().HintShowing());

        // A pending one is dropped by a press as well.
        moveTo(form->ListBox1, QPoint(1, 1));
        QVERIFY(showTimer->Active);
        const QPoint list = form->ListBox1->geometry().center();
        QTest::mousePress(form->windowHandle(), Qt::LeftButton, {}, list);
        QVERIFY(!showTimer->Active);
        QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, {}, list);
    }

    // The press lands on the bare form and the button stays down during the move, so entering the
    // button counts as a drag and starts no wait.
    void noTooltipWhileAButtonIsHeld()
    {
        QTest::mousePress(form->windowHandle(), Qt::LeftButton, {}, QPoint(500, 100));
        moveTo(form->Button1);
        QVERIFY(!showTimer->Active);
        // Leaves no button down for the tests that follow.
        QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, {}, form->Button1->geometry().center());
    }

    // The pointer leaving the window is not the same as entering something without a hint: the
    // long text stays in the panel.
    void leavingTheWindowKeepsTheStatusText()
    {
        moveTo(form->Button1);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(form->windowHandle(), &leave);
        QCOMPARE(panel0(), QStringLiteral(" crta se onoliko elipsi kolika je vrednost trackBara"));
    }

    // The button is named by its caption, while the list and the slider, which have none, take
    // their short hint, blank included. The long hint serves as description, even for the slider,
    // whose tooltip is off.
    void assistiveTechnologySeesHintsAndPanels()
    {
        auto text = [](QWidget *W, QAccessible::Text T) { return QAccessible::queryAccessibleInterface(W)->text(T); };
        QCOMPARE(text(form->Button1, QAccessible::Name), QStringLiteral("crtaj"));
        QCOMPARE(text(form->Button1, QAccessible::Description),
                 QStringLiteral(" crta se onoliko elipsi kolika je vrednost trackBara"));
        QCOMPARE(text(form->ListBox1, QAccessible::Name), QStringLiteral("prepisi "));
        QCOMPARE(text(form->TrackBar1, QAccessible::Name), QStringLiteral("pomeraj "));
        QCOMPARE(text(form->TrackBar1, QAccessible::Description),
                 QStringLiteral(" vrednost trackBara odredjuje broj elipsi"));

        form->StatusBar1->Panels[1]->SetText("432, 186");
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(form->StatusBar1);
        QStringList names;
        // Searches all children of the status bar, so the test does not depend on the order in
        // which the panels are exposed.
        for (int i = 0; i < bar->childCount(); ++i)
            names << bar->child(i)->text(QAccessible::Name);
        QVERIFY2(names.contains("432, 186"), qPrintable(names.join('|')));
    }
};

ELIPSE_TEST_MAIN(tst_Hints)
#include "tst_hints.moc"
