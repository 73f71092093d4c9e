// The command-line switch reader: any arguments (the input's bytes split at NUL) read for a
// switch name, with the usual separators or others the input chooses.
//  - A value found was written after the name and the value separator; it holds neither
//    separator nor the removed character, and has no blank or control character at either end.
//  - The integer reader gives a value that is a plain decimal number as that number, and the
//    default when the switch is missing.
// Input: the name (a FuzzText), the arguments split at NUL, and (read from the end) whether
// letter case is ignored, whether the separators are the input's own, and those three
// characters.
#include "foundation/switches.h"
#include "fuzzcheck.h"
#include "fuzzinput.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Separators
{
    QChar piece = u'-';
    QChar value = u'=';
    QChar removed = u'"';
};

QString show(const QString &commandLine, const QString &name, const Separators &s)
{
    return QStringLiteral("name %1, separators %2 %3 %4, command line %5")
        .arg(FuzzShow(name), FuzzShow(QString(s.piece)), FuzzShow(QString(s.value)),
             FuzzShow(QString(s.removed)), FuzzShow(commandLine));
}

bool trimmed(const QString &value)
{
    return value.isEmpty() || (value.front().unicode() > 32 && value.back().unicode() > 32);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool ignoreCase = input.ConsumeBool();
    Separators s;
    if (input.ConsumeBool()) {
        s.piece = QChar(input.ConsumeIntegral<char16_t>());
        s.value = QChar(input.ConsumeIntegral<char16_t>());
        s.removed = QChar(input.ConsumeIntegral<char16_t>());
    }
    const QString name = FuzzText(input, 16);

    // The arguments as main() gets them.
    std::vector<std::string> args;
    const std::string rest = input.ConsumeRemainingBytesAsString();
    for (std::size_t at = 0; at <= rest.size();) {
        const std::size_t end = std::min(rest.find('\0', at), rest.size());
        args.push_back(rest.substr(at, end - at));
        at = end + 1;
    }
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    GF_SetCommandLine(int(args.size()), argv.data());
    const QString commandLine = GF_CommandLine();

    // Two defaults tell a value found from the default.
    const QString first =
        GF_GetParamValue(name, QStringLiteral("\x01"), ignoreCase, s.piece, s.value, s.removed);
    const QString second =
        GF_GetParamValue(name, QStringLiteral("\x02"), ignoreCase, s.piece, s.value, s.removed);
    const bool found = first == second;
    const std::int32_t number =
        GF_GetParamValueInt(name, 7, ignoreCase, s.piece, s.value, s.removed);
    if (!found) {
        FUZZ_CHECK(number == 7, show(commandLine, name, s));
        return 0;
    }
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    FUZZ_CHECK(commandLine.contains(name + s.value, cs), show(commandLine, name, s));
    FUZZ_CHECK(!first.contains(s.piece) && !first.contains(s.value) &&
                   (s.removed.unicode() > 255 || !first.contains(s.removed)) && trimmed(first),
               FuzzShow(first) + QStringLiteral(" for ") + show(commandLine, name, s));
    bool isNumber = false;
    const int expected = first.toInt(&isNumber);
    if (isNumber && QString::number(expected) == first)
        FUZZ_CHECK(number == expected,
                   FuzzShow(first) + QStringLiteral(" read as ") + QString::number(number));
    return 0;
}
