// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "formbuilder.h"

#include "application.h"
#include "controls.h"
#include "form.h"
#include "statusbar.h"

#include <QMetaMethod>
#include <QMetaProperty>

#include <functional>

namespace {

// Calls one of the form's handlers for an event of Target, the object it
// belongs to. An exception that leaves the handler stops here: it must not
// unwind through Qt's own code, which is built without exceptions (on
// 32-bit Arm that ends the process, where its unwinder finds no tables for
// Qt's frames). The application reports it once the event being delivered
// is done (TApplication::HandlerFailed); without one it goes on as thrown.
class THandlerCall : public QObject
{
    Q_OBJECT

public:
    // The object is created as a child of Target, so it goes away with the component, and
    // bindEvent can find it again among the component's direct children.
    THandlerCall(QObject &Target, int Signal, QObject &Form, int Handler)
        : QObject(&Target), signal_(Signal), form_(Form), handler_(Handler)
    {
    }

    // The signal's method index in Target's class; bindEvent compares it to spot an earlier
    // binding of the same event.
    int Signal() const { return signal_; }

public slots:
    void Call(QObject *Sender)
    {
        // Qt's metacall convention: entry 0 is where a return value would go, null to drop it, and
        // the entries after it point at the arguments. Sender is itself a pointer, so its address
        // is passed, not its value.
        void *arguments[] = {nullptr, &Sender};
        try {
            // The form's own metacall, not QMetaMethod::invoke: no frame of
            // Qt's between the handler and this catch.
            form_.qt_metacall(QMetaObject::InvokeMetaMethod, handler_, arguments);
        } catch (...) {
            if (!Application)
                throw;
            // current_exception() keeps the exception object alive after this block ends, so it
            // can be reported later.
            Application->HandlerFailed(std::current_exception());
        }
    }

private:
    const int signal_;
    QObject &form_;
    // An absolute method index, counted from QObject's first method, as qt_metacall expects when
    // called on the most derived class.
    const int handler_;
};

// Gives each component class a plain function with the same signature, so that constructors can be
// put in a table.
template <class T>
QWidget *create(QWidget *Parent)
{
    return new T(Parent);
}

struct ComponentClass
{
    const char *Name;
    QWidget *(*Create)(QWidget *Parent);
};

// Every class a layout may name.
constexpr ComponentClass componentClasses[] = {
    {"TButton", create<TButton>},
    {"TEdit", create<TEdit>},
    {"TListBox", create<TListBox>},
    {"TStatusBar", create<TStatusBar>},
    {"TTrackBar", create<TTrackBar>},
};

// The comparison is exact, so "tbutton" does not find TButton. The result points into the static
// table, or is null for a class that is not listed.
const ComponentClass *findClass(const QString &Name)
{
    for (const ComponentClass &c : componentClasses) {
        if (Name == QLatin1String(c.Name))
            return &c;
    }
    return nullptr;
}

// A property a layout may set: one declared by a component class, not one of
// Qt's own widget properties, and not a reference to another object.
bool isPublished(const QMetaObject *Meta, int Index)
{
    // Property indices run through the whole inheritance chain, base classes first. Climbing until
    // the index is no longer below the class's own offset finds the class that declares it: with
    // an offset of 60, index 58 belongs to a base and index 60 to the class itself.
    const QMetaObject *declaring = Meta;
    while (declaring && Index < declaring->propertyOffset())
        declaring = declaring->superClass();
    // indexOfClassInfo also searches base classes, so a class qualifies when it or one of its
    // ancestors carries the "Component" class info.
    return declaring && declaring->indexOfClassInfo("Component") >= 0;
}

// Returns the collection the property currently holds, or null when the property is of another
// kind. The caller fills that collection in place.
TCollection *collectionOf(QObject *Target, const QMetaProperty &Property)
{
    if (!(Property.metaType().flags() & QMetaType::PointerToQObject))
        return nullptr;
    return qobject_cast<TCollection *>(Property.read(Target).value<QObject *>());
}

// Serves one Build() call. It keeps references to the form and the resource name, so both must
// outlive it.
class Builder
{
public:
    Builder(TForm &Form, const QString &Resource) : form_(Form), resource_(Resource) { }

    void Build(const LayoutObject &Root)
    {
        const QString formClass = QString::fromLatin1(form_.metaObject()->className());
        if (Root.ClassName != formClass)
            fail(Root.Line, Root.Name, QStringLiteral("the layout is for class %1, not %2").arg(Root.ClassName, formClass));
        // Named before any child is created, because createChild refuses a child that carries the
        // form's own name.
        form_.setObjectName(Root.Name);
        form_.BeginLoading();
        // The form comes first and createChild appends each control before its children. For a
        // control A holding B, followed by C, the order is form, A, B, C.
        loaded_.push_back(&form_);
        // The form's own properties are applied before any child exists, so their setters cannot
        // count on finding one.
        applyProperties(form_, Root.Name, Root.Properties);
        for (const LayoutObject &child : Root.Children)
            createChild(form_, child);
        // Runs once the whole tree exists, since a field may name a component at any depth, and
        // before the Loaded() calls, which then find the fields set.
        bindFields(Root);
        // Reached only when everything above succeeded: a layout error thrown earlier means that
        // no component is told it is loaded.
        for (TControl *control : loaded_)
            control->Loaded();
    }

private:
    // Being noreturn, it can end a branch of a function that returns a value, as convert does.
    [[noreturn]] void fail(int Line, const QString &Item, const QString &What) const
    {
        throw ELayoutError(resource_, Line, Item, What);
    }

    void createChild(QWidget &Parent, const LayoutObject &Object)
    {
        const ComponentClass *componentClass = findClass(Object.ClassName);
        if (!componentClass)
            fail(Object.Line, Object.Name, QStringLiteral("unknown class %1").arg(Object.ClassName));
        // Names must be unique across the whole form, not just among siblings. The test comes
        // before creation, so a refused duplicate leaves no widget behind.
        if (Object.Name == form_.objectName() || form_.FindComponent(Object.Name))
            fail(Object.Line, Object.Name, QStringLiteral("a component named %1 already exists").arg(Object.Name));
        QWidget *widget = componentClass->Create(&Parent);
        widget->setObjectName(Object.Name);
        // Registered with the form even when the parent is another control, because the duplicate
        // test and bindFields both look names up on the form.
        form_.InsertComponent(widget);
        // A cast across to the TControl side of the object. The result is used without a null
        // test, so every class in componentClasses must derive from TControl as well as from
        // QWidget.
        auto *control = dynamic_cast<TControl *>(widget);
        // Loading begins before the first property is written, so a control can tell layout values
        // from later changes.
        control->BeginLoading();
        loaded_.push_back(control);
        applyProperties(*widget, Object.Name, Object.Properties);
        for (const LayoutObject &child : Object.Children)
            createChild(*widget, child);
    }

    // Applied in the order of the text: when a property is given twice, the later value is written
    // over the earlier one.
    void applyProperties(QObject &Target, const QString &Item, const std::vector<LayoutProperty> &Properties)
    {
        for (const LayoutProperty &property : Properties)
            applyProperty(Target, Item, property);
    }

    // Target is a component or an item of a collection. The value is handled as an event, a
    // collection or a plain value, in that order; what fits none of them is an error.
    void applyProperty(QObject &Target, const QString &Item, const LayoutProperty &Property)
    {
        const QMetaObject *meta = Target.metaObject();
        const QByteArray name = Property.Name.toLatin1();
        // Only an On... name can be an event: looking a signal up searches
        // every method of the class and its bases, so skip it for the rest.
        if (Property.Name.startsWith(QLatin1String("On"))) {
            // Only a signal with exactly one QObject * argument counts as an event. An On... name
            // without such a signal goes on to the property lookup below.
            const int signal = meta->indexOfSignal(name + "(QObject*)");
            if (signal >= 0) {
                bindEvent(Target, Item, Property, meta->method(signal));
                return;
            }
        }
        const int index = meta->indexOfProperty(name.constData());
        // An inherited Qt property such as geometry gets the same message as a name that does not
        // exist.
        if (index < 0 || !isPublished(meta, index))
            fail(Property.Line, Item, QStringLiteral("%1 has no property %2").arg(QLatin1String(meta->className()), Property.Name));
        const QMetaProperty metaProperty = meta->property(index);
        // Tested before isWritable(), since a collection is filled in place and its property needs
        // no setter.
        if (TCollection *collection = collectionOf(&Target, metaProperty)) {
            fillCollection(*collection, Item, Property);
            return;
        }
        // Collections were dealt with above, so a pointer property that gets here refers to some
        // other object, which a layout cannot express.
        if (metaProperty.metaType().flags() & QMetaType::PointerToQObject)
            fail(Property.Line, Item, QStringLiteral("%1 has no property %2").arg(QLatin1String(meta->className()), Property.Name));
        const QVariant value = convert(metaProperty, Item, Property);
        try {
            if (!metaProperty.isWritable() || !metaProperty.write(&Target, value))
                fail(Property.Line, Item, QStringLiteral("%1 cannot be set").arg(Property.Name));
        } catch (const ELayoutError &) {
            // fail() above throws inside this try, and ELayoutError is itself an Exception.
            // Without this clause the next one would catch it and wrap a finished message in a
            // second one.
            throw;
        } catch (const Exception &error) {
            // An exception from the setter knows nothing of the layout; this adds the line and the
            // item.
            fail(Property.Line, Item, QStringLiteral("%1: %2").arg(Property.Name, error.Message()));
        }
    }

    // Each property type accepts one kind of value and nothing is coerced: a string "5" for an int
    // property is an error, not 5.
    QVariant convert(const QMetaProperty &Property, const QString &Item, const LayoutProperty &Source) const
    {
        const LayoutValue &value = Source.Value;
        auto expect = [&](LayoutValue::Kind Kind, const QString &What) {
            if (value.Type != Kind)
                fail(Source.Line, Item, QStringLiteral("%1 needs %2, not %3").arg(Source.Name, What, value.Describe()));
        };
        if (Property.isEnumType()) {
            const QMetaEnum enumerator = Property.enumerator();
            const QString names = enumNames(enumerator);
            expect(LayoutValue::Kind::Identifier, QStringLiteral("one of %1").arg(names));
            bool ok = false;
            // Enum keys are matched with their case, unlike True and False below.
            const int key = enumerator.keyToValue(value.Text.toLatin1().constData(), &ok);
            if (!ok)
                fail(Source.Line, Item, QStringLiteral("%1 needs one of %2, not %3").arg(Source.Name, names, value.Text));
            // QVariant copies the enum's bytes from key's address, so the enum must not be wider
            // than an int.
            return QVariant(Property.metaType(), &key);
        }
        switch (Property.metaType().id()) {
        case QMetaType::Int:
            expect(LayoutValue::Kind::Integer, QStringLiteral("an integer"));
            // Already within int: the layout reader rejects larger numbers.
            return value.Integer;
        case QMetaType::Bool:
            if (value.Type == LayoutValue::Kind::Identifier) {
                if (value.Text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                    return true;
                if (value.Text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                    return false;
            }
            // Also reached by an identifier other than True or False. fail() does not return, so
            // there is no fall into the next case.
            fail(Source.Line, Item, QStringLiteral("%1 needs True or False, not %2").arg(Source.Name, value.Describe()));
        case QMetaType::QString:
            expect(LayoutValue::Kind::String, QStringLiteral("a string"));
            return value.Text;
        case QMetaType::QStringList:
            expect(LayoutValue::Kind::StringList, QStringLiteral("a string list"));
            return value.Strings;
        default:
            fail(Source.Line, Item, QStringLiteral("%1 cannot be set from a layout").arg(Source.Name));
        }
    }

    static QString enumNames(const QMetaEnum &Enumerator)
    {
        QStringList names;
        for (int i = 0; i < Enumerator.keyCount(); ++i)
            names << QLatin1String(Enumerator.key(i));
        return names.join(QLatin1String(", "));
    }

    void fillCollection(TCollection &Collection, const QString &Item, const LayoutProperty &Property)
    {
        if (Property.Value.Type != LayoutValue::Kind::Collection)
            fail(Property.Line, Item,
                 QStringLiteral("%1 needs a collection, not %2").arg(Property.Name, Property.Value.Describe()));
        // The layout gives the whole contents: items the component made for itself are dropped,
        // and an empty <> leaves the collection empty.
        Collection.Clear();
        int position = 0;
        for (const LayoutItem &entry : Property.Value.Items) {
            QObject *element = Collection.AddItem();
            // Names the element in error messages, counting from 0: the second entry of Panels in
            // StatusBar1 is "StatusBar1.Panels[1]". A collection inside an item extends that name
            // further.
            const QString elementName = QStringLiteral("%1.%2[%3]").arg(Item, Property.Name).arg(position++);
            for (const LayoutProperty &elementProperty : entry.Properties)
                applyProperty(*element, elementName, elementProperty);
        }
    }

    void bindEvent(QObject &Target, const QString &Item, const LayoutProperty &Property, const QMetaMethod &Signal)
    {
        if (Property.Value.Type != LayoutValue::Kind::Identifier)
            fail(Property.Line, Item,
                 QStringLiteral("%1 needs a handler name, not %2").arg(Property.Name, Property.Value.Describe()));
        const QMetaObject *formMeta = form_.metaObject();
        // A handler name is an identifier, so this signature is already in
        // normalised form.
        const QByteArray signature = (Property.Value.Text + QStringLiteral("(QObject*)")).toLatin1();
        // Gives -1 when there is no such method. As inherited methods have the lower indices, the
        // one comparison below refuses both a missing handler and an inherited one.
        const int index = formMeta->indexOfMethod(signature.constData());
        // Handlers are the form class's own slots, never the methods it
        // inherits from the layer or from Qt.
        if (index < TForm::staticMetaObject.methodCount() || formMeta->method(index).methodType() != QMetaMethod::Slot)
            fail(Property.Line, Item,
                 QStringLiteral("%1 has no handler %2 for %3")
                         .arg(QLatin1String(formMeta->className()), Property.Value.Text, Property.Name));
        // A repeated event replaces its earlier binding instead of calling two handlers. Deleting
        // the receiver also ends its connection, and findChildren returns a list of its own, so
        // deleting while looping is fine.
        for (THandlerCall *bound : Target.findChildren<THandlerCall *>(Qt::FindDirectChildrenOnly)) {
            if (bound->Signal() == Signal.methodIndex())
                delete bound;
        }
        auto *call = new THandlerCall(Target, Signal.methodIndex(), form_, index);
        // The signal is known only at run time, so the connection is made from two QMetaMethods
        // and the slot has to be looked up too.
        const QMetaMethod slot = call->metaObject()->method(call->metaObject()->indexOfSlot("Call(QObject*)"));
        if (!QObject::connect(&Target, Signal, call, slot))
            fail(Property.Line, Item, QStringLiteral("%1 cannot be bound to %2").arg(Property.Name, Property.Value.Text));
    }

    void bindFields(const LayoutObject &Root)
    {
        const QMetaObject *meta = form_.metaObject();
        // Starting at TForm's property count skips everything TForm and its bases declare and
        // leaves the properties of the classes derived from it.
        for (int i = TForm::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
            const QMetaProperty field = meta->property(i);
            if (!(field.metaType().flags() & QMetaType::PointerToQObject) || !field.isWritable())
                continue;
            const QString name = QLatin1String(field.name());
            QWidget *component = form_.FindComponent(name);
            if (!component)
                fail(Root.Line, Root.Name, QStringLiteral("field %1 has no matching control").arg(name));
            // The class is null when Qt's type data does not know the pointed-to type; the check
            // is then skipped.
            const QMetaObject *fieldClass = field.metaType().metaObject();
            if (fieldClass && !component->metaObject()->inherits(fieldClass))
                fail(Root.Line, Root.Name,
                     QStringLiteral("field %1 is a %2, but the control is a %3")
                             .arg(name, QLatin1String(fieldClass->className()), QLatin1String(component->metaObject()->className())));
            // QVariant copies the pointer value found at this address, so the widget is first
            // turned into a QObject *, the address a pointer to any moc class shares.
            QObject *object = component;
            field.write(&form_, QVariant(field.metaType(), &object));
        }
    }

    TForm &form_;
    const QString &resource_;
    // Plain pointers in creation order, with parents before their children.
    std::vector<TControl *> loaded_;
};

} // namespace

void BuildForm(TForm &Form, const LayoutObject &Root, const QString &Resource)
{
    Builder(Form, Resource).Build(Root);
}

#include "formbuilder.moc"
