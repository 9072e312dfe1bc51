// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#pragma once

#include "canvas.h"
#include "control.h"

#include <QWidget>

#include <vector>

// When set, a form class without its layout resource cannot be created.
extern bool RequireDerivedFormResource;

// A window built from its layout resource. The resource is found by the
// form class's name in capitals; the form owns every component built from
// it and frees them last created first.
class TForm : public QWidget, public TControl
{
    Q_OBJECT
    T_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int ClientWidth READ ClientWidth WRITE SetClientWidth)
    Q_PROPERTY(int ClientHeight READ ClientHeight WRITE SetClientHeight)
    Q_PROPERTY(QString LCLVersion READ DesignerVersion WRITE SetDesignerVersion)

public:
    explicit TForm(QWidget *Parent = nullptr);
    ~TForm() override;

    TCanvas Canvas;

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString &Value) { setWindowTitle(Value); }
    int ClientWidth() const { return width(); }
    void SetClientWidth(int Value) { resize(Value, height()); }
    int ClientHeight() const { return height(); }
    void SetClientHeight(int Value) { resize(width(), Value); }
    QString DesignerVersion() const { return designerVersion_; }
    void SetDesignerVersion(const QString &Value) { designerVersion_ = Value; }

    // Marks the whole client area for repainting.
    void Invalidate() { update(); }

    // Builds the form from its layout resource. Raises EResNotFound when the
    // resource is missing and RequireDerivedFormResource is set, and
    // ELayoutError when the layout cannot be applied.
    void InitInheritedComponent();

    // Resource name of a form class: its class name in capitals.
    static QString ResourceName(const QMetaObject &FormClass);

    void InsertComponent(QWidget *Component);
    const std::vector<QWidget *> &Components() const { return components_; }
    QWidget *FindComponent(const QString &Name) const;

    void Loaded() override;

signals:
    void OnPaint(QObject *Sender);

protected:
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;

private:
    std::vector<QWidget *> components_;
    QString designerVersion_;
};
