#include "platform/ipc/refusaltally.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using platform::RefusalTally;

namespace {

constexpr qint64 kInterval = 10'000;

// One step: a refusal of user at ms (expecting whether it is told on its own), or, with
// collect, the counts due at ms (user:refused@since, in user order).
struct Step
{
    qint64 ms;
    RefusalTally::User user;
    bool toldAlone = false;
    bool collect = false;
    std::string due;
};

Step refusal(qint64 ms, RefusalTally::User user, bool toldAlone)
{
    return {ms, user, toldAlone, false, {}};
}

Step collect(qint64 ms, std::string due)
{
    return {ms, std::nullopt, false, true, std::move(due)};
}

std::string text(const std::vector<RefusalTally::Count> &counts)
{
    std::string out;
    for (const RefusalTally::Count &count : counts) {
        out += (out.empty() ? "" : " ") +
               (count.user ? std::to_string(*count.user) : std::string("?")) + ':' +
               std::to_string(count.refused) + '@' + std::to_string(count.sinceMs);
    }
    return out;
}

struct Case
{
    const char *name;
    std::vector<Step> steps;
};

const Case kCases[] = {
    {"FirstIsToldThenCountedUntilTheIntervalHasPassed",
     {refusal(0, 7, true), refusal(5, 7, false), refusal(9, 7, false), collect(9'999, ""),
      collect(10'000, "7:2@5"), collect(10'001, "")}},
    {"AFloodGivesOneCountPerInterval",
     {refusal(0, 7, true), refusal(1, 7, false), collect(10'000, "7:1@1"),
      refusal(10'500, 7, false), refusal(19'000, 7, false), collect(19'999, ""),
      collect(20'000, "7:2@10500")}},
    {"UsersAreToldApart",
     {refusal(0, 7, true), refusal(100, 8, true), refusal(200, 7, false), refusal(300, 8, false),
      refusal(400, std::nullopt, true), refusal(500, std::nullopt, false),
      collect(10'000, "7:1@200"), collect(10'100, "8:1@300"), collect(10'400, "?:1@500")}},
    {"AUserQuietForAnIntervalStartsAfresh",
     {refusal(0, 7, true), collect(10'000, ""), refusal(10'001, 7, true), refusal(10'002, 7, false),
      collect(20'001, "7:1@10002"), collect(30'001, ""), refusal(30'002, 7, true)}},
    {"QuietSinceItsLastCountStartsAfreshWithoutACollect",
     {refusal(0, 7, true), refusal(1, 7, false), collect(10'000, "7:1@1"),
      refusal(20'000, 7, true)}},
};

class RefusalTallyTest : public testing::TestWithParam<Case>
{};

TEST_P(RefusalTallyTest, Steps)
{
    RefusalTally tally(kInterval);
    int index = 0;
    for (const Step &step : GetParam().steps) {
        ++index;
        if (step.collect)
            EXPECT_EQ(text(tally.takeDue(step.ms)), step.due) << "step " << index;
        else
            EXPECT_EQ(tally.record(step.user, step.ms), step.toldAlone) << "step " << index;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RefusalTallyTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

TEST(RefusalTally, NextDueIsTheEarliestHeldCount)
{
    RefusalTally tally(kInterval);
    EXPECT_FALSE(tally.nextDueMs());
    tally.record(7, 0);
    EXPECT_FALSE(tally.nextDueMs()) << "a refusal told alone leaves nothing to count";
    tally.record(8, 50);
    tally.record(8, 60);
    tally.record(7, 70);
    EXPECT_EQ(tally.nextDueMs(), 10'000);
    tally.takeDue(10'000);
    EXPECT_EQ(tally.nextDueMs(), 10'050);
    tally.takeDue(10'050);
    EXPECT_FALSE(tally.nextDueMs());
}

} // namespace
