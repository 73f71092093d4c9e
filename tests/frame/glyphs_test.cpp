/*
 * Checks frame::DrawGlyph and frame::GlyphIcon by painting onto transparent images and counting
 * pixels with any alpha. Every symbol must ink its box and nothing outside it, and TGlyph::None
 * must draw nothing. Drawing must leave the painter's pen, brush and transform as they were. An
 * icon must hold one colour at its 1× and 2× sizes.
 */
#include "frame/glyphs.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using frame::TGlyph;

// Every glyph except None, which is tested on its own.
const TGlyph kSymbols[] = {TGlyph::Close,   TGlyph::Minimize,    TGlyph::OpenFolder,
                           TGlyph::Stop,    TGlyph::Download,    TGlyph::Send,
                           TGlyph::Connect, TGlyph::Information, TGlyph::Question,
                           TGlyph::Error,   TGlyph::Warning,     TGlyph::Reveal};

// Where a drawing left ink on a transparent canvas.
struct Ink
{
    int inside = 0;
    int outside = 0;
};

// Counts each pixel with non-zero alpha, so even a faint antialiased edge counts. QRect::contains
// covers the box's integer pixels: for QRect(7, 5, 20, 20), that is columns 7 to 26 and rows 5 to
// 24.
Ink InkOf(const QImage &image, const QRect &box)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                continue;
            (box.contains(x, y) ? ink.inside : ink.outside)++;
        }
    }
    return ink;
}

TEST(Glyphs, EachSymbolInksItsBoxOnlyAtAnySize)
{
    // Sizes 20, 40 and 12 check that strokes scale with the box and stay inside even a small one.
    for (const QRect box : {QRect(7, 5, 20, 20), QRect(3, 3, 40, 40), QRect(0, 0, 12, 12)}) {
        for (const TGlyph glyph : kSymbols) {
            QImage canvas(64, 64, QImage::Format_ARGB32_Premultiplied);
            canvas.fill(Qt::transparent);
            QPainter p(&canvas);
            frame::DrawGlyph(p, glyph, box, Qt::black);
            p.end();
            const Ink ink = InkOf(canvas, box);
            EXPECT_GT(ink.inside, 0) << int(glyph) << " in " << box.width();
            EXPECT_EQ(ink.outside, 0) << int(glyph) << " in " << box.width();
        }
    }
}

TEST(Glyphs, NoneDrawsNothingAndThePainterIsLeftAsItWas)
{
    QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    const QPen pen(Qt::red, 3);
    p.setPen(pen);
    p.setBrush(Qt::green);
    frame::DrawGlyph(p, TGlyph::None, QRectF(0, 0, 20, 20), Qt::black);
    EXPECT_EQ(InkOf(canvas, canvas.rect()).inside, 0);
    for (const TGlyph glyph : kSymbols) {
        frame::DrawGlyph(p, glyph, QRectF(10, 10, 20, 20), Qt::black);
        // Checked after each symbol, so any glyph that leaves a changed pen, brush or transform
        // fails under its own number.
        EXPECT_EQ(p.pen(), pen) << int(glyph);
        EXPECT_EQ(p.brush().color(), QColor(Qt::green)) << int(glyph);
        EXPECT_TRUE(p.transform().isIdentity()) << int(glyph);
    }
}

TEST(Glyphs, IconsComeInOneColourAtBothPixelRatios)
{
    const QIcon icon = frame::GlyphIcon(TGlyph::Close, QColor(255, 255, 255), 20);
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(20, 20)));
    EXPECT_TRUE(sizes.contains(QSize(40, 40)));
    const QImage image =
        icon.pixmap(QSize(20, 20)).toImage().convertToFormat(QImage::Format_ARGB32);
    bool inked = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = image.pixel(x, y);
            if (qAlpha(px) == 0)
                continue;
            inked = true;
            EXPECT_EQ(QColor(px).rgb() & 0xffffff, 0xffffffu) << x << "," << y;
        }
    }
    EXPECT_TRUE(inked);
}

} // namespace
