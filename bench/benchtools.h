#pragma once
// Small helpers the benchmarks share: the median of samples, a process's memory from
// /proc/<pid>/status, and "--name=value" options.

#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

// The middle sample (the upper one of an even count); 0 without samples.
inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A field of /proc/<pid>/status in kB ("VmRSS:", "VmHWM:", "RssAnon:"); 0 when unreadable.
inline double StatusKb(qint64 pid, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble();
    }
    return 0;
}

// The value of "--name=value" among the arguments, else fallback.
inline QString Option(const QStringList &arguments, const QString &name, const QString &fallback)
{
    const QString prefix = QStringLiteral("--") + name + u'=';
    for (const QString &argument : arguments)
        if (argument.startsWith(prefix))
            return argument.mid(prefix.size());
    return fallback;
}
