/*
 * Builds the title strip from a design inside a frameless form, then checks its named parts, their
 * sizes and placement, and that dragging the title label or the icon moves the window. Each design
 * is run through both tests.
 */
#include "frame/glyphbutton.h"
#include "frame/windowparts.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace frame {
namespace {

struct StripCase
{
    const char *name;
    TTitleStripDesign design;
};

class TitleStrip : public ::testing::TestWithParam<StripCase>
{
protected:
    void SetUp() override
    {
        form.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        form.setFixedSize(400, 200);
        // Zero margins let the strip span the form's full width from its top-left corner, and the
        // stretch keeps it at the top at its designed height.
        auto *layout = new QVBoxLayout(&form);
        layout->setContentsMargins(0, 0, 0, 0);
        // Returns pointers to the parts, which are created as children of the form.
        strip = BuildTitleStrip(&form, GetParam().design);
        layout->addWidget(strip.scGPPanel_Title);
        layout->addStretch(1);
        form.move(100, 100); // room to move up
        form.show();
    }

    QWidget form;
    TTitleStrip strip;
};

TEST_P(TitleStrip, HasItsNamedPartsAtTheDesignedSizes)
{
    const TTitleStripDesign &design = GetParam().design;
    // Each part must be findable as a child of the form under its object name.
    for (const char *name : {"scGPPanel_Title", "imgMainIcon", "scGPLabelLab_AppTitle", "MinButton",
                             "MaxButton", "CloseButton"})
        EXPECT_NE(form.findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(strip.scGPPanel_Title->height(), design.height);
    // The close button is 24 wide and one pixel shorter than the strip; for example, a 30-pixel
    // strip gives 24×29.
    EXPECT_EQ(strip.CloseButton->size(), QSize(24, design.height - 1));
    EXPECT_EQ(strip.imgMainIcon->size(), QSize(20, 20));
    EXPECT_EQ(strip.scGPLabelLab_AppTitle->text(), design.title);
    EXPECT_EQ(strip.MinButton->isVisible(), design.minButton);
    EXPECT_FALSE(strip.MaxButton->isVisible());
    // The close button sits at the right end.
    EXPECT_EQ(strip.CloseButton->mapTo(&form, QPoint(strip.CloseButton->width(), 0)).x(),
              form.width() - 1);
    // The title container's width is checked only for a nonzero titleWidth.
    if (design.titleWidth > 0) {
        EXPECT_EQ(strip.scGPPanel_TitleBarContainer->width(), design.titleWidth);
    }
}

TEST_P(TitleStrip, DraggingTheTitleOrTheIconMovesTheWindow)
{
    for (QWidget *part : {static_cast<QWidget *>(strip.scGPLabelLab_AppTitle),
                          static_cast<QWidget *>(strip.imgMainIcon)}) {
        const QPoint start = form.pos();
        const QPointF global = part->mapToGlobal(QPointF(5, 5));
        // Every event names the left button, moves included, and passes the held buttons
        // separately.
        const auto send = [&](QEvent::Type type, const QPointF &at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, part->mapFromGlobal(at), at, Qt::LeftButton, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(part, &event);
        };
        send(QEvent::MouseButtonPress, global, Qt::LeftButton);
        send(QEvent::MouseMove, global + QPointF(30, -12), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, global + QPointF(30, -12), Qt::NoButton);
        // Both parts move the window by the full pointer offset (30, -12); the second part starts
        // from wherever the first drag left the window.
        EXPECT_EQ(form.pos(), start + QPoint(30, -12)) << part->objectName().toStdString();
    }
}

// Design fields in order: strip height, title text, title container width (0 for none), and
// whether the minimise button shows.
INSTANTIATE_TEST_SUITE_P(
    Designs, TitleStrip,
    ::testing::Values(StripCase{"FixedTitleWithMinimise", {30, QStringLiteral("File"), 140, true}},
                      StripCase{"TitleToTheButtons", {31, QStringLiteral("Inbox"), 0, false}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace frame
