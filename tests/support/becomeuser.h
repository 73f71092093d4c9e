#pragma once
// Makes the calling process another user for good (groups, group and user), for test programs
// that play a stranger on the machine. Needs root; false when it cannot.
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

inline bool BecomeUser(const char *name)
{
    const passwd *entry = ::getpwnam(name);
    return entry && ::setgroups(0, nullptr) == 0 && ::setgid(entry->pw_gid) == 0 &&
           ::setuid(entry->pw_uid) == 0;
}
