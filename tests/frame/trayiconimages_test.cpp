/*
 * Checks GF_SetTrayIconImages against the GV_Rebranded switch. When rebranded, every image except
 * index 3 becomes the main icon and the list keeps its length; otherwise all five images stay as
 * designed.
 */
#include "frame/trayiconimages.h"

#include "foundation/globalvars.h"
#include "frame/windowhelpers.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

QImage Picture(const QIcon &icon)
{
    // Rendered at 16×16 in one pixel format, so two icons are compared by their pixels rather than
    // by their source.
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

QList<QIcon> FiveColours()
{
    // Five distinct solid colours, so each position's image is still recognisable after the call.
    QList<QIcon> images;
    for (const Qt::GlobalColor colour : {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan}) {
        QPixmap pixmap(16, 16);
        pixmap.fill(colour);
        images.append(QIcon(pixmap));
    }
    return images;
}

TEST(TrayIconImages, RebrandedReplacesAllButImageThree)
{
    const QList<QIcon> designed = FiveColours();
    const QImage mainIcon =
        QIcon(GF_LoadMainIcon(16)).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(mainIcon.isNull());
    for (const bool rebranded : {false, true}) {
        GV_Rebranded = rebranded;
        QList<QIcon> images = designed;
        GF_SetTrayIconImages(images);
        ASSERT_EQ(images.size(), 5);
        for (int i = 0; i < 5; ++i) {
            // With rebranding on, indices 0, 1, 2 and 4 must match the main icon, and index 3
            // stays yellow.
            const bool replaced = rebranded && i != 3;
            EXPECT_EQ(Picture(images[i]), replaced ? mainIcon : Picture(designed[i]))
                << "image " << i << (rebranded ? " rebranded" : "");
        }
    }
    GV_Rebranded = false;
}

TEST(TrayIconImages, AShortListKeepsItsLength)
{
    GV_Rebranded = true;
    // With only two images there is no index 3, and the call must not pad the list up to five.
    QList<QIcon> images = FiveColours().mid(0, 2);
    GF_SetTrayIconImages(images);
    EXPECT_EQ(images.size(), 2);
    GV_Rebranded = false;
}

} // namespace
