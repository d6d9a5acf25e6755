#include "platform/AtomicFile.h"

#include "platform/FileLock.h"
#include "platform/Messages.h"
#include "platform/SaveLeftovers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>

namespace platform {

unsigned defaultNewFileMode() {
    // Read without changing it: setting the umask to learn it would give files that other
    // threads create meanwhile the wrong mode.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (!line.startsWith("Umask:")) continue;
            bool ok = false;
            const unsigned mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok) return 0666 & ~mask;
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

FileReplacement::FileReplacement(const QString& target, unsigned newFileMode)
    : target_(target), newFileMode_(newFileMode) {
    const QFileInfo info(target);
    removeLeftoverTemporaries(target, QDateTime::currentDateTimeUtc());
    temp_ = TemporaryFile::create(info.absolutePath(), replacementPrefix(info.fileName()));
    temporaryPath_ = temp_.path();
    // A save in progress is locked, so that another process's clean-up leaves it alone.
    lockDescriptor(temp_.fd(), LockKind::Exclusive, LockWait::No);
}

void FileReplacement::write(const QByteArray& bytes) {
    temp_.write(bytes);
}

void FileReplacement::commit() {
    const QByteArray temp = QFile::encodeName(temporaryPath_);
    const QByteArray target = QFile::encodeName(target_);
    auto fail = [this](int err) {
        throw FileError(msg::cannotReplaceFile(target_, systemErrorText(err)), err);
    };
    // Data written through other descriptors is flushed by any descriptor of the file.
    int fd = temp_.fd();
    const bool own = fd < 0;
    if (own) fd = ::open(temp.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail(errno);
    struct stat st {};
    const mode_t mode = ::stat(target.constData(), &st) == 0 && S_ISREG(st.st_mode)
                            ? (st.st_mode & 07777)
                            : mode_t(newFileMode_);
    int err = ::fchmod(fd, mode) != 0 ? errno : 0;
    if (!err && ::fsync(fd) != 0) err = errno;
    if (own) ::close(fd);
    temp_.closeDescriptor();  // a failed close of a flushed file loses nothing
    if (err) fail(err);
    if (std::rename(temp.constData(), target.constData()) != 0) fail(errno);
    temp_.keep();
    // The rename itself is made durable with the folder.
    const int dir = ::open(QFile::encodeName(QFileInfo(target_).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

bool writeFileAtomically(const QString& path, const QByteArray& content, QString* error,
                         unsigned mode) {
    try {
        FileReplacement replacement(path, mode);
        replacement.write(content);
        replacement.commit();
        return true;
    } catch (const FileError& e) {
        if (error) *error = systemErrorText(e.error());
        return false;
    }
}

int renameFile(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0
               ? 0
               : errno;
}

}  // namespace platform
