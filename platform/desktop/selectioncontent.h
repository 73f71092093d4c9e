#pragma once
// What a read of another program's clipboard gave, as the clipboard's readings take it: a
// QMimeData with its text, its remote marker and its address list ("text/uri-list"), the list
// kept as the bytes that were read. QMimeData's own setData reads an address list into a list of
// addresses at once and writes it out again at every data() call: a copy of 100,000 files would
// cost as many parsed addresses, and a new copy of its bytes at each reading. Here data() gives
// the bytes as read, shared. Owned by one thread at a time.

#include <QByteArray>
#include <QMimeData>

#include <optional>

namespace platform {

class SelectionContent : public QMimeData
{
public:
    // The address list's format, after the formats set before.
    void setAddressList(QByteArray addresses);

    bool hasFormat(const QString &mimeType) const override;
    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    std::optional<QByteArray> m_addresses;
};

} // namespace platform
