// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "statusbar.h"

#include "application.h"
#include "sysutils.h"

#include <QLabel>
#include <QSizeGrip>

namespace {

Qt::Alignment toQt(Controls::TAlignment Alignment)
{
    switch (Alignment) {
    case Controls::taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case Controls::taCenter: return Qt::AlignCenter;
    case Controls::taLeftJustify: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

void applyBevel(QLabel *View, Controls::TStatusPanelBevel Bevel)
{
    switch (Bevel) {
    case Controls::pbNone: View->setFrameStyle(QFrame::NoFrame); break;
    case Controls::pbLowered: View->setFrameStyle(QFrame::Panel | QFrame::Sunken); break;
    case Controls::pbRaised: View->setFrameStyle(QFrame::Panel | QFrame::Raised); break;
    }
}

} // namespace

TStatusPanel::TStatusPanel(TStatusBar &Owner, QLabel *View) : QObject(&Owner), owner_(Owner), view_(View)
{
    applyBevel(view_, bevel_);
    view_->setAlignment(toQt(alignment_));
}

QString TStatusPanel::Text() const
{
    return view_->text();
}

void TStatusPanel::SetText(const QString &Value)
{
    if (Value == view_->text())
        return;
    view_->setText(Value);
}

void TStatusPanel::SetWidth(int Value)
{
    width_ = Value;
    owner_.LayoutPanels();
}

void TStatusPanel::SetAlignment(Controls::TAlignment Value)
{
    alignment_ = Value;
    view_->setAlignment(toQt(Value));
}

void TStatusPanel::SetBevel(Controls::TStatusPanelBevel Value)
{
    bevel_ = Value;
    applyBevel(view_, Value);
}

TStatusPanels::TStatusPanels(TStatusBar &Owner) : TCollection(&Owner), owner_(Owner) { }

TStatusPanel *TStatusPanels::operator[](int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    return panels_[Index];
}

TStatusPanel *TStatusPanels::Add()
{
    auto *panel = new TStatusPanel(owner_, owner_.CreatePanelView());
    panels_.push_back(panel);
    owner_.LayoutPanels();
    return panel;
}

void TStatusPanels::Clear()
{
    for (TStatusPanel *panel : panels_) {
        delete panel->View();
        delete panel;
    }
    panels_.clear();
}

TStatusBar::TStatusBar(QWidget *Parent)
    : QWidget(Parent),
      TControl(this),
      Panels(*new TStatusPanels(*this)),
      grip_(new QSizeGrip(this))
{
    setFocusPolicy(Qt::NoFocus);
#if QT_CONFIG(accessibility)
    setAccessibleName(QStringLiteral("status bar"));
#endif
    // Small enough for the text to sit inside a 15-pixel bar.
    QFont small = font();
    small.setPixelSize(10);
    setFont(small);
    SetAlign(Controls::alBottom);
    if (Application)
        connect(Application, &TApplication::HintChanged, this, &TStatusBar::ShowApplicationHint);
}

QLabel *TStatusBar::CreatePanelView()
{
    auto *view = new QLabel(this);
    view->setAutoFillBackground(true);
    view->setMargin(0);
    view->setIndent(1);
    view->setTextFormat(Qt::PlainText);
    // Shown by LayoutPanels once it has its place: a label shown before it
    // has a size is sized from its text, which loads the font early.
    return view;
}

void TStatusBar::SetSimplePanel(bool Value)
{
    simplePanel_ = Value;
    LayoutPanels();
}

QString TStatusBar::SimpleText() const
{
    return simpleText_;
}

void TStatusBar::SetSimpleText(const QString &Value)
{
    simpleText_ = Value;
    if (simple_)
        simple_->setText(Value);
}

void TStatusBar::SetSizeGrip(bool Value)
{
    sizeGrip_ = Value;
    LayoutPanels();
}

void TStatusBar::ShowApplicationHint(const QString &Hint)
{
    if (!autoHint_)
        return;
    if (simplePanel_)
        SetSimpleText(Hint);
    else if (Panels.Count() > 0)
        Panels[0]->SetText(Hint);
}

void TStatusBar::LayoutPanels()
{
    // While a layout is applied, panels and sizes change many times; the
    // panels are placed once when loading is over.
    if (Loading())
        return;
    const int h = height();
    // The simple text's label exists only once a simple panel is shown.
    if (simplePanel_ && !simple_) {
        simple_ = CreatePanelView();
        applyBevel(simple_, Controls::pbNone);
        simple_->setText(simpleText_);
    }
    if (simple_) {
        simple_->setGeometry(0, 0, width(), h);
        simple_->setVisible(simplePanel_);
    }
    // Widths come from layouts: keep every edge within what a widget can be.
    qint64 x = 0;
    for (int i = 0; i < Panels.Count(); ++i) {
        QLabel *view = Panels[i]->View();
        const int w = qBound(0, Panels[i]->Width(), QWIDGETSIZE_MAX);
        view->setGeometry(int(qMin<qint64>(x, QWIDGETSIZE_MAX)), 0, w, h);
        view->setVisible(!simplePanel_);
        x += w;
    }
    const int side = qMin(h, grip_->sizeHint().height());
    grip_->setGeometry(width() - side, h - side, side, side);
    grip_->setVisible(sizeGrip_);
    grip_->raise();
}

void TStatusBar::Loaded()
{
    TControl::Loaded();
    LayoutPanels();
}

void TStatusBar::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    LayoutPanels();
}
