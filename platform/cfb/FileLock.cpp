/*
 * Locks an open file without waiting. The lock is shared only for read access that denies writers,
 * and exclusive otherwise. A lock held elsewhere throws the locked error; any other failure throws
 * an I/O error.
 */
#include "platform/cfb/FileLock.h"

#include "platform/FileLock.h"
#include "platform/cfb/CfbError.h"

#include <cerrno>

namespace platform::cfb {

void lockFile(int fd, const QString& path, Access access, Share share) {
    const bool shared = access == Access::Read && share == Share::DenyWrite;
    const int err =
        lockDescriptor(fd, shared ? LockKind::Shared : LockKind::Exclusive, LockWait::No);
    if (err == 0) return;
    if (err == EWOULDBLOCK) throwLocked(path);
    throwIo(path, err);
}

}  // namespace platform::cfb
