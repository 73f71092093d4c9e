#pragma once
// Readable GoogleTest output for Qt values (QString prints as its text, not as UTF-16 units).

#include <QString>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
