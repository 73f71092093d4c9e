/*
 * Tests SI_SystemInfoFrom, which turns a kernel release string and a machine name into a
 * TSystemInfo record, and the pair SI_InitSystemInfo and GV_SystemInfo, which fill and read that
 * record for the running machine.
 */
#include "foundation/systeminfo.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemInfo, VersionNumbersComeFromTheKernelRelease)
{
    // Only the first three dot-separated numbers count. Text after a dash ends a number, a missing
    // number reads as 0, and a part that is not a valid 32-bit number gives 0 for that field
    // alone, as 99999999999 does.
    const struct
    {
        const char *release;
        std::int32_t major, minor, build;
    } cases[] = {
        {"6.1.0-18-amd64", 6, 1, 0},
        {"5.15.133.1-microsoft-standard-WSL2", 5, 15, 133},
        {"6.8.0-45-generic", 6, 8, 0},
        {"4.19.325", 4, 19, 325},
        {"6.10-rc3", 6, 10, 0},
        {"6", 6, 0, 0},
        {"", 0, 0, 0},
        {"weird.release", 0, 0, 0},
        {"99999999999.1.1", 0, 1, 1},
    };
    for (const auto &c : cases) {
        const TSystemInfo info = SI_SystemInfoFrom(QString::fromLatin1(c.release), "x86_64");
        EXPECT_EQ(info.major, c.major) << c.release;
        EXPECT_EQ(info.minor, c.minor) << c.release;
        EXPECT_EQ(info.build, c.build) << c.release;
    }
}

TEST(SystemInfo, ArchitectureHasTheRecordsCodes)
{
    const struct
    {
        const char *machine;
        std::uint16_t code;
    } cases[] = {
        {"x86_64", kArchAmd64}, {"aarch64", kArchArm64}, {"i686", kArchIntel},
        {"i386", kArchIntel},   {"armv7l", kArchArm},    {"riscv64", kArchUnknown},
        {"", kArchUnknown},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SI_SystemInfoFrom("6.1.0", QString::fromLatin1(c.machine)).processorArchitecture,
                  c.code)
            << c.machine;
}

TEST(SystemInfo, FixedFieldsAndTheProcessRecord)
{
    const TSystemInfo info = SI_SystemInfoFrom("6.1.0", "x86_64");
    EXPECT_EQ(info.platform, 2);
    EXPECT_EQ(info.productType, 1);
    EXPECT_TRUE(info.extendedInfoValid);
    EXPECT_FALSE(info.productInfoAvailable);
    EXPECT_EQ(info.productInfo, 0);
    EXPECT_EQ(info.suiteMask, 0);
    EXPECT_TRUE(info.servicePack.isEmpty());

    // Initialising twice must give the same values, so repeated calls are expected to be harmless.
    SI_InitSystemInfo();
    const TSystemInfo first = GV_SystemInfo();
    EXPECT_EQ(first.platform, 2);
    EXPECT_GT(first.major, 0); // the machine running the test has a kernel
    SI_InitSystemInfo();
    EXPECT_EQ(GV_SystemInfo().major, first.major);
}

} // namespace
