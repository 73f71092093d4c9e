#pragma once
// Ini values and one-shot ini file access. The escapes keep "[", "]", "=" and enclosing double
// quotes from breaking the ini syntax; the file routines read or write one value of a file on
// disk in the usual profile format (see initext.h). Plain functions, any thread; nothing is
// cached between calls. The files are read through platform/system/settingsfile.h; one that is
// there but refused or unreadable is logged (never its contents) and reads as an empty string.

#include "platform/system/settingsfile.h"

#include <QString>

// Escapes "[", "]" and "=" as "&#91;", "&#93;", "&#61;"; double quotes become "&#34;" only
// when the text begins and ends with one. "&" itself is never escaped.
QString IniEncodeValue(const QString &s);

// Undoes the four escapes, also where they were typed literally.
QString IniDecodeValue(const QString &s);

// The value of section/ident in fileName (one pair of enclosing quotes removed), or defaultValue
// when the file, section or key is missing; passed through IniDecodeValue when decode is set
// (the default too). A file that exists but cannot be read, or is refused under trust, gives an
// empty string.
QString IniReadString(const QString &fileName, const QString &section, const QString &ident,
                      const QString &defaultValue, bool decode,
                      platform::FileTrust trust = platform::FileTrust::Any);

class TIniText;

// IniReadString over ini text already read (the bytes of a file read some other way).
QString IniReadStringFrom(const TIniText &ini, const QString &section, const QString &ident,
                          const QString &defaultValue, bool decode);

// Writes section/ident = value (IniEncodeValue(value) when encode is set) into fileName,
// creating the file, section or key as needed and keeping the bytes of every other line. A value
// with blanks or quotes at its ends is written inside double quotes so that it reads back as it
// was; an entry that still would not read back (empty or blank-padded names, line breaks, a key
// line that reads as a section header, a character the file's legacy code page lacks) is
// refused, and so is a file there that cannot be read. The file is replaced whole through a
// temporary file, so a failure leaves it as it was. True when written.
bool IniWriteString(const QString &fileName, const QString &section, const QString &ident,
                    const QString &value, bool encode);
