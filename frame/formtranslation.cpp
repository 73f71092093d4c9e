/*
 * Implements the translation walk. LF_TradComponents translates a window's title, then
 * translateChildren visits every child depth first, picks its rule from kClassRules through
 * ruleFor, and calls that rule with the object's name as key and the main and hints sections. Each
 * rule reads the widget's current property as the lookup default and writes only through
 * setPropertyText, which skips missing properties and unchanged text. applyFontFamily is a
 * separate recursive walk that changes only the font family.
 */
#include "frame/formtranslation.h"

#include "foundation/globalvars.h"
#include "foundation/ini.h"
#include "foundation/langtable.h"
#include "foundation/writelog.h"
#include "frame/exceptiontext.h"

#include <QAction>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace {

// The two language-table sections a walk reads: main for texts and titles, hints for tooltips.
struct TSections
{
    QString main;
    QString hints;
};

// The rules read and write Qt properties, so a marker may stand on any widget that has them.
QString propertyText(const QObject *object, const char *name)
{
    return object->property(name).toString();
}

void setPropertyText(QObject *object, const char *name, const QString &value)
{
    // Objects without the property are left alone; setProperty would otherwise add a dynamic
    // property of that name.
    if (object->metaObject()->indexOfProperty(name) < 0)
        return;
    // Unchanged text is not written back: a label's setText would drop its picture.
    if (object->property(name).toString() != value)
        object->setProperty(name, value);
}

QString readDecoded(const QString &section, const QString &key, const QString &current)
{
    // The decode runs on whatever the lookup returns, including the current text when the key is
    // missing.
    return IniDecodeValue(LF_ReadLangString(section, key, current));
}

void tradMenuItem(QObject *item, const QString &name, const TSections &s)
{
    setPropertyText(item, "text", LF_ReadLangString(s.main, name, propertyText(item, "text")));
}

void tradButton(QObject *button, const QString &name, const TSections &s)
{
    setPropertyText(button, "text", readDecoded(s.main, name, propertyText(button, "text")));
    setPropertyText(button, "toolTip", readDecoded(s.hints, name, propertyText(button, "toolTip")));
}

void tradLabel(QObject *label, const QString &name, const TSections &s)
{
    // The hint is read first because the text is translated only when the current text or this new
    // hint is not empty; a label with empty text and no hint entry keeps its empty text.
    const QString hint = readDecoded(s.hints, name, propertyText(label, "toolTip"));
    setPropertyText(label, "toolTip", hint);
    const QString text = propertyText(label, "text");
    if (!text.isEmpty() || !hint.isEmpty())
        setPropertyText(label, "text", readDecoded(s.main, name, text));
}

void tradCaption(QObject *panel, const QString &name, const TSections &s)
{
    // Unlike the label rule, this condition uses the current toolTip, which this rule never
    // translates.
    const QString text = propertyText(panel, "text");
    if (!text.isEmpty() || !propertyText(panel, "toolTip").isEmpty())
        setPropertyText(panel, "text", readDecoded(s.main, name, text));
}

void tradEdit(QObject *edit, const QString &name, const TSections &s)
{
    const QString prompt = propertyText(edit, "placeholderText");
    if (!prompt.isEmpty())
        setPropertyText(edit, "placeholderText", readDecoded(s.main, name, prompt));
    // The layout direction is set whether or not the placeholder changed, so every walk reapplies
    // GV_RightToLeft.
    if (auto *widget = qobject_cast<QWidget *>(edit))
        widget->setLayoutDirection(GV_RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

void tradPicture(QObject *picture, const QString &name, const TSections &s)
{
    setPropertyText(picture, "toolTip",
                    readDecoded(s.main, name, propertyText(picture, "toolTip")));
}

using TRule = void (*)(QObject *, const QString &, const TSections &);

// One row of the rule table, matched by marker name or by Qt type.
struct TClassRule
{
    const char *designClass;
    const QMetaObject *qtType; // the Qt type that stands for it unmarked; null: by marker only
    TRule apply;               // null: nothing of its own to translate
};

// The class rules, in test order (see the header for the mapping).
const TClassRule kClassRules[] = {
    {"TMenuItem", &QAction::staticMetaObject, tradMenuItem},
    {"TscGPButton", &QPushButton::staticMetaObject, tradButton},
    {"TscGPCharGlyphButton", nullptr, tradButton},
    {"TscGPGlyphButton", &QToolButton::staticMetaObject, nullptr},
    {"TscGPLabel", &QLabel::staticMetaObject, tradLabel},
    {"TscGPPanel", nullptr, tradCaption},
    {"TscGPEdit", &QLineEdit::staticMetaObject, tradEdit},
    {"TscGPPasswordEdit", nullptr, tradEdit},
    {"TImage", nullptr, tradPicture},
};

const TClassRule *ruleFor(const QObject *object)
{
    // A set marker decides alone and the Qt type is not consulted; "TscGPCharImage", which has no
    // row, ends here with no rule.
    const QVariant marker = object->property(kDesignClassProperty);
    if (marker.isValid()) {
        const QByteArray designClass = marker.toString().toLatin1();
        for (const TClassRule &rule : kClassRules) {
            if (designClass == rule.designClass)
                return &rule;
        }
        return nullptr;
    }
    // The first row whose type the object inherits wins, so a QLabel subclass without a marker
    // matches the TscGPLabel row.
    for (const TClassRule &rule : kClassRules) {
        if (rule.qtType && object->metaObject()->inherits(rule.qtType))
            return &rule;
    }
    return nullptr;
}

// Qt names some of its inner widgets; they are not ours to translate.
bool isOwnName(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_")) &&
           !name.startsWith(QLatin1String("_q_"));
}

// A window of its own; popup menus belong to the window they sit in.
bool isForm(const QObject *object)
{
    const auto *widget = qobject_cast<const QWidget *>(object);
    return widget && widget->isWindow() && !qobject_cast<const QMenu *>(widget);
}

void translateChildren(const QObject *parent, const TSections &sections)
{
    // The child list is copied first, so a rule that adds or removes children does not disturb
    // this loop.
    const QObjectList children = parent->children();
    for (QObject *child : children) {
        if (isForm(child))
            continue;
        const QString name = child->objectName();
        // Unnamed and Qt-internal objects get no rule, but their children are still walked below.
        if (isOwnName(name)) {
            if (const TClassRule *rule = ruleFor(child); rule && rule->apply)
                rule->apply(child, name, sections);
        }
        // What lies inside a line edit is Qt's own.
        if (!qobject_cast<QLineEdit *>(child))
            translateChildren(child, sections);
    }
}

void applyFontFamily(QWidget *widget, const QString &fontName)
{
    QFont font = widget->font();
    font.setFamily(fontName);
    widget->setFont(font);
    const QObjectList children = widget->children();
    for (QObject *child : children) {
        // Child windows are neither changed nor descended into, so a dialog keeps its own font.
        auto *childWidget = qobject_cast<QWidget *>(child);
        if (childWidget && !childWidget->isWindow())
            applyFontFamily(childWidget, fontName);
    }
}

} // namespace

void LF_SetDesignClass(QObject *object, const QString &designClass)
{
    object->setProperty(kDesignClassProperty, designClass);
}

void LF_TradForm(QWidget *form, bool skipIfEnglish)
{
    if (!form)
        return;
    if (skipIfEnglish && GV_UILanguage.compare(QLatin1String("English"), Qt::CaseInsensitive) == 0)
        return;
    LF_TradComponents(form, form->objectName());
}

void LF_TradComponents(QObject *component, const QString &section)
{
    if (!component)
        return;
    if (isForm(component)) {
        auto *form = static_cast<QWidget *>(component);
        const QString name = form->objectName();
        // The title key is the window's own objectName, looked up in the given section, which need
        // not be that same name.
        if (name != QLatin1String("PrimaryForm"))
            form->setWindowTitle(LF_ReadLangString(section, name, form->windowTitle()));
    }
    // The hints section is derived here; section "MainForm" reads its tooltips from
    // "MainForm_HINTS".
    translateChildren(component, {section, section + QLatin1String("_HINTS")});
}

void LF_ModifyFontsFor(QWidget *control, const QString &fontName)
{
    if (!control)
        return;
    try {
        applyFontFamily(control, fontName);
    } catch (...) {
        GF_WriteLog(QStringLiteral("[UN_LanguageFunction.LF_ModifyFontsFor] error: ") +
                        frame::currentExceptionText(),
                    true);
    }
}
