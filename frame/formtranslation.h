#pragma once
// Translates a window's texts from the language table (foundation/langtable.h) class by class,
// and gives a widget tree one font face. Main thread only: both write into live widgets. The
// caller loads the table first (GF_LoadCurrentLanguage) and translates afterwards; a reload
// alone changes nothing on screen.
//
// Sections and keys: the section is the window's objectName, hints come from the section
// objectName + "_HINTS"; the key is the widget's (or action's) objectName. Objects without an
// objectName, and Qt's own inner ones (named "qt_..." or "_q_..."), are not translated. The default
// of every lookup is the text the widget shows now, so a missing file, section or key leaves it as
// it is, and a second translation starts from what the first one left.
//
// How a widget's design class is recognised, first match wins:
//  1. the dynamic property "designClass" (kDesignClassProperty), a string naming the design
//     class, when it is set; a name without a rule below makes the widget a plain container;
//  2. otherwise its Qt type:
//
//   Qt type      design class                       what is translated
//   QAction      TMenuItem (popup-menu item)        text (escapes kept as they stand)
//   QPushButton  TscGPButton, TscGPCharGlyphButton  text; toolTip from the _HINTS section
//   QToolButton  TscGPGlyphButton (title-bar and    nothing
//                glyph-only buttons: close,
//                minimise, save)
//   QLabel       TscGPLabel                         toolTip from _HINTS; then text, when the
//                                                   text or (text empty) the new toolTip is not
//                                                   empty
//   QLineEdit    TscGPEdit, TscGPPasswordEdit       placeholderText when not empty; then the
//                                                   layout direction: right-to-left when
//                                                   GV_RightToLeft is set, else left-to-right
//   other        container (panels, frames, scroll  nothing of its own; its children are walked
//                areas, tab widgets and pages,
//                progress bars, text logs)
//
// Markers, needed only where one Qt type stands for design classes with different rules
// (set them with LF_SetDesignClass before the first translation):
//   QLabel + "TImage"          a picture such as the caption icon: toolTip from the window's
//                              own section (not _HINTS); the text is not touched
//   QLabel + "TscGPPanel"      a panel that shows a caption (a title strip): text only, the
//                              toolTip is not translated
//   QLabel + "TscGPCharImage"  a glyph picture: nothing is translated
// Every translated text, except menu items and the window title, has its ini escapes undone
// (IniDecodeValue). A tooltip shows whenever it is not empty; there is no separate switch.
//
// The walk: the window's title first (key = its objectName; a window named "PrimaryForm"
// keeps its title), then every child object in creation order, depth first. Line edits are not
// walked into. Child windows (a dialog parented to the window) are forms of their own and are
// not walked: translate them with LF_TradForm. Popup menus are walked (their actions are the
// menu items). Tab captions of a QTabWidget are never translated here.
// Kinds that no window of ours has (check boxes, radio buttons, list views, toggle switches,
// combo boxes, tool-bar and speed buttons, group boxes) have no rule.

#include <QString>

class QObject;
class QWidget;

// The dynamic property naming a widget's design class.
inline constexpr const char *kDesignClassProperty = "designClass";

// Marks a widget with its design class (see the table above).
void LF_SetDesignClass(QObject *object, const QString &designClass);

// Translates the window and everything in it, section = its objectName. With skipIfEnglish set
// and GV_UILanguage "English" (any letter case) nothing happens; every caller passes false.
void LF_TradForm(QWidget *form, bool skipIfEnglish = false);

// The walk behind LF_TradForm: the title of component when it is a window, then everything
// below it, with the given section.
void LF_TradComponents(QObject *component, const QString &section);

// Gives control and every widget below it (child windows excluded) the font family fontName,
// keeping the other font attributes. A failure is logged and ends the walk.
void LF_ModifyFontsFor(QWidget *control, const QString &fontName);
