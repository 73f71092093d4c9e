/*
 * Checks chat saving: the proposed file name built from an id and a day, the reduction of an id to
 * one file-name component, writing lines as UTF-8 text, and the dialog seam that returns a preset
 * path. File writes go into a temporary folder owned by the fixture.
 */
#include "talkpane/chatsave.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace talkpane;

namespace {

TEST(ChatSave, ProposalNamesTheFirstParticipantAndTheDay)
{
    // Form: CHAT_, the id, an underscore, then the ISO date.
    EXPECT_EQ(ChatSaveProposal("123456789", QDate(2024, 3, 5)), "CHAT_123456789_2024-03-05");
}

TEST(ChatSave, PeerIdBecomesASafeComponent)
{
    const struct
    {
        QString id;
        QString safe;
    } cases[] = {
        {"123 456", "123 456"},
        {"../../etc/passwd", "___.._etc_passwd"},
        {"..", "__"},
        {".hidden", "_hidden"},
        {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
        {QStringLiteral("x\ny\tz") + QChar(0) + "w", "x_y_z_w"},
        {QStringLiteral("ab\u202Etxt.exe"), "ab_txt.exe"}, // no bidi override
        {QStringLiteral("  pad  "), "pad"},
        {QString(300, u'a'), QString(100, u'a')},
        {QStringLiteral("Zoë"), QStringLiteral("Zoë")},
    };
    // Traced rules: separators, characters Windows reserves, controls and the bidi override each
    // become "_". Leading dots are replaced, so "../../etc/passwd" gives "___" then
    // ".._etc_passwd". Ends are trimmed of spaces, length is cut to 100, and non-ASCII letters
    // stay.
    for (const auto &c : cases) {
        EXPECT_EQ(SafeFileNameComponent(c.id), c.safe) << c.id.toStdString();
        // Whatever the id, the proposal holds no slash.
        EXPECT_FALSE(ChatSaveProposal(c.id, QDate(2024, 1, 1)).contains(u'/'));
    }
}

class ChatSaveFile : public testing::Test
{
protected:
    QByteArray read(const QString &path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // QTemporaryDir removes its folder with the fixture.
    QTemporaryDir dir;
};

TEST_F(ChatSaveFile, WritesOneUtf8LinePerParagraph)
{
    const QString path = dir.filePath("chat.txt");
    QString error;
    ASSERT_TRUE(
        WriteChatText(path, {"_________  Tue 5 March  _________", " ", "ciao è €", ""}, &error))
        << error.toStdString();
    // Each line ends in "\n", the empty last one too; è and € appear as their UTF-8 bytes.
    EXPECT_EQ(read(path),
              QByteArray("_________  Tue 5 March  _________\n \nciao \xC3\xA8 \xE2\x82\xAC\n\n"));
}

TEST_F(ChatSaveFile, ReplacesAnOlderFileWhole)
{
    const QString path = dir.filePath("chat.txt");
    ASSERT_TRUE(WriteChatText(path, {"a much longer first version"}, nullptr));
    // The shorter second write leaves no tail of the first.
    ASSERT_TRUE(WriteChatText(path, {"b"}, nullptr));
    EXPECT_EQ(read(path), "b\n");
}

TEST_F(ChatSaveFile, FailureReportsAndLeavesNothingBehind)
{
    QString error;
    EXPECT_FALSE(WriteChatText(dir.filePath("missing/chat.txt"), {"x"}, &error));
    EXPECT_FALSE(error.isEmpty());
    // A folder where the file should go: the folder stays as it was.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken"));
    // The target is an existing folder, so the write fails.
    EXPECT_FALSE(WriteChatText(dir.filePath("taken"), {"x"}, &error));
    EXPECT_TRUE(QFileInfo(dir.filePath("taken")).isDir());
    // No file of any name is left in the folder afterwards.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);
}

TEST(ChatSaveDialogSeam, NextAnswerIsGivenOnce)
{
    TChatSaveDialog::setNextAnswer("/tmp/x.txt");
    // ask returns the preset path; a null parent is accepted.
    EXPECT_EQ(TChatSaveDialog::ask(nullptr, "CHAT_1"), "/tmp/x.txt");
    TChatSaveDialog::setNextAnswer("");
    EXPECT_EQ(TChatSaveDialog::ask(nullptr, "CHAT_1"), "");
}

} // namespace
