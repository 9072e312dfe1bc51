// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "circles.h"
#include "mainwindow.h"

#include <QStyleOptionSlider>
#include <QWheelEvent>

// Drives the main window with synthetic mouse, key and wheel input, then checks what the edit, the
// list, the status panels and the paint counter hold. Every test function and every data row gets
// a window of its own from init, so text, selection and slider position start afresh each time.
// Input and the handlers it triggers run at once and can be compared directly, while painting
// comes later through the event loop and has to be waited for.
class tst_Handlers : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShownMainWindow> window;
    // Borrowed from window, which owns the form; usable only between init and cleanup.
    TForm1 *form = nullptr;

    // The result is in viewport coordinates, so clicks at this point have to go to the list's
    // viewport and not to the list itself.
    QPoint itemCentre(int Row) const
    {
        return form->ListBox1->visualItemRect(form->ListBox1->item(Row)).center();
    }

    void clickItem(int Row)
    {
        QTest::mouseClick(form->ListBox1->viewport(), Qt::LeftButton, {}, itemCentre(Row));
    }

    // Asks the style where it draws the thumb, so a drag can start on it whatever the style or
    // position. The option is filled by hand because QSlider's own initStyleOption is protected.
    QPoint handleCentre() const
    {
        TTrackBar *slider = form->TrackBar1;
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        option.tickPosition = slider->tickPosition();
        option.tickInterval = slider->tickInterval();
        option.pageStep = slider->pageStep();
        option.singleStep = slider->singleStep();
        option.subControls = QStyle::SC_SliderHandle | QStyle::SC_SliderGroove;
        return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
    }

private slots:
    void init()
    {
        window = std::make_unique<ShownMainWindow>();
        form = window->Form.get();
    }

    // Destroys the old window before the next init builds another; the assignment there would
    // otherwise have both alive for a moment.
    void cleanup() { window.reset(); }

    void clickingAnItemCopiesItsText_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::newRow("bla") << 0 << "bla";
        QTest::newRow("truc") << 1 << "truc";
        QTest::newRow("nesto") << 2 << "nesto";
        QTest::newRow("opet neki item") << 3 << "opet neki item";
    }

    void clickingAnItemCopiesItsText()
    {
        QFETCH(int, row);
        QFETCH(QString, text);
        clickItem(row);
        QCOMPARE(form->Edit1->Text(), text);
        QCOMPARE(form->ListBox1->ItemIndex(), row);
    }

    // A click on the row that is already current changes no selection, so the copy has to follow
    // from the click itself.
    void clickingTheSelectedItemCopiesAgain()
    {
        clickItem(1);
        form->Edit1->setFocus();
        // Selects the copied "truc" so that typing replaces it instead of adding to it.
        QTest::keyClick(form->Edit1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(form->Edit1, "typed");
        QCOMPARE(form->Edit1->Text(), QStringLiteral("typed"));
        // Created after the first click, so it counts the second one alone.
        QSignalSpy clicks(form->ListBox1, &TListBox::OnClick);
        clickItem(1);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(form->Edit1->Text(), QStringLiteral("truc"));
    }

    void movingTheSelectionEndsWithTheNewItem()
    {
        clickItem(0);
        clickItem(3);
        QCOMPARE(form->Edit1->Text(), QStringLiteral("opet neki item"));
        // The keyboard changes the selection too.
        form->ListBox1->setFocus();
        // Up goes from row 3 to row 2, and Home then goes to row 0.
        QTest::keyClick(form->ListBox1, Qt::Key_Up);
        QCOMPARE(form->Edit1->Text(), QStringLiteral("nesto"));
        QTest::keyClick(form->ListBox1, Qt::Key_Home);
        QCOMPARE(form->Edit1->Text(), QStringLiteral("bla"));
    }

    // OnClick fires even where there is no item. With nothing selected, the handler has to leave
    // the edit's initial text alone and raise no error report.
    void releaseBelowTheItemsBeforeAnySelection()
    {
        ReportWatcher reports;
        QSignalSpy clicks(form->ListBox1, &TListBox::OnClick);
        // The strip between the last item (ending at 76) and the frame.
        QTest::mouseClick(form->ListBox1->viewport(), Qt::LeftButton, {}, QPoint(10, 77));
        QCOMPARE(clicks.count(), 1);
        // Gives events that are still queued a chance to run before the list of reports is
        // expected to be empty.
        QTest::qWait(50);
        QCOMPARE(reports.Texts, QStringList());
        QCOMPARE(form->Edit1->Text(), QStringLiteral("Edit1"));
        QCOMPARE(form->ListBox1->ItemIndex(), -1);
    }

    // The click keeps row 2 selected and copies its text again; "changed" is there to make that
    // second copy visible.
    void releaseBelowTheItemsAfterASelection()
    {
        clickItem(2);
        form->Edit1->SetText("changed");
        QTest::mouseClick(form->ListBox1->viewport(), Qt::LeftButton, {}, QPoint(10, 77));
        QCOMPARE(form->ListBox1->ItemIndex(), 2);
        QCOMPARE(form->Edit1->Text(), QStringLiteral("nesto"));
    }

    void itemsOutOfRangeRaiseAListError()
    {
        // The nearest invalid indexes on either side of the four rows, 0 to 3.
        for (int index : {-1, 4}) {
            try {
                (void)form->ListBox1->Items[index];
                QFAIL("no error");
            } catch (const EListError &error) {
                QCOMPARE(error.Message(), QStringLiteral("List index (%1) out of bounds").arg(index));
            }
        }
    }

    // The expected values trace a range of 1 to 10 with a page of 2: from 1, Right gives 2, End
    // 10, Left 9, Home 1, PageUp 3, Up 4 and PageDown 2. The order matters, as each key starts
    // from where the last one left the slider.
    void sliderValueGoesToTheThirdPanel()
    {
        QCOMPARE(window->PanelTexts(), QStringList({"", "", ""}));
        TTrackBar *slider = form->TrackBar1;
        slider->setFocus();
        const struct
        {
            Qt::Key Key;
            const char *Expected;
        } keys[] = {{Qt::Key_Right, "2"}, {Qt::Key_End, "10"}, {Qt::Key_Left, "9"}, {Qt::Key_Home, "1"},
                    {Qt::Key_PageUp, "3"}, {Qt::Key_Up, "4"}, {Qt::Key_PageDown, "2"}};
        for (const auto &step : keys) {
            QTest::keyClick(slider, step.Key);
            QCOMPARE(window->PanelTexts(), QStringList({"", "", step.Expected}));
            QCOMPARE(slider->Position(), QString(step.Expected).toInt());
        }
        // An angle delta of 120 is one notch of an ordinary wheel. How far that scrolls depends on
        // system settings, so the checks ask only for a rise above 2 and a matching panel.
        QWheelEvent wheel(QPointF(50, 12), slider->mapToGlobal(QPointF(50, 12)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider, &wheel);
        QVERIFY(slider->Position() > 2);
        QCOMPARE(window->PanelTexts()[2], IntToStr(slider->Position()));
        // Moving the slider must not repaint the circles.
        QCOMPARE(window->Paints->count(), 0);
    }

    void draggingFollowsTheThumb()
    {
        TTrackBar *slider = form->TrackBar1;
        QStringList seen;
        // Records panel and position at the moment of each change, for example "4=4". A panel that
        // lagged behind the slider would give unequal sides.
        connect(slider, &TTrackBar::OnChange, this,
                [&] { seen << form->StatusBar1->Panels[2]->Text() + "=" + IntToStr(slider->Position()); });
        QPoint at = handleCentre();
        QTest::mousePress(slider, Qt::LeftButton, {}, at);
        // Goes on to 10 pixels past the right edge, so the thumb is sure to reach its end stop.
        for (; at.x() < slider->width() + 10; at.rx() += 5)
            QTest::mouseMove(slider, at);
        QTest::mouseRelease(slider, Qt::LeftButton, {}, at);
        // Going from 1 to 10 one value at a time makes nine changes; fewer would mean that values
        // were skipped.
        QVERIFY2(seen.size() >= 9, qPrintable(seen.join(' ')));
        for (const QString &pair : seen) {
            const QStringList sides = pair.split('=');
            QCOMPARE(sides[0], sides[1]);
        }
        QCOMPARE(seen.last(), QStringLiteral("10=10"));
        QCOMPARE(window->PanelTexts(), QStringList({"", "", "10"}));
        QCOMPARE(window->Paints->count(), 0);
    }

    void spaceOrEnterOnTheButtonDraws_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }

    void spaceOrEnterOnTheButtonDraws()
    {
        QFETCH(int, key);
        form->Button1->setFocus();
        QTest::keyClick(form->Button1, Qt::Key(key));
        // The key only requests the paint, so this runs the event loop until it has happened.
        QTRY_COMPARE(window->Paints->count(), 1);
        QCOMPARE(form->StatusBar1->Panels[1]->Text(), FirstCircle::PanelText);
    }

    void theNewCountTakesEffectAtTheNextPaint()
    {
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QTRY_COMPARE(window->Paints->count(), 1);
        form->TrackBar1->SetPosition(3);
        QTest::qWait(50);
        // A new slider value alone causes no paint, even after the wait; the Invalidate below
        // brings it into effect.
        QCOMPARE(window->Paints->count(), 1);
        form->Invalidate();
        QTRY_COMPARE(window->Paints->count(), 2);
        // One circle, then three: 32 numbers in all.
        CircleModel model;
        // The circles are not needed, but drawing them moves the model's generator past the
        // numbers that the first paint used.
        model.Batch(1, form->size());
        const QList<Circle> three = model.Batch(3, form->size());
        QCOMPARE(form->StatusBar1->Panels[1]->Text(),
                 QStringLiteral("%1, %2").arg(three.last().Position.x()).arg(three.last().Position.y()));
        // Equal next numbers show that the program drew exactly as many as the model: four circles
        // at eight numbers each.
        QCOMPARE(Random(1 << 30), model.Random(1 << 30));
    }
};

ELIPSE_TEST_MAIN(tst_Handlers)
#include "tst_handlers.moc"
