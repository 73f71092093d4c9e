/*
 * Checks how LF_TradForm translates a widget tree from the loaded language table, and how
 * LF_ModifyFontsFor changes font faces. Each test writes a Lang file into a temporary folder and
 * loads it with GF_LoadLanguageIniFromFile. It then builds a SmallForm whose widgets cover each
 * kind the translation treats differently, runs the translation and reads back texts, hints,
 * direction and fonts. The fixture restores the UI language and the right-to-left flag that the
 * tests change.
 */
#include "foundation/globalvars.h"
#include "foundation/langtable.h"
#include "frame/formtranslation.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Section Fmain gives texts keyed by object name and Fmain_HINTS gives hints. Values use &#61;,
// &#91;, &#93; and backticks, which the expectations show turning into =, [, ] and an apostrophe.
// Entries reading non deve comparire, the hints-section entries for imgMainIcon and pan_title, and
// P123 belong to widgets or places that must ignore them; the line with an empty key must match
// nothing.
const QByteArray kItaliano = "[Fmain]\n"
                             "Fmain=Trasferimento file\n"
                             "scGPLabelLab_AppTitle=Trasferimento &#61; file\n"
                             "scGPLabel_HintOnly=da suggerimento\n"
                             "scGPLabel_Empty=non deve comparire\n"
                             "scGPButton_ClearList=Svuota\n"
                             "CloseButton=X\n"
                             "scGPEdit_InputTyping=Scrivi &#91;qui&#93;\n"
                             "imgMainIcon=Icona `principale`\n"
                             "pan_title=Messaggio\n"
                             "MessageImage=non deve comparire\n"
                             "Connect=Connetti &#61;\n"
                             "scGPLabel_FileName=nome tradotto\n"
                             "scGPLabel_InPage=nella pagina\n"
                             "P123=non per le schede\n"
                             "scGPLabel_Dialog=non deve comparire\n"
                             "=non deve comparire\n"
                             "[Fmain_HINTS]\n"
                             "scGPLabelLab_AppTitle=Titolo\n"
                             "scGPLabel_HintOnly=suggerimento &#61; qui\n"
                             "scGPButton_ClearList=Svuota lista\n"
                             "CloseButton=Chiudi\n"
                             "imgMainIcon=sezione sbagliata\n"
                             "pan_title=non per i pannelli\n"
                             "MessageImage=non deve comparire\n";

// A window built like ours: panels, labels, buttons, an edit, a list with one item frame, a
// tab page, a popup menu and a dialog of its own.
struct SmallForm
{
    // Every widget is a child of form, directly or through the reparenting done by setWidget and
    // addTab, so form owns and deletes them all; the member pointers do not own anything.
    SmallForm()
    {
        form.setObjectName("Fmain");
        form.setWindowTitle("Design title");
        auto *panel = new QFrame(&form);
        panel->setObjectName("scGPPanel_Title");
        panel->setToolTip("Panel hint");
        title = named(new QLabel("File Transfer", panel), "scGPLabelLab_AppTitle");
        hintOnly = named(new QLabel(panel), "scGPLabel_HintOnly");
        empty = named(new QLabel(panel), "scGPLabel_Empty");
        clear = named(new QPushButton(panel), "scGPButton_ClearList");
        clear->setToolTip("Clear list");
        close = named(new QToolButton(panel), "CloseButton");
        close->setToolTip("Close");
        edit = named(new QLineEdit(panel), "scGPEdit_InputTyping");
        edit->setPlaceholderText("Type your message ...");
        icon = named(new QLabel(panel), "imgMainIcon");
        // The design class, not the Qt type, makes the translation treat these labels as a
        // picture, a captioned panel and a glyph picture.
        LF_SetDesignClass(icon, "TImage");
        QPixmap pixmap(4, 4);
        pixmap.fill(Qt::red);
        icon->setPixmap(pixmap);
        icon->setToolTip("icon");
        caption = named(new QLabel("Message", panel), "pan_title");
        LF_SetDesignClass(caption, "TscGPPanel");
        caption->setToolTip("title hint");
        glyph = named(new QLabel("G", panel), "MessageImage");
        LF_SetDesignClass(glyph, "TscGPCharImage");
        glyph->setToolTip("glyph");
        // Has no object name, so no key can match it.
        anonymous = new QLabel("keep", &form);

        auto *menu = new QMenu(&form);
        menu->setObjectName("PopupMenu_Action");
        connect = menu->addAction("Connect");
        connect->setObjectName("Connect");

        auto *scroll = named(new QScrollArea(&form), "scScrollBox_FileTransfer");
        // The list widget stays unnamed; only the item frame inside it carries a name, and the
        // label inside that frame must still be reached.
        auto *list = new QWidget;
        scroll->setWidget(list);
        auto *item = named(new QWidget(list), "FR_FileItem_7");
        fileName = named(new QLabel("C:/data/file.txt", item), "scGPLabel_FileName");

        tabs = named(new QTabWidget(&form), "scGPPageControl_Chats");
        auto *page = named(new QWidget, "P123");
        tabs->addTab(page, "123");
        inPage = named(new QLabel("In page", page), "scGPLabel_InPage");

        // A QDialog child is a window of its own, which both the translation and the font walk
        // leave untouched.
        dialog = named(new QDialog(&form), "MessageForm");
        dialogLabel = named(new QLabel("Dialog text", dialog), "scGPLabel_Dialog");
    }

    // Returns the same pointer with its type kept, so a widget can be named where it is created.
    template <typename T> static T *named(T *object, const char *name)
    {
        object->setObjectName(name);
        return object;
    }

    QWidget form;
    QLabel *title, *hintOnly, *empty, *icon, *caption, *glyph, *anonymous, *fileName, *inPage,
        *dialogLabel;
    QPushButton *clear;
    QToolButton *close;
    QLineEdit *edit;
    QAction *connect;
    QTabWidget *tabs;
    QDialog *dialog;
};

class FormTranslationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.path() + "/";
        m_oldLanguage = GV_UILanguage;
    }

    void TearDown() override
    {
        GV_UILanguage = m_oldLanguage;
        GV_RightToLeft = false;
        // Reloads under the name None, for which the temporary folder holds no Lang file.
        GF_LoadLanguageIniFromFile("None", m_folder);
    }

    // Writes the bytes to Lang followed by the language name in the temporary folder, then loads
    // that language; an ASSERT failure here only leaves this helper, not the calling test.
    void load(const QString &language, const QByteArray &bytes)
    {
        QFile f(m_folder + "Lang" + language);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
        f.close();
        GF_LoadLanguageIniFromFile(language, m_folder);
    }

    QTemporaryDir m_dir;
    QString m_folder;
    QString m_oldLanguage;
};

TEST_F(FormTranslationTest, TranslatesEachWidgetKindByItsRule)
{
    load("Italiano", kItaliano);
    SmallForm f;
    LF_TradForm(&f.form);

    // The window title comes from the entry keyed by the form's own name in its section.
    EXPECT_EQ(f.form.windowTitle(), "Trasferimento file");
    // Label: hint from _HINTS, text from the form's section, both unescaped.
    EXPECT_EQ(f.title->text(), "Trasferimento = file");
    EXPECT_EQ(f.title->toolTip(), "Titolo");
    // An empty label takes a text once its new hint is not empty, and not otherwise.
    EXPECT_EQ(f.hintOnly->toolTip(), "suggerimento = qui");
    EXPECT_EQ(f.hintOnly->text(), "da suggerimento");
    // The section has text for this label but the hints section has no entry, so the label stays
    // empty.
    EXPECT_EQ(f.empty->text(), "");
    // Button: text and hint.
    EXPECT_EQ(f.clear->text(), "Svuota");
    EXPECT_EQ(f.clear->toolTip(), "Svuota lista");
    // Glyph-only tool button: nothing.
    EXPECT_EQ(f.close->text(), "");
    // Its section entry and its hints entry are both ignored.
    EXPECT_EQ(f.close->toolTip(), "Close");
    // Edit: the prompt, and left-to-right.
    EXPECT_EQ(f.edit->placeholderText(), "Scrivi [qui]");
    EXPECT_EQ(f.edit->layoutDirection(), Qt::LeftToRight);
    // Picture: hint from the form's own section; the picture stays.
    EXPECT_EQ(f.icon->toolTip(), "Icona 'principale'");
    EXPECT_FALSE(f.icon->pixmap().isNull());
    // Captioned panel: text only.
    EXPECT_EQ(f.caption->text(), "Messaggio");
    // The hints section's pan_title entry is not used.
    EXPECT_EQ(f.caption->toolTip(), "title hint");
    // A glyph picture and an unnamed label keep everything.
    EXPECT_EQ(f.glyph->text(), "G");
    EXPECT_EQ(f.glyph->toolTip(), "glyph");
    EXPECT_EQ(f.anonymous->text(), "keep");
    // Menu item: not unescaped.
    EXPECT_EQ(f.connect->text(), "Connetti &#61;");
    // Inside the list's item frame and inside a tab page; the tab caption stays.
    EXPECT_EQ(f.fileName->text(), "nome tradotto");
    EXPECT_EQ(f.inPage->text(), "nella pagina");
    // The page's P123 entry does not reach the tab caption.
    EXPECT_EQ(f.tabs->tabText(0), "123");
    // A dialog of its own is not part of the window.
    EXPECT_EQ(f.dialogLabel->text(), "Dialog text");
}

TEST_F(FormTranslationTest, SecondTranslationStartsFromTheFirstOne)
{
    load("Italiano", kItaliano);
    SmallForm f;
    LF_TradForm(&f.form);
    // The new file lacks most keys: the previous language's texts stay.
    load("Francais", "[fmain]\nSCGPBUTTON_CLEARLIST=Vider\n");
    LF_TradForm(&f.form);
    // Vider was found although the section and key are written in a different case, so lookups
    // ignore case.
    EXPECT_EQ(f.clear->text(), "Vider");
    // The new file has no hints section, so the Italian hint stays.
    EXPECT_EQ(f.clear->toolTip(), "Svuota lista");
    EXPECT_EQ(f.title->text(), "Trasferimento = file");
    EXPECT_EQ(f.form.windowTitle(), "Trasferimento file");
}

TEST_F(FormTranslationTest, EnglishFileOverridesDesignTextsUnlessSkipped)
{
    load("English", "[Fmain]\nscGPLabelLab_AppTitle=File transfers\n");
    GV_UILanguage = "english";
    SmallForm f;
    // With true and the UI language set to English, the design texts are kept; the plain call
    // after it applies the English file.
    LF_TradForm(&f.form, true);
    EXPECT_EQ(f.title->text(), "File Transfer");
    LF_TradForm(&f.form);
    EXPECT_EQ(f.title->text(), "File transfers");
    // A key that the file lacks keeps the designed text.
    EXPECT_EQ(f.clear->toolTip(), "Clear list");
}

TEST_F(FormTranslationTest, PrimaryFormKeepsItsTitle)
{
    load("Italiano", "[PrimaryForm]\nPrimaryForm=Tradotto\nscGPLabelLab_AppTitle=Titolo\n");
    SmallForm f;
    f.form.setObjectName("PrimaryForm");
    LF_TradForm(&f.form);
    // A form named PrimaryForm keeps its design title even though its section has an entry for it,
    // while its children are still translated.
    EXPECT_EQ(f.form.windowTitle(), "Design title");
    EXPECT_EQ(f.title->text(), "Titolo");
}

TEST_F(FormTranslationTest, RightToLeftFlagSetsTheEditDirection)
{
    load("Arabic", "[Fmain]\n");
    SmallForm f;
    GV_RightToLeft = true;
    // The flag is read on each translation and sets the edit's direction either way, so turning it
    // off restores left-to-right.
    LF_TradForm(&f.form);
    EXPECT_EQ(f.edit->layoutDirection(), Qt::RightToLeft);
    GV_RightToLeft = false;
    LF_TradForm(&f.form);
    EXPECT_EQ(f.edit->layoutDirection(), Qt::LeftToRight);
}

TEST_F(FormTranslationTest, FontWalkSetsTheFaceAndKeepsTheRest)
{
    SmallForm f;
    QFont big = f.title->font();
    big.setPointSize(17);
    big.setBold(true);
    f.title->setFont(big);
    // Taken before the walk, since the dialog, being a separate window, must keep its face.
    const QString dialogFamily = f.dialogLabel->font().family();

    LF_ModifyFontsFor(&f.form, "Roboto");

    EXPECT_EQ(f.form.font().family(), "Roboto");
    EXPECT_EQ(f.title->font().family(), "Roboto");
    // Only the family changes; the size and weight set on the label survive.
    EXPECT_EQ(f.title->font().pointSize(), 17);
    EXPECT_TRUE(f.title->font().bold());
    EXPECT_EQ(f.fileName->font().family(), "Roboto");
    EXPECT_EQ(f.inPage->font().family(), "Roboto");
    EXPECT_EQ(f.dialogLabel->font().family(), dialogFamily);
}

} // namespace
