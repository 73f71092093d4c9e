#pragma once
// The pass phrases shared with the side that encrypts invitation codes and branding values.
// They are settings, never built into the programs: the ini file
// <common app-data>CorvaneRemote/passphrases.ini, section [passphrases], one key per phrase,
// each value escaped as an ini value (IniEncodeValue). The file is read on every call (the
// callers read a phrase once per batch of values). A phrase is never logged: a missing file or
// key gives one error line per key and process that names the key only. Like the pid files,
// the file is read only when the user or root owns it and no one else may write it. Any thread.

#include <QString>

#include <optional>

inline constexpr const char *kInvitationPassPhraseKey = "invitation";
inline constexpr const char *kBrandingPassPhraseKey = "branding";

// <common app-data>CorvaneRemote/passphrases.ini
QString GF_PassPhraseFile();

// The phrase stored under key; nothing when the file, the key or its value is missing.
std::optional<QString> GF_ReadPassPhrase(const QString &key);
