// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "circles.h"
#include "mainwindow.h"

#include <QAbstractScrollArea>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>

namespace {

// What Windows 11's style (Qt 6.8) does to the controls' backgrounds, on
// any platform: buttons fill none, buttons and lists get see-through
// colours, a list's viewport is transparent.
class SeeThroughStyle : public QProxyStyle
{
public:
    // Wraps a new instance of the current style, because QProxyStyle takes ownership of the style
    // it is given, and the application owns the one in use.
    SeeThroughStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    using QProxyStyle::polish;

    // Declaring these two overrides would hide the base's polish for QApplication; the
    // using-declaration above keeps it visible.
    void polish(QWidget *Widget) override
    {
        // The base style goes first, so that the changes below have the last word.
        QProxyStyle::polish(Widget);
        if (qobject_cast<QAbstractButton *>(Widget))
            Widget->setAutoFillBackground(false);
        if (auto *area = qobject_cast<QAbstractScrollArea *>(Widget)) {
            QPalette palette = area->viewport()->palette();
            // Asks the viewport for its role, since the colour has to change under the role its
            // background is painted with.
            palette.setColor(area->viewport()->backgroundRole(), Qt::transparent);
            area->viewport()->setPalette(palette);
        }
    }
    void polish(QPalette &Palette) override
    {
        QProxyStyle::polish(Palette);
        for (QPalette::ColorRole role : {QPalette::Button, QPalette::Base})
            Palette.setColor(role, QColor(255, 255, 255, 0xb3));
    }
};

// Reads the pixels off the screen. QWidget::grab() would instead make the form paint again, which
// draws a new batch and adds to the paint count. Callers look up pixels by form coordinates, which
// fits a device pixel ratio of 1.
QImage grab(QWidget &Window)
{
    return Window.screen()->grabWindow(Window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Compares channel by channel, limit included: with a tolerance of 30, 200 and 230 are near, 200
// and 231 are not. Alpha is ignored.
bool near(QColor A, QColor B, int Tolerance)
{
    return qAbs(A.red() - B.red()) <= Tolerance && qAbs(A.green() - B.green()) <= Tolerance
           && qAbs(A.blue() - B.blue()) <= Tolerance;
}

// The result is in the parent's coordinates, as needed for mouse moves sent to the form.
QPoint centreOf(QWidget *W)
{
    return W->geometry().center();
}

} // namespace

// Checks the shown form by its properties, its paint count and its pixels. The circles to expect
// come from a separate CircleModel, which gives the same batches as the form as long as it is
// asked for the same counts and sizes in the same order.
class tst_MainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShownMainWindow> window;
    // Both pointers are borrowed from window: init() sets them, and they dangle once cleanup() has
    // destroyed it.
    TForm1 *form = nullptr;
    QSignalSpy *paints = nullptr;
    // The style's name before the first test, so that cleanup() can undo a change of style.
    QString ownStyle;

    QStringList panelTexts() const { return window->PanelTexts(); }

    // The paint comes some time after the click, so the count is taken first and the event loop
    // runs until it rises. The short wait afterwards lets events queued by the paint be handled.
    void clickButton()
    {
        const int before = int(paints->count());
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QTRY_VERIFY(paints->count() > before);
        QTest::qWait(20);
    }

    // Every circle whose centre no later circle, control or the status bar
    // covers shows its exact fill colour there.
    void verifyBatch(const QImage &Shot, const QList<Circle> &Batch)
    {
        int checked = 0;
        for (int i = 0; i < Batch.size(); ++i) {
            // Position is the top left corner of the circle's box; the centre lies 10 pixels
            // further right and down.
            const QPoint centre = Batch[i].Position + QPoint(10, 10);
            if (!QRect(0, 0, form->ClientWidth(), form->ClientHeight()).adjusted(0, 0, -1, -1).contains(centre))
                continue;
            bool covered = false;
            // Only later circles are painted over this one. Manhattan length is never shorter than
            // the straight distance, so a sum above 22 means at least 16 pixels between the
            // centres, more than the radius of 10 plus the outline: an offset of (12, 11) counts
            // as clear, (10, 10) as covered.
            for (int j = i + 1; j < Batch.size(); ++j)
                covered |= (Batch[j].Position + QPoint(10, 10) - centre).manhattanLength() <= 22;
            for (QWidget *c : form->Components())
                covered |= c->geometry().adjusted(-1, -1, 1, 1).contains(centre);
            if (covered)
                continue;
            QCOMPARE(Shot.pixelColor(centre), Batch[i].Fill);
            ++checked;
        }
        // Without this, a batch whose circles were all skipped would pass unchecked.
        QVERIFY2(checked > 0, "no circle of the batch was visible");
    }

private slots:
    void initTestCase() { ownStyle = QApplication::style()->name(); }

    void init()
    {
        // The new window is built before the assignment destroys the old one, which matters when a
        // test calls init() again; the two pointers below must then be set anew.
        window = std::make_unique<ShownMainWindow>();
        form = window->Form.get();
        paints = window->Paints.get();
    }

    void cleanup()
    {
        // The window goes first, so that changing the style back has no form left to polish.
        // Cleanup also runs after a failed test, so the style does not carry over to the next.
        window.reset();
        if (QApplication::style()->name() != ownStyle)
            QApplication::setStyle(ownStyle);
    }

    void startsAsDesigned()
    {
        QCOMPARE(form->size(), QSize(793, 220));
        QCOMPARE(form->Caption(), QStringLiteral("Form1"));
        QCOMPARE(form->Left(), 240);
        QCOMPARE(form->Top(), 124);
        QCOMPARE(form->Button1->geometry(), QRect(24, 8, 75, 25));
        QCOMPARE(form->Button1->Caption(), QStringLiteral("crtaj"));
        QCOMPARE(form->TrackBar1->geometry(), QRect(136, 8, 100, 25));
        QCOMPARE(form->Edit1->geometry(), QRect(24, 56, 80, 22));
        QCOMPARE(form->ListBox1->geometry(), QRect(24, 104, 100, 80));
        // The bar sits at the bottom: 205 + 15 is the form's height of 220.
        QCOMPARE(form->StatusBar1->geometry(), QRect(0, 205, 793, 15));

        QCOMPARE(form->TrackBar1->Position(), 1);
        QCOMPARE(form->TrackBar1->Min(), 1);
        QCOMPARE(form->TrackBar1->Max(), 10);
        QCOMPARE(form->Edit1->Text(), QStringLiteral("Edit1"));
        QCOMPARE(form->ListBox1->ItemTexts(), QStringList({"bla", "truc", "nesto", "opet neki item"}));
        QCOMPARE(form->ListBox1->ItemIndex(), -1);
        QVERIFY(form->ListBox1->selectedItems().isEmpty());
        // The three rows above the fourth take 57 pixels together, 19 each if they are equally
        // high.
        QCOMPARE(form->ListBox1->visualItemRect(form->ListBox1->item(3)).top(), 57);

        QCOMPARE(panelTexts(), QStringList({"", "", ""}));
        QCOMPARE(form->StatusBar1->Panels[0]->Width(), 350);
        QCOMPARE(form->StatusBar1->Panels[1]->Width(), 50);
        QCOMPARE(form->StatusBar1->Panels[2]->Width(), 50);
        QCOMPARE(form->StatusBar1->Panels[0]->Bevel(), Controls::pbLowered);
        QVERIFY(form->StatusBar1->SizeGrip());
        QVERIFY(form->StatusBar1->AutoHint());
        QVERIFY(!form->StatusBar1->SimplePanel());

        // Tab order: button, slider, edit, list; the status bar is no stop.
        QCOMPARE(TabStops(form->Button1, 4),
                 QStringList({"Button1", "TrackBar1", "Edit1", "ListBox1", "Button1"}));

        // Nothing drawn: the drawing area is one colour around the controls.
        const QImage shot = grab(*form);
        const QColor background = shot.pixelColor(400, 100);
        // The slider ends at x 236 and the bar starts at y 205, so this area holds no control.
        // Steps of 3 pixels cannot miss a circle 20 pixels wide.
        for (int y = 0; y < 205; y += 3)
            for (int x = 250; x < 793; x += 3)
                QCOMPARE(shot.pixelColor(x, y), background);
    }

    void resizingTheBarFollowsTheWindow()
    {
        form->resize(500, 300);
        QCOMPARE(form->StatusBar1->geometry(), QRect(0, 285, 500, 15));
    }

    void paintBeforeClickDrawsNothing()
    {
        // repaint() paints at once and update() queues a paint, so the two do not merge and the
        // count reaches 2.
        form->repaint();
        form->update();
        QTRY_COMPARE(paints->count(), 2);
        QCOMPARE(panelTexts(), QStringList({"", "", ""}));
        // The sequence's first number becomes the blue of the first outline, so getting it here
        // shows that both paints left the sequence alone.
        QCOMPARE(Random(255), FirstCircle::Outline.blue()); // no number was taken
    }

    void firstClickDrawsTheFirstCircle()
    {
        clickButton();
        QCOMPARE(paints->count(), 1);
        const QImage shot = grab(*form);
        QCOMPARE(shot.pixelColor(FirstCircle::Centre), FirstCircle::Fill);
        // The outline's top edge, nearly the pen colour under antialiasing.
        const QPoint top(FirstCircle::Centre.x(), FirstCircle::Position.y());
        QVERIFY2(near(shot.pixelColor(top), FirstCircle::Outline, 30), qPrintable(shot.pixelColor(top).name()));
        // nothing outside the box
        QCOMPARE(shot.pixelColor(FirstCircle::Position - QPoint(1, 1)), shot.pixelColor(400, 100));
        QCOMPARE(panelTexts(), QStringList({"", FirstCircle::PanelText, ""}));
    }

    void sliderAtTenDrawsTenCircles()
    {
        form->TrackBar1->SetPosition(10);
        clickButton();
        CircleModel model;
        const QList<Circle> batch = model.Batch(10, QSize(793, 220));
        // Ties the model to the known first circle before its batch is used to judge pixels.
        QCOMPARE(batch.first().Position, FirstCircle::Position);
        verifyBatch(grab(*form), batch);
        const QPoint last = batch.last().Position;
        QCOMPARE(form->StatusBar1->Panels[1]->Text(), QStringLiteral("%1, %2").arg(last.x()).arg(last.y()));
    }

    void everyRepaintDrawsAFreshBatch()
    {
        form->TrackBar1->SetPosition(4);
        // One model serves all three paints, with one Batch call for each. A call too many or too
        // few would shift every circle after it.
        CircleModel model;
        clickButton();
        verifyBatch(grab(*form), model.Batch(4, QSize(793, 220)));

        form->Invalidate();
        QTRY_COMPARE(paints->count(), 2);
        QList<Circle> batch = model.Batch(4, QSize(793, 220));
        verifyBatch(grab(*form), batch);

        form->TrackBar1->SetPosition(8);
        // The resize brings the third paint, which must use both the new slider position and the
        // new size.
        form->resize(400, 150);
        QTRY_COMPARE(paints->count(), 3);
        batch = model.Batch(8, QSize(400, 150));
        // The limit holds for the corner of the box, so a circle may reach past the edge;
        // verifyBatch skips those whose centre is outside.
        for (const Circle &c : batch)
            QVERIFY(c.Position.x() < 400 && c.Position.y() < 150);
        verifyBatch(grab(*form), batch);
        const QPoint last = batch.last().Position;
        QCOMPARE(form->StatusBar1->Panels[1]->Text(), QStringLiteral("%1, %2").arg(last.x()).arg(last.y()));
    }

    void ownRepaintsOfControlsDoNotRepaintTheForm_data()
    {
        QTest::addColumn<QString>("style");
        QTest::newRow("the platform's") << QString();
        QTest::newRow("see-through") << QStringLiteral("see-through");
        if (QStyleFactory::keys().contains(QStringLiteral("windows11"), Qt::CaseInsensitive))
            QTest::newRow("windows11") << QStringLiteral("windows11");
    }

    // Qt paints the parent beneath a child that does not fill its own background. Each paint of
    // the form draws new circles, so a control that merely blinks or highlights must not cause
    // one, whatever the style.
    void ownRepaintsOfControlsDoNotRepaintTheForm()
    {
        QFETCH(QString, style);
        if (!style.isEmpty()) {
            if (style == QLatin1String("see-through"))
                QApplication::setStyle(new SeeThroughStyle);
            else
                QApplication::setStyle(style);
            init(); // a window that the style polishes as it is shown
        }
        clickButton();
        QTest::qWait(100);
        // Paints up to here belong to the click; from now on the count must stay at 0.
        paints->clear();

        // Hover and press feedback, focus, the edit's blinking cursor.
        QTest::mouseMove(form, centreOf(form->Button1));
        QTest::mouseMove(form, centreOf(form->TrackBar1));
        QTest::mouseMove(form, centreOf(form->ListBox1));
        QTest::mouseClick(form->Edit1, Qt::LeftButton);
        QTest::keyClicks(form->Edit1, "abc");
        // Long enough for the edit's cursor to blink at the usual rate of about once a second.
        QTest::qWait(1200);
        // The list's highlight, the slider moving, status texts.
        QTest::mouseClick(form->ListBox1->viewport(), Qt::LeftButton, {}, QPoint(10, 30));
        form->TrackBar1->setFocus();
        QTest::keyClick(form->TrackBar1, Qt::Key_Right);
        form->StatusBar1->Panels[0]->SetText("status");
        form->StatusBar1->Panels[1]->SetText("1, 2");
        QTest::qWait(100);
        QCOMPARE(paints->count(), 0);
    }

    void paintingSettlesAfterOneBatch()
    {
        // The handler writes a status text while painting: that must not
        // bring the form back for another paint.
        form->TrackBar1->SetPosition(10);
        clickButton();
        // Gives a second paint, had the first one queued it, time to arrive and be counted.
        QTest::qWait(300);
        QCOMPARE(paints->count(), 1);
    }
};

ELIPSE_TEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
