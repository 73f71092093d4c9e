#pragma once
// Whether a D-Bus server answers at an address within a bound, asked as a D-Bus library would
// before its first call: the first unix: entry of the address (path= or abstract=) that takes a
// connection is asked to authenticate us (EXTERNAL) and to answer Hello. Only the unix transport
// is checked; an address whose entries are all of other kinds is left unchecked. Blocks the
// calling thread for at most timeoutMs (plus the time of a few system calls). Any thread.

#include <QByteArray>
#include <QString>

namespace platform {

struct BusProbe
{
    enum class Result
    {
        Answers,
        NoAnswer,  // none of the entries could be reached, or the one reached did not answer
        Unchecked, // no entry of a kind that can be checked
    };
    Result result = Result::Unchecked;
    QString detail; // for NoAnswer: why, for a log line
};

BusProbe ProbeBus(const QByteArray &address, int timeoutMs);

} // namespace platform
