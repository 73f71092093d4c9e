/*
 * Rethrows the exception in flight to read its message; a non-standard one gets fixed text.
 */
#include "frame/exceptiontext.h"

#include <exception>

namespace frame {

QString currentExceptionText()
{
    try {
        throw;
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

} // namespace frame
