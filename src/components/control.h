// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QString>

class QWidget;

// Enumerations that layouts name by identifier.
namespace Controls {
Q_NAMESPACE

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
Q_ENUM_NS(TAlign)

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(TAlignment)

enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };
Q_ENUM_NS(TStatusPanelBevel)

} // namespace Controls

// The part every control shares, whatever Qt widget it is: position, hint,
// tab order, alignment, and the loading state while a layout is applied.
// Each control class names these properties with T_CONTROL_PROPERTIES.
class TControl
{
public:
    explicit TControl(QWidget *Self);
    virtual ~TControl();
    TControl(const TControl &) = delete;
    TControl &operator=(const TControl &) = delete;

    QWidget *Widget() const { return self_; }
    // The control a widget belongs to: the widget itself or its nearest
    // ancestor that is a control (a list's viewport belongs to the list).
    static TControl *Find(QWidget *Widget);

    int Left() const;
    void SetLeft(int Value);
    int Top() const;
    void SetTop(int Value);
    int Width() const;
    virtual void SetWidth(int Value);
    int Height() const;
    virtual void SetHeight(int Value);

    QString Hint() const { return hint_; }
    void SetHint(const QString &Value);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool Value);
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool Value);
    // Whether this control shows its hint: its own ShowHint, or its parent's
    // when ParentShowHint is set.
    bool HintDisplayOn() const;
    TControl *ParentControl() const;

    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int Value) { tabOrder_ = Value; }
    Controls::TAlign Align() const { return align_; }
    void SetAlign(Controls::TAlign Value);

    bool Loading() const { return loading_; }
    void BeginLoading() { loading_ = true; }
    // Called once the whole layout has been applied.
    virtual void Loaded();

    // Puts an aligned control back in its place after it or its parent
    // changed size.
    void RealignParent();

protected:
    // Where a control has no caption of its own, its short hint names it for
    // assistive technology.
    virtual bool HasCaption() const { return false; }

private:
    QWidget *self_;
    QString hint_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    int tabOrder_ = -1;
    Controls::TAlign align_ = Controls::alNone;
    bool loading_ = false;
};

// A list of items that a layout fills as a collection (<item ... end ...>).
// Each item is an object whose properties are set by name.
class TCollection : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    virtual QObject *AddItem() = 0;
    virtual void Clear() = 0;
};

// Splits a hint at its first "|": the short part before it, the long part
// after it. Nothing is trimmed; a text without "|" is both parts.
QString GetShortHint(const QString &Hint);
QString GetLongHint(const QString &Hint);

#define T_CONTROL_PROPERTIES                                                        \
    Q_CLASSINFO("Component", "")                                                   \
    Q_PROPERTY(int Left READ Left WRITE SetLeft)                                    \
    Q_PROPERTY(int Top READ Top WRITE SetTop)                                       \
    Q_PROPERTY(int Width READ Width WRITE SetWidth)                                 \
    Q_PROPERTY(int Height READ Height WRITE SetHeight)                              \
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)                                \
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)                       \
    Q_PROPERTY(bool ParentShowHint READ ParentShowHint WRITE SetParentShowHint)     \
    Q_PROPERTY(int TabOrder READ TabOrder WRITE SetTabOrder)                        \
    Q_PROPERTY(Controls::TAlign Align READ Align WRITE SetAlign)
