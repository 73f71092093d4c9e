/*
 * Asks uname(2) for the kernel release and machine; a failed call gives empty texts.
 */
#include "platform/system/kernelinfo.h"

#include <sys/utsname.h>

namespace platform {

KernelIdentity kernelIdentity()
{
    utsname names{};
    if (::uname(&names) != 0)
        return {};
    return {QString::fromLocal8Bit(names.release), QString::fromLocal8Bit(names.machine)};
}

} // namespace platform
