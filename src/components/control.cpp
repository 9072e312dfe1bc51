// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "control.h"

#include <QEvent>
#include <QPalette>
#include <QWidget>
#if QT_CONFIG(accessibility)
#include <QAccessibleWidget>
#endif

namespace {

#if QT_CONFIG(accessibility)

// Roles a screen reader cannot tell from the Qt widgets underneath: a form
// is a window, a status bar is one (its panels are its texts).
QAccessibleInterface *accessibleComponent(const QString &Key, QObject *Object)
{
    if (Key == QLatin1String("TForm"))
        return new QAccessibleWidget(static_cast<QWidget *>(Object), QAccessible::Window);
    if (Key == QLatin1String("TStatusBar"))
        return new QAccessibleWidget(static_cast<QWidget *>(Object), QAccessible::StatusBar);
    return nullptr;
}
#endif

// Keeps a control's background its own once its style has polished it,
// which happens before the control is shown. Windows 11's style (Qt 6.8)
// fills no button's background and gives buttons and lists see-through
// colours, its look relying on the window showing through: the form
// underneath would then repaint with every repaint of theirs. The window
// colour under them is what showed through, so the look stays as it was.
class OwnBackground : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Show) {
            auto *widget = static_cast<QWidget *>(Watched);
            if (!widget->autoFillBackground())
                widget->setAutoFillBackground(true);
            if (!widget->palette().brush(widget->backgroundRole()).isOpaque())
                widget->setBackgroundRole(QPalette::Window);
        }
        return false;
    }
};

} // namespace

TControl::TControl(QWidget *Self) : self_(Self)
{
#if QT_CONFIG(accessibility) // a Qt without it has no screen reader to tell
    static const bool rolesInstalled = (QAccessible::installFactory(accessibleComponent), true);
    Q_UNUSED(rolesInstalled);
#endif
    // Every control paints its own background, so its repaints never reach
    // the form underneath it.
    self_->setAutoFillBackground(true);
    self_->installEventFilter(new OwnBackground(self_));
}

TControl::~TControl() = default;

TControl *TControl::Find(QWidget *Widget)
{
    for (QWidget *w = Widget; w; w = w->parentWidget()) {
        if (auto *control = dynamic_cast<TControl *>(w))
            return control;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

int TControl::Left() const { return self_->x(); }
void TControl::SetLeft(int Value) { self_->move(Value, self_->y()); }
int TControl::Top() const { return self_->y(); }
void TControl::SetTop(int Value) { self_->move(self_->x(), Value); }
int TControl::Width() const { return self_->width(); }

void TControl::SetWidth(int Value)
{
    self_->resize(Value, self_->height());
    RealignParent();
}

int TControl::Height() const { return self_->height(); }

void TControl::SetHeight(int Value)
{
    self_->resize(self_->width(), Value);
    RealignParent();
}

void TControl::SetHint(const QString &Value)
{
    hint_ = Value;
#if QT_CONFIG(accessibility)
    if (!HasCaption())
        self_->setAccessibleName(GetShortHint(Value));
    self_->setAccessibleDescription(GetLongHint(Value));
#endif
}

void TControl::SetShowHint(bool Value)
{
    showHint_ = Value;
    parentShowHint_ = false;
}

void TControl::SetParentShowHint(bool Value)
{
    parentShowHint_ = Value;
}

TControl *TControl::ParentControl() const
{
    return self_->isWindow() ? nullptr : Find(self_->parentWidget());
}

bool TControl::HintDisplayOn() const
{
    if (parentShowHint_) {
        if (TControl *parent = ParentControl())
            return parent->HintDisplayOn();
    }
    return showHint_;
}

void TControl::SetAlign(Controls::TAlign Value)
{
    align_ = Value;
    RealignParent();
}

void TControl::Loaded()
{
    loading_ = false;
}

void TControl::RealignParent()
{
    if (align_ == Controls::alNone || self_->isWindow())
        return;
    QWidget *parent = self_->parentWidget();
    if (!parent)
        return;
    const int w = parent->width();
    const int h = parent->height();
    switch (align_) {
    case Controls::alTop: self_->setGeometry(0, 0, w, self_->height()); break;
    case Controls::alBottom: self_->setGeometry(0, h - self_->height(), w, self_->height()); break;
    case Controls::alLeft: self_->setGeometry(0, 0, self_->width(), h); break;
    case Controls::alRight: self_->setGeometry(w - self_->width(), 0, self_->width(), h); break;
    case Controls::alClient: self_->setGeometry(0, 0, w, h); break;
    case Controls::alNone: break;
    }
}

QString GetShortHint(const QString &Hint)
{
    const qsizetype bar = Hint.indexOf(u'|');
    return bar < 0 ? Hint : Hint.left(bar);
}

QString GetLongHint(const QString &Hint)
{
    const qsizetype bar = Hint.indexOf(u'|');
    return bar < 0 ? Hint : Hint.mid(bar + 1);
}
