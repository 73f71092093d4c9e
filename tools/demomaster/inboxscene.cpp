// The invitation inbox's scene: a few invitations with different expiry times and notes, their
// codes encrypted with the demo pass phrase (written into the demo's data folder), listed again
// every half minute so that their time left moves; Connect, Delete and "Clear list" are
// answered as the master would.
#include "platform/system/json.h"
#include "scene.h"
#include "tools/invitecodes/invitecodes.h"
#include "tools/invitecodes/passphrasefile.h"

#include <QDateTime>

#include <vector>

namespace demomaster {

namespace {

// The demo's own phrase; the product's phrase is configuration that the demo does not know.
const QString DemoPhrase = QStringLiteral("Demo-Phrase#2025!");
// 30000 ms; start's note shows it as 30 s.
constexpr int kRelistMs = 30000;

// One invitation as the demo lists it; its code is made once in start from minutesLeft.
struct DemoInvite
{
    QString id;
    QString from;
    qint64 minutesLeft; // at the start of the scene; negative: expired
    QString note;
};

class InboxScene : public Scene
{
public:
    QString program() const override { return QStringLiteral("invitedesk"); }
    QString clientType() const override { return QStringLiteral("INBOX"); }

    // Writes the demo phrase under the name "invitation" before the program starts. A failure is
    // only noted and the scene still plays.
    void prepare(SceneContext &context) override
    {
        if (!invitecodes::WritePassPhraseFile(context.dataFolder(),
                                              {{QStringLiteral("invitation"), DemoPhrase}}))
            context.note(QStringLiteral("cannot write the demo pass phrase file"));
    }

    // Each expiry is now plus minutesLeft minutes, for example inv-1002 with 20*60+30 = 1230
    // minutes expires 73800 s after the start, and inv-1004 at -90 expired 90 minutes before it.
    // The codes stay fixed, so later lists show less time left.
    void start(SceneContext &context) override
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        m_invites = {
            {QStringLiteral("inv-1001"), QStringLiteral("123456789"), 2 * 24 * 60 + 3 * 60 + 5,
             QStringLiteral("Weekly review: the slides are on my desktop")},
            {QStringLiteral("inv-1002"), QStringLiteral("987 654 321"), 20 * 60 + 30,
             QStringLiteral("Printer setup, 10 minutes")},
            {QStringLiteral("inv-1003"), QStringLiteral("555000111"), 50,
             QStringLiteral("Urgent: the build server does not start and I need a second pair "
                            "of eyes before the release meeting this afternoon")},
            {QStringLiteral("inv-1004"), QStringLiteral("123456789"), -90,
             QStringLiteral("<b>Notes are plain text</b>")},
        };
        // m_codes is kept parallel to m_invites: the code at index i belongs to the invitation at
        // index i.
        for (DemoInvite &invite : m_invites) {
            m_codes << invitecodes::MakeCode(now.addSecs(invite.minutesLeft * 60), DemoPhrase,
                                             QStringLiteral("|") + invite.id);
        }
        context.note(QStringLiteral("inbox scene: four invitations, listed again every %1 s; "
                                    "connect, delete or clear them in the window")
                         .arg(kRelistMs / 1000));
        // The first list goes out at once and schedules the next ones itself.
        list(context);
    }

    // Deletions change only the scene's lists, and the window sees them with the next INVITELIST,
    // up to kRelistMs later. Commands other than these four are ignored.
    void received(SceneContext &context, const QString &line) override
    {
        platform::JsonReader message;
        if (!message.parse(line))
            return;
        const QString command = message.value(QStringLiteral("$.command"));
        if (command == QStringLiteral("OTPCONN")) {
            context.note(QStringLiteral("the user connects through invitation ") +
                         message.value(QStringLiteral("$.id")) +
                         QStringLiteral(" (the window hides; the next list shows it again)"));
        } else if (command == QStringLiteral("DELETEBYID")) {
            forget(message.value(QStringLiteral("$.id")));
            context.note(QStringLiteral("invitation deleted"));
        } else if (command == QStringLiteral("DELETEALL")) {
            m_invites.clear();
            m_codes.clear();
            context.note(QStringLiteral("all invitations deleted"));
        } else if (command == QStringLiteral("WAKEUPME")) {
            context.note(QStringLiteral("the inbox asks to come forward: window ") +
                         message.value(QStringLiteral("$.handle")));
        }
    }

private:
    // Sends every remaining invitation with its code. All entries share one arrivalDate, taken
    // when this list is built, so it moves with each relisting.
    void list(SceneContext &context)
    {
        platform::JsonWriter json;
        json.beginObject();
        json.add(QStringLiteral("command"), QStringLiteral("INVITELIST"));
        json.beginArray(QStringLiteral("invites"));
        const QString arrival = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        for (std::size_t i = 0; i < m_invites.size(); ++i) {
            json.beginObject();
            json.add(QStringLiteral("id"), m_invites[i].id);
            json.add(QStringLiteral("code"), m_codes[qsizetype(i)]);
            json.add(QStringLiteral("note"), m_invites[i].note);
            json.add(QStringLiteral("remoteIdFrom"), m_invites[i].from);
            json.add(QStringLiteral("arrivalDate"), arrival);
            json.endObject();
        }
        json.endArray();
        json.endObject();
        context.send(json.text());
        // Each list schedules the next, and the chain runs until after stops running callbacks
        // when the session ends.
        context.after(kRelistMs, [this, &context] { list(context); });
    }

    // Removes the first invitation with this id and its code at the same index. An unknown id
    // changes nothing.
    void forget(const QString &id)
    {
        for (std::size_t i = 0; i < m_invites.size(); ++i) {
            if (m_invites[i].id == id) {
                m_invites.erase(m_invites.begin() + qsizetype(i));
                m_codes.removeAt(qsizetype(i));
                return;
            }
        }
    }

    std::vector<DemoInvite> m_invites;
    QStringList m_codes;
};

} // namespace

} // namespace demomaster

// Registers the scene under the name "inbox" for --scene.
DEMO_SCENE(inbox, "invitedesk: invitations listed, connected, deleted", demomaster::InboxScene)
