#pragma once
// The message of the exception being handled, for the log lines of catch blocks. Call only
// inside a catch block; any thread.

#include <QString>

namespace frame {

QString currentExceptionText();

} // namespace frame
