/*
 * Dispatches the master's commands by exact name through a fixed table, and holds the helpers for
 * balloon text, menu updates and address checks that need no form. HandleTrayCommand walks
 * kCommands in order and runs the first handler whose name matches. It logs anything that handler
 * throws, so a failing command never reaches the caller. Handlers that answer build their reply
 * through TFmain::SendReply. REQMOTCB waits on the form's delivered-path state. PROXYINFO answers
 * later, from a callback that captures the form.
 */
#include "trayagent/traycommands.h"

#include "foundation/globalvars.h"
#include "foundation/langtable.h"
#include "foundation/switches.h"
#include "foundation/writelog.h"
#include "frame/exceptiontext.h"
#include "frame/formtranslation.h"
#include "platform/desktop/shellopen.h"
#include "platform/system/json.h"
#include "trayagent/detectfile.h"
#include "trayagent/desktopwallpaper.h"
#include "trayagent/mainform.h"
#include "trayagent/networkfunctions.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QUrl>

#include <array>
#include <chrono>
#include <map>
#include <thread>

namespace trayagent {

namespace {

using Handler = void (*)(TFmain &, const platform::JsonReader &);

const QString kDataInTag = QStringLiteral("[TFmain.cmdPipeClientDataIn]");
const QString kFmainTag = QStringLiteral("[Fmain.cmdPipeClientDataIn]");

// Callers that must tell a missing member from an empty one call Has first, as OpenUrl, ReqMotCb
// and RestIchIcon do.
QString Member(const platform::JsonReader &json, QUtf8StringView name)
{
    return json.root().member(name).text();
}

bool Has(const platform::JsonReader &json, QUtf8StringView name)
{
    return json.root().member(name).exists();
}

// Qt's reason for refusing an address, without the address: it may carry a token. The reason
// names at most the one character at fault, as U+XXXX when it is not printable.
QString InvalidAddressReason(const QUrl &url)
{
    // Qt's error string ends with the source address after "; source was", and only the part
    // before it is kept. If the marker is missing (-1) or at position 0, the result is "unknown
    // fault". A non-printable character such as 0x1b becomes "U+001B" once toUpper raises the hex
    // digits.
    const QString text = url.errorString();
    const qsizetype end = text.indexOf(QLatin1String("; source was"));
    if (end <= 0)
        return QStringLiteral("unknown fault");
    QString reason;
    for (const QChar c : QStringView(text).left(end)) {
        if (c.isPrint())
            reason += c;
        else
            reason += QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    }
    return reason;
}

// For example, "12" gives 12. An empty string, "x" or a number beyond int range gives the
// fallback, because toInt reports failure for each of these.
int IntOr(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
}

// A missing url is ignored without a log line. A present but refused address is logged with the
// reason only. StrictMode makes QUrl mark malformed input invalid instead of repairing it.
void OpenUrl(TFmain &, const platform::JsonReader &json)
{
    if (!Has(json, "url"))
        return;
    const QUrl url(Member(json, "url"), QUrl::StrictMode);
    const QString refusal = WebAddressRefusal(url);
    if (!refusal.isEmpty()) {
        GF_WriteLog(kFmainTag + QStringLiteral(" OPENURL refused: ") + refusal, true);
        return;
    }
    QString error;
    if (!platform::ShellOpenUrl(url, &error))
        GF_WriteLog(kFmainTag + QStringLiteral(" OPENURL not opened: ") + error, true);
}

void CommandLine(TFmain &form, const platform::JsonReader &)
{
    form.SendReply([](platform::JsonWriter &reply) {
        reply.add(QStringLiteral("command"), QStringLiteral("COMMANDLINE"));
        reply.add(QStringLiteral("cmdln"), GF_CommandLine());
    });
}

// Asks the detector for the path the user drops, waits a bounded time for the form to receive it,
// then replies with the peer and the chosen path.
void ReqMotCb(TFmain &form, const platform::JsonReader &json)
{
    GF_WriteLog(kDataInTag + QStringLiteral(" REQMOTCB "), false);
    if (!Has(json, "peer")) {
        GF_WriteLog(kDataInTag + QStringLiteral(" REQMOTCB peer not present"), true);
        return;
    }
    const QString peer = Member(json, "peer");
    GF_WriteLog(kDataInTag + QStringLiteral(" REQMOTCB from ") + peer, false);
    if (peer.isEmpty()) {
        GF_WriteLog(kDataInTag + QStringLiteral(" REQMOTCB peer is empty"), true);
        return;
    }
    // Destroyed last: it waits for its worker, whose late result is not used.
    TDetectM detector(form.environment().detectProbes());
    QString path;
    try {
        // The detector's paths go into the form, and the form's pathDelivered and deliveredPaths
        // are what the wait below reads.
        detector.OnData = [&form](const QStringList &paths) { form.DetectMData(paths); };
        // Clearing first keeps a path from an earlier REQMOTCB from ending this wait at once.
        form.clearDelivered();
        detector.MouseTrapCB();
        QElapsedTimer watch;
        watch.start();
        // Polls every 5 ms until a path arrives or dropWaitMs passes. The body runs at least once,
        // so even a zero wait sleeps 5 ms before giving up.
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (!form.pathDelivered() && watch.elapsed() <= form.environment().dropWaitMs);
        // If no path arrives in time, no reply is sent and nothing more is logged.
        if (!form.pathDelivered())
            return;
        const QStringList paths = form.deliveredPaths();
        GF_WriteLog(kDataInTag + QStringLiteral(" REQMOTCB -  droppath: ") +
                        paths.join(QStringLiteral(" | ")),
                    false);
        // DropPathFor only selects which line is logged here. All three kinds still send the reply
        // with drop.path.
        const DropPath drop = DropPathFor(paths);
        switch (drop.kind) {
        case DropKind::Invalid:
            GF_WriteLog(kDataInTag + QStringLiteral(" REQMOTCB - INVALID_FILE_ATTRIBUTES: ") +
                            paths.join(QStringLiteral(" | ")),
                        false);
            break;
        case DropKind::Folder:
            GF_WriteLog(kDataInTag + QStringLiteral(" REQMOTCB - path is a folder "), false);
            break;
        case DropKind::File:
            GF_WriteLog(kDataInTag + QStringLiteral(" REQMOTCB - path is a file extract path "),
                        false);
            break;
        }
        // path lives outside the try so the catch can log it. It is still empty if the failure
        // came before this line.
        path = drop.path;
        form.SendReply([&](platform::JsonWriter &reply) {
            reply.add(QStringLiteral("command"), QStringLiteral("REQMOTCB"));
            reply.add("peer", peer);
            reply.add(QStringLiteral("droppath"), path);
        });
        GF_WriteLog(kDataInTag + QStringLiteral(" REQMOTCB -  send result ") + path, false);
    } catch (...) {
        GF_WriteLog(kDataInTag + QStringLiteral(" REQMOTCB ") + path + QStringLiteral(" EX ") +
                        frame::currentExceptionText(),
                    true);
    }
}

void ReqCPipe(TFmain &form, const platform::JsonReader &)
{
    GF_WriteLog(kFmainTag + QStringLiteral(" REQCPIPE "), false);
    // TrayIcon may be null, so it is checked before the icon is hidden and the form closed.
    if (form.TrayIcon() != nullptr)
        form.TrayIcon()->setIconVisible(false);
    form.close();
}

void ReqTiShow(TFmain &form, const platform::JsonReader &json)
{
    GF_WriteLog(kFmainTag + QStringLiteral(" REQTISHOW "), false);
    const QString title = Member(json, "title");
    const QString text = BalloonText(Member(json, "text"));
    // The index is -1 when iconindex is missing or is not a number.
    const int index = IntOr(Member(json, "iconindex"), -1);
    form.ShowBallonHint(title, text, TCVBalloonHintIcon::bsbitNone, index);
    GF_WriteLog(kFmainTag + QStringLiteral(" REQTISHOW END"), false);
}

void ChangeLang(TFmain &form, const platform::JsonReader &json)
{
    const QString language = Member(json, "language");
    // An empty language leaves the UI unchanged. Otherwise the global is set before
    // GF_LoadCurrentLanguage, which takes no argument, and the form is translated after it.
    if (language.isEmpty())
        return;
    GV_UILanguage = language;
    // The loader refuses a name that is not a plain file name.
    GF_LoadCurrentLanguage();
    LF_TradForm(&form);
}

void RestIchIcon(TFmain &form, const platform::JsonReader &json)
{
    GF_WriteLog(kFmainTag + QStringLiteral(" RESTICHICON "), false);
    if (!Has(json, "labels"))
        return;
    // ReadMenuUpdate gives caption and status lists of equal length, in index order.
    const MenuUpdate update = ReadMenuUpdate(json);
    form.TranslateAndSetStatusTrayMenu(update.captions, update.statuses);
}

void DebugMode(TFmain &, const platform::JsonReader &json)
{
    if (!Has(json, "state"))
        return;
    // Only the exact text "1" turns debug mode on. "true", "01" or any other value turns it off.
    const bool on = Member(json, "state") == QLatin1String("1");
    GV_DebugMode = on;
    GF_WriteLog(on ? QStringLiteral("DEBUG MODE ON") : QStringLiteral("DEBUG MODE OFF"), true);
}

void ShowWallpaper(TFmain &, const platform::JsonReader &)
{
    GF_WriteLog(kFmainTag + QStringLiteral(" GF_Show_Wallpaper "), true);
    GF_Show_Wallpaper();
}

void HideWallpaper(TFmain &, const platform::JsonReader &)
{
    GF_WriteLog(kFmainTag + QStringLiteral(" GF_Hide_Wallpaper "), true);
    GF_Hide_Wallpaper();
}

void ProxyInfo(TFmain &form, const platform::JsonReader &)
{
    // Answered later, on the loop: the commands after this one do not wait for the desktop.
    NF_GetSystemProxy(&form, [&form](bool found, const QString &host, std::int32_t port) {
        try {
            // The callback runs after HandleTrayCommand has returned, outside its try, so it
            // catches its own failures. proxy_host and proxy_port are added only when found is
            // "1".
            form.SendReply([&](platform::JsonWriter &reply) {
                reply.add(QStringLiteral("command"), QStringLiteral("PROXYINFO"));
                reply.add(QStringLiteral("found"),
                          found ? QStringLiteral("1") : QStringLiteral("0"));
                if (found) {
                    reply.add(QStringLiteral("proxy_host"), host);
                    reply.add(QStringLiteral("proxy_port"), QString::number(port));
                }
            });
        } catch (...) {
            GF_WriteLog(kDataInTag + QStringLiteral(" EX ") + frame::currentExceptionText(), true);
        }
    });
}

void WakeUpMe(TFmain &form, const platform::JsonReader &json)
{
    if (!Has(json, "handle"))
        return;
    // IntOr also returns 0 on failure, so a non-number and a literal "0" are refused alike.
    const std::int32_t handle = IntOr(Member(json, "handle"), 0);
    if (handle == 0) {
        GF_WriteLog(kFmainTag + QStringLiteral(" GC_WAKEUPME not valid handle"), false);
        return;
    }
    QString error;
    const auto &activate = form.environment().activateWindow;
    // activateWindow is an optional function. When it is empty, the call is skipped and the
    // failure line carries an empty error.
    if (activate && activate(static_cast<std::uint32_t>(handle), &error)) {
        GF_WriteLog(kFmainTag + QStringLiteral(" GC_WAKEUPME SetForegroundWindow ") +
                        QString::number(handle),
                    false);
        return;
    }
    GF_WriteLog(kFmainTag + QStringLiteral(" GC_WAKEUPME ") + QString::number(handle) +
                    QStringLiteral("not  SetForegroundWindow 0 :") + error,
                false);
}

// The names are compared exactly, case included, in this order. Each name appears once, so the
// first match is the only match.
const std::array<std::pair<const char *, Handler>, 12> kCommands{{
    {"OPENURL", &OpenUrl},
    {"COMMANDLINE", &CommandLine},
    {"REQMOTCB", &ReqMotCb},
    {"REQCPIPE", &ReqCPipe},
    {"REQTISHOW", &ReqTiShow},
    {"CHANGELANG", &ChangeLang},
    {"RESTICHICON", &RestIchIcon},
    {"DEBUGMODE", &DebugMode},
    {"SHOWWALPAPER", &ShowWallpaper},
    {"HIDEWALPAPER", &HideWallpaper},
    {"PROXYINFO", &ProxyInfo},
    {"WAKEUPME", &WakeUpMe},
}};

} // namespace

QString BalloonText(const QString &text)
{
    // For example, "a*b*" becomes "a\r\nb\r\n", and text without "*" is returned unchanged.
    return text.split(u'*').join(QStringLiteral("\r\n"));
}

// Example: labels=3 with label2="C", label0="A", label7="X" and status0="5". label7 is dropped
// because 7 ≥ 3, which gives captions [A, C] and statuses [5, 0].
MenuUpdate ReadMenuUpdate(const platform::JsonReader &json)
{
    MenuUpdate update;
    const platform::JsonValue root = json.root();
    // A labels value that is missing, zero, negative or not a number returns empty lists.
    const int labels = IntOr(root.member("labels").text(), 0);
    if (labels <= 0)
        return update;
    // One walk over the members the message holds: a huge count costs nothing more.
    static const QRegularExpression kLabel(QStringLiteral("^label(0|[1-9][0-9]{0,9})$"));
    // The map orders captions by index. emplace keeps the first of any repeated member name.
    std::map<qint64, QString> present;
    for (const platform::JsonValue &member : root) {
        const QRegularExpressionMatch match = kLabel.match(member.name());
        if (!match.hasMatch())
            continue;
        const qint64 index = match.captured(1).toLongLong();
        if (index < labels)
            present.emplace(index, member.text());
    }
    for (const auto &[index, caption] : present) {
        update.captions.append(caption);
        const platform::JsonValue status =
            root.member(QByteArray("status") + QByteArray::number(index));
        // The status is 0 when it is missing or is not a number.
        update.statuses.append(status ? IntOr(status.text(), 0) : 0);
    }
    return update;
}

// The checks run in order, and the first failure is the reason returned. An empty address, an
// invalid one, one with no scheme, a non-web scheme and a missing host each give their own
// message.
QString WebAddressRefusal(const QUrl &url)
{
    if (url.isEmpty())
        return QStringLiteral("empty address");
    if (!url.isValid())
        return QStringLiteral("not a valid address: ") + InvalidAddressReason(url);
    const QString scheme = url.scheme().toLower();
    if (scheme.isEmpty())
        return QStringLiteral("not an absolute address (no scheme)");
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QStringLiteral("not a web address (scheme \"") + url.scheme().left(32) +
               QStringLiteral("\")");
    if (url.host().isEmpty())
        return QStringLiteral("no host in the address");
    return {};
}

// Returns true for a known command even when its handler threw, because the exception is logged
// here and handled.
bool HandleTrayCommand(TFmain &form, const QString &command, const platform::JsonReader &json)
{
    for (const auto &[name, handler] : kCommands) {
        if (command != QLatin1String(name))
            continue;
        try {
            handler(form, json);
        } catch (...) {
            GF_WriteLog(kDataInTag + QStringLiteral(" EX ") + frame::currentExceptionText(), true);
        }
        return true;
    }
    return false;
}

} // namespace trayagent
