#pragma once
// The running kernel as uname(2) names it: its release text ("6.1.0-18-amd64") and its machine
// ("x86_64"). Any thread; never throws; both texts are empty when the kernel cannot be asked.

#include <QString>

namespace platform {

struct KernelIdentity
{
    QString release;
    QString machine;
};

KernelIdentity kernelIdentity();

} // namespace platform
