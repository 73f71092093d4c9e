#pragma once
// The system-information record: which system the program runs on, filled once at start-up
// before any window or thread exists and read-only afterwards (no lock needed). Here the kernel
// gives the version numbers and the processor architecture; the fields that only a desktop
// edition's version query could fill stay 0 or empty. No program reads the record today; the
// probe is part of every program's start.

#include <QString>

#include <cstdint>

struct TSystemInfo
{
    std::int32_t platform = 0; // 2: the only family the programs run on
    std::int32_t major = 0;    // version numbers of the kernel release
    std::int32_t minor = 0;
    std::int32_t build = 0; // its third number, 0 when there is none
    QString servicePack;    // no counterpart: empty
    std::uint16_t servicePackMajor = 0;
    std::uint16_t servicePackMinor = 0;
    std::int32_t suiteMask = 0;
    std::int32_t productType = 0; // 1 workstation, 2 domain controller, 3 server
    bool extendedInfoValid = false;
    bool productInfoAvailable = false;
    std::int32_t productInfo = 0;
    std::uint16_t processorArchitecture = 0; // kArch... below
};

inline constexpr std::uint16_t kArchIntel = 0;
inline constexpr std::uint16_t kArchArm = 5;
inline constexpr std::uint16_t kArchAmd64 = 9;
inline constexpr std::uint16_t kArchArm64 = 12;
inline constexpr std::uint16_t kArchUnknown = 0xFFFF;

// The record for a kernel release text ("6.1.0-18-amd64": 6, 1, 0) and machine name; a part
// that is not a number gives 0. Pure.
TSystemInfo SI_SystemInfoFrom(const QString &kernelRelease, const QString &machine);

// Fills the process-wide record from the running kernel; the first call wins, later ones keep
// it. Never throws and never ends the start. Main thread, before other threads start.
void SI_InitSystemInfo();

// The process-wide record (all zero before SI_InitSystemInfo).
const TSystemInfo &GV_SystemInfo();
