#pragma once
// Shared memory by name: a POSIX shared-memory object that another process made. It is only
// ever opened when it exists, never created, truncated or written. Plain functions, any thread.

#include <QString>

#include <cstdint>

namespace platform {

// A name another process can have given its object: not empty, no "/", at most NAME_MAX bytes
// in UTF-8.
bool IsValidSharedMemoryName(const QString &name);

// Opens the object name read-write without creating it, maps size bytes of it (0: the object's
// whole size; nothing when that is 0) and unmaps and closes it again. False, with the reason in
// error, when the name is not valid, the object does not exist or cannot be opened or mapped.
bool TouchSharedMemory(const QString &name, std::int64_t size, QString *error = nullptr);

} // namespace platform
