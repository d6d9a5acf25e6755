/*
 * Takes flock locks on descriptors. FileLock opens the file, locks it and keeps the descriptor
 * until release, destruction or a move-assignment over it, and records the errno when opening or
 * locking fails.
 */
#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QFile>
#include <cerrno>
#include <utility>

namespace platform {

int lockDescriptor(int fd, LockKind kind, LockWait wait) {
    const int op =
        (kind == LockKind::Shared ? LOCK_SH : LOCK_EX) | (wait == LockWait::No ? LOCK_NB : 0);
    // An interrupted call is retried. Any other error is returned: with LOCK_NB, a conflicting
    // lock returns EWOULDBLOCK right away instead of waiting.
    while (::flock(fd, op) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

FileLock::FileLock(const QString& path, LockKind kind, LockWait wait, Open open) {
    // O_NOFOLLOW makes the open fail when the last path component is a symlink. O_CLOEXEC keeps
    // the descriptor out of programs started with exec.
    int flags = O_CLOEXEC | O_NOFOLLOW;
    if (open == Open::Create)
        flags |= O_RDWR | O_CREAT;
    else
        flags |= O_RDONLY;  // flock needs no write access, and read-only files can be locked
    // Mode 0600 takes effect only when O_CREAT actually creates the file.
    const int fd = ::open(QFile::encodeName(path).constData(), flags, 0600);
    if (fd < 0) {
        error_ = errno;
        return;
    }
    error_ = lockDescriptor(fd, kind, wait);
    if (error_ != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

FileLock::~FileLock() {
    release();
}

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(other.error_) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        error_ = other.error_;
    }
    return *this;
}

void FileLock::release() {
    // Returns early when nothing is held, so calling it twice, or from the destructor after an
    // explicit release, does nothing.
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace platform
