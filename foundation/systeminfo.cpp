#include "foundation/systeminfo.h"

#include "platform/system/kernelinfo.h"

#include <QStringList>

#include <array>
#include <utility>

namespace {

TSystemInfo g_systemInfo;
bool g_filled = false;

// The leading decimal digits of part ("0-18-amd64" is 0, "15rc" is 15); 0 when there are none
// or they overflow.
std::int32_t leadingNumber(const QString &part)
{
    qsizetype digits = 0;
    while (digits < part.size() && part.at(digits) >= u'0' && part.at(digits) <= u'9')
        ++digits;
    bool ok = false;
    const int value = part.left(digits).toInt(&ok);
    return ok ? value : 0;
}

std::uint16_t architectureOf(const QString &machine)
{
    static const std::array<std::pair<const char *, std::uint16_t>, 4> exact{{
        {"x86_64", kArchAmd64},
        {"amd64", kArchAmd64},
        {"aarch64", kArchArm64},
        {"arm64", kArchArm64},
    }};
    for (const auto &[name, code] : exact) {
        if (machine == QLatin1String(name))
            return code;
    }
    // i386 to i686, and the 32-bit arm family (armv7l, armv6l, ...).
    if (machine.size() == 4 && machine.startsWith(u'i') && machine.endsWith(QLatin1String("86")))
        return kArchIntel;
    if (machine.startsWith(QLatin1String("arm")))
        return kArchArm;
    return kArchUnknown;
}

} // namespace

TSystemInfo SI_SystemInfoFrom(const QString &kernelRelease, const QString &machine)
{
    TSystemInfo info;
    info.platform = 2;
    info.extendedInfoValid = true;
    info.productType = 1;
    const QStringList parts = kernelRelease.split(u'.');
    info.major = leadingNumber(parts.value(0));
    info.minor = leadingNumber(parts.value(1));
    info.build = leadingNumber(parts.value(2));
    info.processorArchitecture = architectureOf(machine);
    return info;
}

void SI_InitSystemInfo()
{
    if (g_filled)
        return;
    try {
        const platform::KernelIdentity kernel = platform::kernelIdentity();
        g_systemInfo = SI_SystemInfoFrom(kernel.release, kernel.machine);
    } catch (...) {
        // The record is informative only; the start goes on with what it has.
    }
    g_filled = true;
}

const TSystemInfo &GV_SystemInfo()
{
    return g_systemInfo;
}
