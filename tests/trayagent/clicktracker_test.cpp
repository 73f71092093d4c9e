#include "trayagent/clicktracker.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace trayagent;

namespace {

class FakeTimer : public ClickTimer
{
public:
    void start() override { active = true; }
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    bool active = false;
};

// Inputs: D/U left down/up, 2 left double click, R/r right down/up, M/m middle down/up,
// A a whole activation, B balloon click, T the double-click time running out.
// Outputs: d/u left down/up, R/r right down/up, M/m middle, C click, 2 double click,
// P popup by the left button, Q popup by the right button, F default item, B balloon click.
struct Case
{
    const char *name;
    const char *inputs;
    TrayClickSettings settings;
    const char *expected;
};

QString Token(const TrayEvent &e)
{
    const bool left = e.button == TrayButton::Left;
    const bool right = e.button == TrayButton::Right;
    switch (e.kind) {
    case TrayEventKind::MouseDown:
        return left ? "d" : right ? "R" : "M";
    case TrayEventKind::MouseUp:
        return left ? "u" : right ? "r" : "m";
    case TrayEventKind::Click:
        return "C";
    case TrayEventKind::DblClick:
        return "2";
    case TrayEventKind::Popup:
        return left ? "P" : "Q";
    case TrayEventKind::DefaultItem:
        return "F";
    case TrayEventKind::BalloonClick:
        return "B";
    }
    return "?";
}

class ClickLogic : public testing::TestWithParam<Case>
{};

TEST_P(ClickLogic, RaisesTheEventsOfTheDesign)
{
    FakeTimer timer;
    QString out;
    TClickTracker tracker(timer, [&](const TrayEvent &e) { out += Token(e); });
    tracker.settings = GetParam().settings;
    for (const char *c = GetParam().inputs; *c != 0; ++c) {
        switch (*c) {
        case 'D': tracker.buttonDown(TrayButton::Left); break;
        case 'U': tracker.buttonUp(TrayButton::Left); break;
        case '2': tracker.leftDoubleClick(); break;
        case 'R': tracker.buttonDown(TrayButton::Right); break;
        case 'r': tracker.buttonUp(TrayButton::Right); break;
        case 'M': tracker.buttonDown(TrayButton::Middle); break;
        case 'm': tracker.buttonUp(TrayButton::Middle); break;
        case 'A': tracker.activated(); break;
        case 'B': tracker.balloonClicked(); break;
        case 'T':
            if (timer.active)
                tracker.tick();
            break;
        }
    }
    EXPECT_EQ(out, QString::fromLatin1(GetParam().expected));
}

const TrayClickSettings kPlain{};
const TrayClickSettings kMenu{true, false, true, true};
const TrayClickSettings kMenuByLeft{true, true, true, true};
const TrayClickSettings kMenuOff{true, false, false, true};
const TrayClickSettings kDisabled{false, false, true, true};

const Case kCases[] = {
    {"ClickAtTheTick", "DUT", kPlain, "duC"},
    {"ClickAtTheReleaseWhenHeldLonger", "DTU", kPlain, "dCu"},
    {"DoubleClickNoClick", "DU2UT", kPlain, "du2u"},
    {"DoubleClickClicksTheDefaultItem", "DU2UT", kMenu, "du2Fu"},
    {"DefaultItemNotWithLeftButtonPopup", "DU2UT", kMenuByLeft, "dPu2u"},
    {"MenuOffNeitherOpensNorDefaults", "RrDU2UT", kMenuOff, "Rrdu2u"},
    {"RightPressOpensTheMenuAfterMouseDown", "Rr", kMenu, "RQr"},
    {"LeftPressOpensTheMenuWhenAsked", "DUT", kMenuByLeft, "dPuC"},
    {"MiddleButtonOnlyMouseEvents", "Mm", kMenu, "Mm"},
    {"TwoSlowClicksAreTwoClicks", "DUTDUT", kPlain, "duCduC"},
    {"DisabledIgnoresEverything", "DUTR2BA", kDisabled, ""},
    {"BalloonClick", "B", kPlain, "B"},
    {"ActivationIsAClick", "AT", kPlain, "duC"},
    {"SecondActivationInTimeIsADoubleClick", "AAT", kMenu, "du2F"},
    {"ActivationsAfterTheTimeAreClicks", "ATAT", kPlain, "duCduC"},
    {"ThirdActivationInTimeIsSwallowed", "AAAT", kPlain, "du2du"},
};

INSTANTIATE_TEST_SUITE_P(Tray, ClickLogic, testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
