#include "platform/desktop/selectioncontent.h"

namespace platform {

namespace {

const QString kUriList = QStringLiteral("text/uri-list");

} // namespace

void SelectionContent::setAddressList(QByteArray addresses)
{
    m_addresses = std::move(addresses);
}

bool SelectionContent::hasFormat(const QString &mimeType) const
{
    return (m_addresses && mimeType == kUriList) || QMimeData::hasFormat(mimeType);
}

QStringList SelectionContent::formats() const
{
    QStringList formats = QMimeData::formats();
    if (m_addresses)
        formats << kUriList;
    return formats;
}

QVariant SelectionContent::retrieveData(const QString &mimeType, QMetaType type) const
{
    if (m_addresses && mimeType == kUriList)
        return QVariant(*m_addresses);
    return QMimeData::retrieveData(mimeType, type);
}

} // namespace platform
