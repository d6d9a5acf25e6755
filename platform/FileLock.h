#pragma once
// Advisory whole-file locks (flock): between processes, and between separate opens of
// the same file in one process. The kernel drops a lock when its descriptor is closed,
// however the process ends.

#include <QString>

namespace platform {

enum class LockKind { Shared, Exclusive };
enum class LockWait { No, Yes };

// Locks an open descriptor that someone else owns; the lock goes with the descriptor.
// Returns 0, or the errno: EWOULDBLOCK when another holder's lock is in the way.
int lockDescriptor(int fd, LockKind kind, LockWait wait);

// A lock on a file for the life of the object: an open descriptor with a flock on it.
class FileLock {
public:
    enum class Open { Existing, Create };  // Create makes a missing file with mode 0600

    FileLock() = default;  // holds nothing
    // Opens and locks `path`; holds nothing when that fails (see error()).
    FileLock(const QString& path, LockKind kind, LockWait wait, Open open = Open::Existing);
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd_ >= 0; }
    explicit operator bool() const { return held(); }
    // Why the lock is not held: EWOULDBLOCK when someone else holds it, ENOENT for a
    // missing file, ...; 0 when it is held.
    int error() const { return error_; }
    int fd() const { return fd_; }

    // Unlocks and closes.
    void release();

private:
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace platform
