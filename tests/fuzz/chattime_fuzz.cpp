// The chat's ISO 8601 times, on a local clock with daylight saving.
//  - Any text reads to a valid time: the zero time, or the wall-clock time the text gives.
//  - A time read, when it lies within the years 1 to 9999 (four-digit years, as the program's
//    own times), is written so that it reads back the same.
// Input: the text.
#include "fuzzcheck.h"
#include "fuzzinput.h"
#include "talkpane/chatmodel.h"
#include "talkpane/chatwire.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzUseDaylightSavingZone();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = FuzzText(data, size);
    const QDateTime time = talkpane::ParseChatIsoTime(text);
    FUZZ_CHECK(time.isValid(), FuzzShow(text));
    if (time == talkpane::ZeroChatTime() || time.date().year() < 1 || time.date().year() > 9999)
        return 0;
    const QString written = talkpane::ChatIsoTime(time);
    const QDateTime again = talkpane::ParseChatIsoTime(written);
    FUZZ_CHECK(again == time, FuzzShow(text) + QStringLiteral(" -> ") + FuzzShow(written) +
                                  QStringLiteral(" -> ") + again.toString(Qt::ISODateWithMs));
    return 0;
}
