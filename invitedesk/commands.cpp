#include "invitedesk/commands.h"

#include "foundation/decryption.h"
#include "foundation/globalvars.h"
#include "foundation/langtable.h"
#include "foundation/passphrases.h"
#include "foundation/writelog.h"
#include "invitedesk/expiry.h"
#include "platform/system/json.h"

#include <optional>
#include <utility>

namespace invitedesk {

namespace {

const QString kTag = QStringLiteral("[TFmain.PipeClientInboxDataIn]");

void Debug(const QString &text)
{
    GF_WriteLog(kTag + text, false);
}

// The text of a member of an invitation; an absent one reads empty, with its debug line.
QString Member(const platform::JsonValue &member, const char *missingLine)
{
    if (!member)
        GF_WriteLog(QString::fromLatin1(missingLine), false);
    return member.text();
}

// Records one invitation of the list: its members, its expiry from its decrypted code, and the
// queue's entry added or refreshed.
void RecordInvite(TInviteListUpdate &update, const platform::JsonValue &invite,
                  const std::optional<QString> &phrase, const QDateTime &now)
{
    const auto [idMember, codeMember, noteMember, fromMember, arrivalMember] =
        invite.members({"id", "code", "note", "remoteIdFrom", "arrivalDate"});
    const QString id = Member(idMember, " [TFmain.PipeClientInboxDataIn] ID not found ");
    const QString code = Member(codeMember, "[TFmain.PipeClientInboxDataIn] code not found ");
    const QString note = Member(noteMember, "[TFmain.PipeClientInboxDataIn] note not found ");
    const QString from =
        Member(fromMember, "[TFmain.PipeClientInboxDataIn] remoteIdFrom not found ");
    const QString arrival =
        Member(arrivalMember, "[TFmain.PipeClientInboxDataIn] arrivalDate not found ");
    // The code and its plaintext are never logged; the stamp is.
    const QString plain = phrase ? DecryptStringSafe(code, *phrase) : QString();
    const TInviteExpiry expiry = ExpiryOfPlainCode(plain, now);
    Debug(QStringLiteral(" sDtScad ") + expiry.stamp);
    TInviteInQueue entry(id, code, note, from, arrival, expiry.dtScad, expiry.hoursLeft);
    entry.setTimeLeft(expiry.timeLeft);
    Debug(update.AddOrRefresh(std::move(entry)) ? QStringLiteral(" add Invite ")
                                                : QStringLiteral(" invite found "));
}

} // namespace

TInboxCommands::TInboxCommands(ICommandHost &host, TInviteQueue &queue, TUtcClock now)
    : m_host(host)
    , m_queue(queue)
    , m_now(now ? std::move(now) : [] { return QDateTime::currentDateTimeUtc(); })
{}

bool TInboxCommands::Dispatch(const QString &command, const platform::JsonReader &message)
{
    if (command == QStringLiteral("CHANGELANG")) {
        ChangeLang(message);
        return true;
    }
    if (command == QStringLiteral("INVITELIST")) {
        InviteList(message);
        return true;
    }
    return false;
}

void TInboxCommands::ChangeLang(const platform::JsonReader &message)
{
    const platform::JsonValue language = message.root().member("language");
    if (!language)
        return;
    // The loader refuses a name that is not a plain file name, like a missing file.
    GV_UILanguage = language.text();
    GF_LoadLanguageIniFromFile(GV_UILanguage, GV_LangFolder);
    m_host.Retranslate();
}

void TInboxCommands::InviteList(const platform::JsonReader &message)
{
    const platform::JsonValue invites = message.root().member("invites");
    if (!invites)
        return;
    const int n = invites.isArray() ? invites.childCount() : 0;
    Debug(QStringLiteral(" found ") + QString::number(n));
    // One read of the setting for the whole list; without it every code reads as expired.
    const std::optional<QString> phrase =
        n > 0 ? GF_ReadPassPhrase(QLatin1String(kInvitationPassPhraseKey)) : std::nullopt;
    const QDateTime now = m_now();
    {
        // The refresh thread is woken once for the list, also when a later invitation fails.
        TInviteListUpdate update(m_queue);
        for (int i = 0; i < n; ++i)
            RecordInvite(update, invites.at(i), phrase, now);
    }
    m_host.BringAppToFront();
}

} // namespace invitedesk
