#include "foundation/langtable.h"

#include "foundation/globalvars.h"
#include "foundation/ini.h"
#include "foundation/initext.h"
#include "foundation/strutils.h"
#include "foundation/writelog.h"
#include "platform/system/settingsfile.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <memory>
#include <mutex>
#include <optional>

std::atomic<bool> GV_RightToLeft{false};

namespace {

const QString kLoadTag = QStringLiteral("[UN_GlobalFunction.GF_LoadLanguageIniFromFile]");
const QString kMessagesSection = QStringLiteral("MESSAGES_STRINGS");

// One loaded language file; never changed once built.
class TLangTable
{
public:
    TLangTable() = default;
    explicit TLangTable(const TIniText &ini)
    {
        ini.forEachValue([this](const QString &section, const QString &key, const QString &value) {
            QHash<QString, QString> &keys = FSections[section.toCaseFolded()];
            const QString folded = key.toCaseFolded();
            if (!keys.contains(folded))
                keys.insert(folded, value);
        });
    }

    std::optional<QString> value(const QString &section, const QString &key) const
    {
        const auto keys = FSections.constFind(section.toCaseFolded());
        if (keys == FSections.constEnd())
            return std::nullopt;
        const auto found = keys->constFind(key.toCaseFolded());
        if (found == keys->constEnd())
            return std::nullopt;
        return *found;
    }

    // The decoded translation of a message; remembered, as the windows ask for the same few
    // messages many times a second (every row on every refresh).
    QString message(const QString &text) const
    {
        {
            std::lock_guard lock(m_messagesLock);
            const auto known = m_messages.constFind(text);
            if (known != m_messages.constEnd())
                return *known;
        }
        QString result =
            IniDecodeValue(value(kMessagesSection, IniEncodeValue(text)).value_or(text));
        std::lock_guard lock(m_messagesLock);
        if (m_messages.size() < kRememberedMessages)
            m_messages.insert(text, result);
        return result;
    }

private:
    // Messages are the program's own texts, a few hundred at most; a table never holds more.
    static constexpr qsizetype kRememberedMessages = 1024;

    QHash<QString, QHash<QString, QString>> FSections;
    mutable std::mutex m_messagesLock;
    mutable QHash<QString, QString> m_messages;
};

// The table is replaced whole; a reader keeps its copy of the pointer until it is done.
std::mutex GV_LangIniLock;
std::shared_ptr<const TLangTable> GV_LangIni;

std::shared_ptr<const TLangTable> currentTable()
{
    std::lock_guard lock(GV_LangIniLock);
    return GV_LangIni;
}

void storeTable(std::shared_ptr<const TLangTable> table)
{
    std::shared_ptr<const TLangTable> old;
    std::lock_guard lock(GV_LangIniLock);
    old = std::exchange(GV_LangIni, std::move(table));
    // old goes after the lock is released (declared first, destroyed last).
}

QString withApostrophes(QString text)
{
    text.replace(u'`', u'\'');
    return text;
}

// A language name comes from the master; it must name a file inside the folder.
bool isPlainLanguageName(const QString &language)
{
    return !language.contains(u'/') && !language.contains(u'\\') && !language.contains(QChar(0)) &&
           !language.contains(QStringLiteral(".."));
}

// For the log line: control characters would break it.
QString printable(QString text)
{
    for (QChar &c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u'?';
    }
    return text;
}

// The file of that name in folder, or else the first one whose name matches ignoring case.
QString languageFilePath(const QString &folder, const QString &fileName)
{
    const QString exact = folder + fileName;
    if (QFile::exists(exact))
        return exact;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : names) {
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            return folder + name;
    }
    return exact;
}

// The table's translation of text, decoded; text itself (decoded) without one.
QString translated(const QString &text)
{
    if (const auto table = currentTable())
        return table->message(text);
    return IniDecodeValue(text);
}

} // namespace

void GF_LoadLanguageIniFromFile(const QString &language, const QString &folder)
{
    if (!isPlainLanguageName(language)) {
        storeTable(std::make_shared<const TLangTable>());
        GF_WriteLog(kLoadTag + QStringLiteral(" - Error loading language file: refused language "
                                              "name \"%1\"")
                                   .arg(printable(language)),
                    true);
        return;
    }
    const QString path = languageFilePath(folder, QStringLiteral("Lang") + language);
    const platform::SettingsFileRead file =
        platform::readSettingsFile(path, platform::FileTrust::Any);
    if (file.status != platform::SettingsFileRead::Status::Read) {
        storeTable(std::make_shared<const TLangTable>());
        const QString reason = file.status == platform::SettingsFileRead::Status::Missing
                                   ? QStringLiteral("No such file or directory")
                                   : file.reason;
        GF_WriteLog(kLoadTag + QStringLiteral(" - Error loading language file: Cannot open file "
                                              "\"%1\". %2")
                                   .arg(path, reason),
                    true);
        return;
    }
    storeTable(std::make_shared<const TLangTable>(TIniText::fromBytes(file.bytes)));
}

void GF_LoadCurrentLanguage()
{
    GF_LoadLanguageIniFromFile(GV_UILanguage, GV_LangFolder);
}

bool LF_IsLanguageLoaded()
{
    return currentTable() != nullptr;
}

QString LF_ReadLangString(const QString &section, const QString &key, const QString &defaultValue)
{
    const auto table = currentTable();
    std::optional<QString> found;
    if (table)
        found = table->value(section, key);
    return withApostrophes(found.value_or(defaultValue));
}

QString LF_TradStr(const QString &text)
{
    if (text.isEmpty())
        return {};
    return withApostrophes(translated(text));
}

QString LF_TradStrParams(const QString &text, const QStringList &params)
{
    if (text.isEmpty())
        return {};
    const QString message = translated(text);
    const qsizetype count = params.size();
    QString result;
    result.reserve(message.size());
    qsizetype i = 0;
    while (i < message.size()) {
        if (message.at(i) == u'@') {
            // The longest run of digits after "@" that names a parameter (1..count, no leading
            // zero); "@12" with three parameters is parameter 1 followed by "2".
            qsizetype number = 0;
            qsizetype length = 0;
            qsizetype value = 0;
            for (qsizetype j = i + 1; j < message.size(); ++j) {
                const char16_t c = message.at(j).unicode();
                if (c < u'0' || c > u'9' || (j == i + 1 && c == u'0'))
                    break;
                value = value * 10 + (c - u'0');
                if (value > count)
                    break;
                number = value;
                length = j - i;
            }
            if (number > 0) {
                result += params.at(number - 1);
                i += length + 1;
                continue;
            }
        }
        result += message.at(i);
        ++i;
    }
    return withApostrophes(result);
}

QString LF_TradStrParamsShown(const QString &text, const QStringList &params)
{
    QStringList shown;
    shown.reserve(params.size());
    for (const QString &param : params)
        shown.append(SF_Isolated(param));
    return LF_TradStrParams(text, shown);
}
