// Built under ThreadSanitizer only, into every test program and every program that starts
// helper programs (corvane_thread_sanitizer_child_start in cmake/ProjectOptions.cmake).
//
// Qt starts a child process with clone(CLONE_VM | CLONE_VFORK): until its exec the child runs in
// the parent's memory. ThreadSanitizer's clone interceptor does its after-fork bookkeeping in
// the child, and with the memory shared that bookkeeping lands in the parent: the thread that
// started the child has its locks ignored from then on, so every later hand-over through a mutex
// from that thread is reported as a data race (the log queue's hand-over to its writer was the
// first to show, in test programs that had started a program before). Started as a copy of the
// parent (no CLONE_VM), the child keeps its bookkeeping to itself; Qt copes with a child that is
// a copy, as it does where vfork is not available.

#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

extern "C" int clone(int (*fn)(void *), void *stack, int flags, void *arg, ...) noexcept
{
    va_list rest;
    va_start(rest, arg);
    auto *parentTid = va_arg(rest, pid_t *);
    void *tls = va_arg(rest, void *);
    auto *childTid = va_arg(rest, pid_t *);
    va_end(rest);

    using Clone = int (*)(int (*)(void *), void *, int, void *, ...);
    static const auto next = reinterpret_cast<Clone>(::dlsym(RTLD_NEXT, "clone"));
    if (!next) {
        errno = ENOSYS;
        return -1;
    }
    if ((flags & CLONE_VM) && (flags & CLONE_VFORK))
        flags &= ~CLONE_VM;
    return next(fn, stack, flags, arg, parentTid, tls, childTid);
}
