#pragma once
// Reads the desktop's CLIPBOARD selection from whichever X client owns it, over an X connection
// of its own whose answers arrive through the event loop: the thread never waits on the owner.
// A read asks the owner for its formats (TARGETS), then for the text and the address list when
// it offers them (large ones come in INCR pieces), and gives them as a QMimeData
// (selectioncontent.h): "text/plain" (the text), "text/uri-list" (the address list as sent, kept
// as its bytes) and the remote marker's format when offered (its presence is the mark; its data
// is not read). Other formats are not read.
//
// A read is bounded: an owner that has not given everything within the bound gives a failure
// instead of the content. One read at a time: a read asked for while one runs starts over with
// the owner of now, within the bound of the first, so an owner that keeps taking the selection
// cannot hold reads open for longer. Main thread (the one whose event loop runs); the callbacks
// run there, from the event loop or from read() itself.

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QMimeData;

namespace platform {

class SelectionReader
{
public:
    using Done = std::function<void(std::unique_ptr<QMimeData> content)>;
    using Failed = std::function<void(const QString &reason)>;

    SelectionReader(std::chrono::milliseconds bound, Done done, Failed failed);
    ~SelectionReader();
    SelectionReader(const SelectionReader &) = delete;
    SelectionReader &operator=(const SelectionReader &) = delete;

    // Reads the selection's content now; done or failed follows.
    void read();

private:
    class Conversation;
    std::unique_ptr<Conversation> m_conversation;
};

} // namespace platform
