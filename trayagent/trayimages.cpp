/*
 * Draws the designed tray images in code and holds the index rules the tray icon uses. Each image
 * has a kRing colour, drawn at 16 and 32 pixels, and image 3 gets a bar in place of the centre
 * dot.
 */
#include "trayagent/trayimages.h"

#include <QPainter>
#include <QPixmap>

#include <array>

namespace trayagent {

namespace {

// Ring colours of the designed images: ready, connected, busy, attention, off.
constexpr std::array<QRgb, kTrayImageCount> kRing = {0xff1e6fd9, 0xff1f9d55, 0xff7b4fd6,
                                                     0xffe08a00, 0xff8a8f98};

QPixmap Draw(int size, QRgb ring, bool attention)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The layout is on a 16-unit grid so both sizes share it. At 32 px a unit is 2 px.
    const qreal unit = size / 16.0;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(ring));
    p.drawEllipse(QRectF(0.5 * unit, 0.5 * unit, 15 * unit, 15 * unit));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(3.5 * unit, 3.5 * unit, 9 * unit, 9 * unit));
    p.setBrush(QColor::fromRgba(ring));
    if (attention)
        p.drawRect(QRectF(7 * unit, 5 * unit, 2 * unit, 6 * unit));
    else
        p.drawEllipse(QRectF(6 * unit, 6 * unit, 4 * unit, 4 * unit));
    return pixmap;
}

} // namespace

QList<QIcon> DesignedTrayImages()
{
    QList<QIcon> images;
    for (int i = 0; i < kTrayImageCount; ++i) {
        QIcon icon;
        for (const int size : {16, 32})
            icon.addPixmap(Draw(size, kRing[i], i == 3));
        images.append(icon);
    }
    return images;
}

int ClampIconIndex(int index, int count)
{
    // -1 passes through and an index past the end becomes the last. With count 0, any index from 0
    // up gives -1. Other negatives pass unchanged, so (-5, 3) gives -5.
    if (index == -1)
        return -1;
    return index >= count ? count - 1 : index;
}

int NextCycleIndex(int index, int count)
{
    // Wraps to 0 after the last image: (2, 3) gives 0 and (0, 3) gives 1.
    return index < count - 1 ? index + 1 : 0;
}

} // namespace trayagent
