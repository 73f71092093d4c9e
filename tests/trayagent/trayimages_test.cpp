/*
 * Checks the tray icon helpers: ClampIconIndex keeps an index inside a list of count entries or
 * gives -1, NextCycleIndex steps forward and wraps to the start, and DesignedTrayImages yields
 * kTrayImageCount icons that each render to a different 16x16 picture.
 */
#include "trayagent/trayimages.h"

#include <gtest/gtest.h>

using namespace trayagent;

namespace {

TEST(TrayImages, IndexIsClampedToTheList)
{
    // An index at or past the end falls back to the last entry, while a negative index or an empty
    // list gives -1.
    const struct
    {
        int index, count, expected;
    } cases[] = {
        {0, 5, 0}, {4, 5, 4}, {5, 5, 4}, {7, 5, 4}, {-1, 5, -1}, {0, 0, -1}, {3, 0, -1}, {-1, 0, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClampIconIndex(c.index, c.count), c.expected) << c.index << " of " << c.count;
}

TEST(TrayImages, CyclingRunsThroughTheListAndStartsOver)
{
    int index = 0;
    QList<int> seen;
    for (int i = 0; i < 7; ++i) {
        index = NextCycleIndex(index, 5);
        seen.append(index);
    }
    EXPECT_EQ(seen, (QList<int>{1, 2, 3, 4, 0, 1, 2}));
    // An empty list and a one-entry list both stay at index 0.
    EXPECT_EQ(NextCycleIndex(0, 0), 0);
    EXPECT_EQ(NextCycleIndex(0, 1), 0);
}

TEST(TrayImages, FiveDistinctDesignedImages)
{
    const QList<QIcon> images = DesignedTrayImages();
    ASSERT_EQ(images.size(), kTrayImageCount);
    QList<QImage> pictures;
    for (const QIcon &icon : images) {
        const QImage picture = icon.pixmap(16, 16).toImage();
        EXPECT_EQ(picture.size(), QSize(16, 16));
        // Comparing whole images catches two icons that are drawn alike.
        EXPECT_FALSE(pictures.contains(picture));
        pictures.append(picture);
    }
}

} // namespace
