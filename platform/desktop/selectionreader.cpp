#include "platform/desktop/selectionreader.h"

#include "platform/desktop/clipboard.h"
#include "platform/desktop/selectioncontent.h"
#include "platform/desktop/xsession.h"

#include <QList>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTimer>

#include <array>
#include <cstring>
#include <deque>
#include <optional>
#include <xcb/xcbext.h>

namespace platform {

namespace {

// Setting up waits on the X server (never on an owner) at most this long.
constexpr int kSetUpMs = 1000;

// Answers land in properties of our window taken in turn, so that the late answer of an owner
// whose read was given up or started over is not taken for the one awaited now.
constexpr int kAnswerProperties = 4;

// The text targets, the most faithful first.
constexpr std::array kTextTargets = {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain",
                                     "STRING", "TEXT"};

const char kUriList[] = "text/uri-list";

// A property's whole value (the length is counted in 32-bit units).
constexpr std::uint32_t kWholeProperty = 0x1fffffff;

} // namespace

class SelectionReader::Conversation
{
public:
    Conversation(std::chrono::milliseconds bound, Done done, Failed failed);
    void read();

private:
    bool setUp();
    // Takes every answer and event there is now, without waiting.
    void pump();
    bool takeReply();
    void handle(const xcb_generic_event_t &event);
    void ask(xcb_atom_t target);
    void answered(const xcb_get_property_reply_t *reply);
    void received(const std::optional<QByteArray> &value, xcb_atom_t type);
    void finish();
    void giveUp(const QString &reason);
    void endRead();

    XSession m_x{kSetUpMs};
    xcb_window_t m_window = XCB_NONE;
    xcb_atom_t m_clipboard = XCB_NONE;
    xcb_atom_t m_targets = XCB_NONE;
    xcb_atom_t m_incr = XCB_NONE;
    xcb_atom_t m_marker = XCB_NONE;
    xcb_atom_t m_uriList = XCB_NONE;
    std::array<xcb_atom_t, kTextTargets.size()> m_textTargets{};
    std::array<xcb_atom_t, kAnswerProperties> m_properties{};
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_deadline;
    const std::chrono::milliseconds m_bound;
    const Done m_done;
    const Failed m_failed;
    // Why no read can be made; empty while they can.
    QString m_broken;
    bool m_pumping = false;

    // The read under way.
    bool m_reading = false;
    int m_turn = 0;
    xcb_atom_t m_property = XCB_NONE;
    xcb_atom_t m_target = XCB_NONE;
    bool m_awaitingNotify = false;
    std::optional<unsigned int> m_pendingReply;
    bool m_inPieces = false;
    QByteArray m_pieces;
    xcb_atom_t m_piecesType = XCB_NONE;
    std::deque<xcb_atom_t> m_wanted;
    bool m_hasMarker = false;
    std::optional<QString> m_text;
    std::optional<QByteArray> m_addresses;
};

SelectionReader::Conversation::Conversation(std::chrono::milliseconds bound, Done done,
                                            Failed failed)
    : m_bound(bound)
    , m_done(std::move(done))
    , m_failed(std::move(failed))
{
    m_deadline.setSingleShot(true);
    QObject::connect(&m_deadline, &QTimer::timeout, &m_deadline, [this] {
        giveUp(QStringLiteral("its owner did not answer within %1 ms").arg(m_bound.count()));
    });
    if (!setUp())
        return;
    m_notifier =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_x.c()), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { pump(); });
}

bool SelectionReader::Conversation::setUp()
{
    m_broken = QStringLiteral("no connection to the X server");
    if (!m_x.ok())
        return false;
    m_clipboard = m_x.atom("CLIPBOARD");
    m_targets = m_x.atom("TARGETS");
    m_incr = m_x.atom("INCR");
    m_marker = m_x.atom(kRemoteMarkerMimeType);
    m_uriList = m_x.atom(kUriList);
    QList<xcb_atom_t> atoms{m_clipboard, m_targets, m_incr, m_marker, m_uriList};
    for (std::size_t i = 0; i < kTextTargets.size(); ++i)
        atoms += m_textTargets[i] = m_x.atom(kTextTargets[i]);
    for (int i = 0; i < kAnswerProperties; ++i) {
        const QByteArray name = "_CORVANE_CLIPBOARD_" + QByteArray::number(i);
        atoms += m_properties[std::size_t(i)] = m_x.atom(name.constData());
    }
    if (atoms.contains(XCB_ATOM_NONE))
        return false;
    // A window that is never shown, for the answers and the pieces' notifications.
    m_window = xcb_generate_id(m_x.c());
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_x.c(), XCB_COPY_FROM_PARENT, m_window, m_x.root(), -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    xcb_flush(m_x.c());
    m_broken.clear();
    return true;
}

void SelectionReader::Conversation::read()
{
    if (!m_broken.isEmpty()) {
        m_failed(m_broken);
        return;
    }
    if (!m_reading) {
        m_reading = true;
        m_deadline.start(m_bound);
    }
    // Anything asked of an earlier owner is dropped; the answer goes to a property of its own.
    if (m_pendingReply) {
        xcb_discard_reply(m_x.c(), *m_pendingReply);
        m_pendingReply.reset();
    }
    m_turn = (m_turn + 1) % kAnswerProperties;
    m_property = m_properties[std::size_t(m_turn)];
    m_inPieces = false;
    m_pieces.clear();
    m_wanted.clear();
    m_hasMarker = false;
    m_text.reset();
    m_addresses.reset();
    ask(m_targets);
    pump();
}

void SelectionReader::Conversation::ask(xcb_atom_t target)
{
    m_target = target;
    m_awaitingNotify = true;
    // What an owner left there before is not the answer.
    xcb_delete_property(m_x.c(), m_window, m_property);
    xcb_convert_selection(m_x.c(), m_window, m_clipboard, target, m_property, XCB_CURRENT_TIME);
    xcb_flush(m_x.c());
}

void SelectionReader::Conversation::pump()
{
    if (m_pumping || !m_broken.isEmpty())
        return;
    m_pumping = true;
    for (;;) {
        if (m_pendingReply && takeReply())
            continue;
        const XReply<xcb_generic_event_t> event(xcb_poll_for_event(m_x.c()));
        if (!event)
            break;
        // A reply that came before this event in the stream is taken first, in its order.
        if (m_pendingReply)
            takeReply();
        handle(*event);
    }
    if (xcb_connection_has_error(m_x.c())) {
        m_broken = QStringLiteral("the connection to the X server was lost");
        m_notifier->setEnabled(false);
        if (m_reading)
            giveUp(m_broken);
    }
    m_pumping = false;
}

bool SelectionReader::Conversation::takeReply()
{
    void *reply = nullptr;
    xcb_generic_error_t *error = nullptr;
    if (xcb_poll_for_reply(m_x.c(), *m_pendingReply, &reply, &error) == 0)
        return false;
    std::free(error);
    m_pendingReply.reset();
    const XReply<xcb_get_property_reply_t> answer(static_cast<xcb_get_property_reply_t *>(reply));
    answered(answer.get());
    return true;
}

void SelectionReader::Conversation::handle(const xcb_generic_event_t &event)
{
    if (!m_reading)
        return;
    const auto readProperty = [this] {
        m_pendingReply = xcb_get_property(m_x.c(), 1, m_window, m_property,
                                          XCB_GET_PROPERTY_TYPE_ANY, 0, kWholeProperty)
                             .sequence;
        xcb_flush(m_x.c());
    };
    switch (event.response_type & 0x7f) {
    case XCB_SELECTION_NOTIFY: {
        const auto &notify = reinterpret_cast<const xcb_selection_notify_event_t &>(event);
        if (!m_awaitingNotify || notify.requestor != m_window || notify.selection != m_clipboard ||
            notify.target != m_target)
            return;
        if (notify.property != XCB_ATOM_NONE && notify.property != m_property)
            return; // an answer to a read given up or started over
        m_awaitingNotify = false;
        if (notify.property == XCB_ATOM_NONE)
            received(std::nullopt, XCB_ATOM_NONE); // refused
        else
            readProperty(); // deleting it asks for the first piece of a large value
        return;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto &change = reinterpret_cast<const xcb_property_notify_event_t &>(event);
        if (m_inPieces && !m_pendingReply && change.window == m_window &&
            change.atom == m_property && change.state == XCB_PROPERTY_NEW_VALUE)
            readProperty(); // the next piece
        return;
    }
    default:
        return;
    }
}

void SelectionReader::Conversation::answered(const xcb_get_property_reply_t *reply)
{
    if (!reply || reply->type == XCB_ATOM_NONE) {
        received(std::nullopt, XCB_ATOM_NONE);
        return;
    }
    const QByteArray value(static_cast<const char *>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    if (m_inPieces) {
        if (!value.isEmpty()) {
            m_pieces += value;
            m_piecesType = reply->type;
            return;
        }
        m_inPieces = false; // an empty piece ends them
        received(m_pieces, m_piecesType);
        return;
    }
    if (reply->type == m_incr) {
        m_inPieces = true;
        m_pieces.clear();
        return;
    }
    received(value, reply->type);
}

void SelectionReader::Conversation::received(const std::optional<QByteArray> &value,
                                             xcb_atom_t type)
{
    if (m_target == m_targets) {
        QList<xcb_atom_t> offered;
        if (value) {
            offered.resize(value->size() / qsizetype(sizeof(xcb_atom_t)));
            std::memcpy(offered.data(), value->constData(),
                        std::size_t(offered.size()) * sizeof(xcb_atom_t));
        }
        m_hasMarker = offered.contains(m_marker);
        for (const xcb_atom_t text : m_textTargets) {
            if (offered.contains(text)) {
                m_wanted.push_back(text);
                break;
            }
        }
        if (offered.contains(m_uriList))
            m_wanted.push_back(m_uriList);
    } else if (m_target == m_uriList) {
        m_addresses = value;
    } else if (value) {
        m_text = type == XCB_ATOM_STRING ? QString::fromLatin1(*value) : QString::fromUtf8(*value);
    }
    if (m_wanted.empty()) {
        finish();
        return;
    }
    const xcb_atom_t next = m_wanted.front();
    m_wanted.pop_front();
    ask(next);
}

void SelectionReader::Conversation::finish()
{
    auto content = std::make_unique<SelectionContent>();
    if (m_hasMarker)
        content->setData(QString::fromLatin1(kRemoteMarkerMimeType), QByteArray());
    if (m_text)
        content->setText(*m_text);
    if (m_addresses)
        content->setAddressList(*m_addresses);
    endRead();
    m_done(std::move(content));
}

void SelectionReader::Conversation::giveUp(const QString &reason)
{
    if (!m_reading)
        return;
    endRead();
    m_failed(reason);
}

void SelectionReader::Conversation::endRead()
{
    m_reading = false;
    m_awaitingNotify = false;
    m_inPieces = false;
    m_pieces.clear();
    m_wanted.clear();
    m_deadline.stop();
    if (m_pendingReply) {
        xcb_discard_reply(m_x.c(), *m_pendingReply);
        m_pendingReply.reset();
    }
}

SelectionReader::SelectionReader(std::chrono::milliseconds bound, Done done, Failed failed)
    : m_conversation(std::make_unique<Conversation>(bound, std::move(done), std::move(failed)))
{}

SelectionReader::~SelectionReader() = default;

void SelectionReader::read()
{
    m_conversation->read();
}

} // namespace platform
