// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "form.h"

#include "application.h"
#include "formbuilder.h"
#include "layoutreader.h"
#include "sysutils.h"

#include <QCloseEvent>
#include <QFile>
#include <QPainter>

#include <algorithm>

// Builds a window from the layout resource named after its class, then keeps it in order while it
// runs. The components stand in one list in order of insertion, which serves lookup by name, tab
// order, realignment after a resize and, read backwards, destruction. Painting lends the canvas a
// painter just for the length of OnPaint.
bool RequireDerivedFormResource = false;

TForm::TForm(QWidget *Parent) : QWidget(Parent), TControl(this)
{
    setAttribute(Qt::WA_QuitOnClose, false);
}

TForm::~TForm()
{
    // Runs before QWidget's destructor, which would delete the remaining children in its own
    // order. Going backwards frees a nested component before an earlier one that holds it, so no
    // listed pointer is deleted twice.
    while (!components_.empty()) {
        QWidget *last = components_.back();
        components_.pop_back();
        delete last;
    }
}

QString TForm::ResourceName(const QMetaObject &FormClass)
{
    return QString::fromLatin1(FormClass.className()).toUpper();
}

void TForm::InitInheritedComponent()
{
    // metaObject() is virtual and names the derived class only once that class's constructor has
    // begun: a TMainForm then reads :/forms/TMAINFORM.
    const QString className = QString::fromLatin1(metaObject()->className());
    const QString resource = ResourceName(*metaObject());
    QFile file(QStringLiteral(":/forms/") + resource);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!RequireDerivedFormResource)
            return;
        throw EResNotFound(QStringLiteral("Form resource %1 not found. For resourceless forms CreateNew "
                                          "constructor must be used. See the global variable "
                                          "RequireDerivedFormResource.")
                                   .arg(className));
    }
    BuildForm(*this, ReadLayout(file.readAll(), resource), resource);
}

void TForm::InsertComponent(QWidget *Component)
{
    components_.push_back(Component);
}

QWidget *TForm::FindComponent(const QString &Name) const
{
    const auto found = std::find_if(components_.begin(), components_.end(),
                                    [&](QWidget *c) { return c->objectName() == Name; });
    return found == components_.end() ? nullptr : *found;
}

void TForm::Loaded()
{
    TControl::Loaded();
    std::vector<TControl *> tabStops;
    for (QWidget *component : components_) {
        auto *control = dynamic_cast<TControl *>(component);
        // The default TabOrder of -1 keeps a control out of the chain.
        if (control && control->TabOrder() >= 0 && component->focusPolicy() & Qt::TabFocus)
            tabStops.push_back(control);
    }
    // Stable, so equal orders keep insertion order. Orders 2, 0, 1 for A, B, C link B to C, then C
    // to A.
    std::stable_sort(tabStops.begin(), tabStops.end(),
                     [](TControl *a, TControl *b) { return a->TabOrder() < b->TabOrder(); });
    for (size_t i = 1; i < tabStops.size(); ++i)
        QWidget::setTabOrder(tabStops[i - 1]->Widget(), tabStops[i]->Widget());
}

void TForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Declared after the painter, so it is destroyed first and the canvas never keeps a pointer to
    // a dead painter.
    TCanvasPaintScope scope(Canvas, painter);
    emit OnPaint(this);
}

void TForm::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    for (QWidget *component : components_) {
        if (auto *control = dynamic_cast<TControl *>(component))
            control->RealignParent();
    }
}

void TForm::closeEvent(QCloseEvent *Event)
{
    Event->accept();
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}
