// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into the program to stand in for systems the test machine is not: a file system
// without unnamed temporary files (FUSE, vfat, NFS, SMB), one without Unix modes (vfat refuses
// chmod), a process that may start only a few threads (`ulimit -u`, a container's PID limit) and
// FFmpeg libraries built without the Xvid encoder. Each is off unless its variable is set.
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>

namespace {

bool noUnnamedFiles() {
    static const bool set = std::getenv("VELTRANO_SHIM_NO_UNNAMED_FILES") != nullptr;
    return set;
}

bool noModes() {
    static const bool set = std::getenv("VELTRANO_SHIM_NO_MODES") != nullptr;
    return set;
}

bool noXvidEncoder() {
    static const bool set = std::getenv("VELTRANO_SHIM_NO_XVID_ENCODER") != nullptr;
    return set;
}

// How many more threads may start; negative for no limit.
std::atomic<long> &threadsLeft() {
    static std::atomic<long> left = [] {
        const char *value = std::getenv("VELTRANO_SHIM_THREADS_ALLOWED");
        return value != nullptr ? std::atol(value) : -1L;
    }();
    return left;
}

template <typename Function> Function next(const char *name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int openat(int folder, const char *path, int flags, ...) {
    using OpenAt = int (*)(int, const char *, int, ...);
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(arguments, mode_t) : 0;
    va_end(arguments);
    if ((flags & O_TMPFILE) == O_TMPFILE && noUnnamedFiles()) {
        errno = EOPNOTSUPP;
        return -1;
    }
    static const OpenAt real = next<OpenAt>("openat");
    return real(folder, path, flags, mode);
}

// The same call under its large-file name, which 64-bit glibc also exports.
int openat64(int folder, const char *path, int flags, ...) __attribute__((alias("openat")));

int fchmod(int fd, mode_t mode) {
    using Chmod = int (*)(int, mode_t);
    if (noModes()) {
        errno = EPERM;
        return -1;
    }
    static const Chmod real = next<Chmod>("fchmod");
    return real(fd, mode);
}

int pthread_create(pthread_t *thread, const pthread_attr_t *attributes, void *(*body)(void *),
                   void *argument) {
    using Create = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);
    static const Create real = next<Create>("pthread_create");
    std::atomic<long> &left = threadsLeft();
    if (left.load() >= 0 && left.fetch_sub(1) <= 0)
        return EAGAIN;
    return real(thread, attributes, body, argument);
}

// libavcodec's lookup by name; the library's own declaration is not needed to stand in for it.
const void *avcodec_find_encoder_by_name(const char *name) {
    using Find = const void *(*)(const char *);
    if (noXvidEncoder() && name != nullptr && std::strcmp(name, "libxvid") == 0) {
        return nullptr;
    }
    static const Find real = next<Find>("avcodec_find_encoder_by_name");
    return real(name);
}

} // extern "C"
