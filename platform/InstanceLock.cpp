#include "platform/InstanceLock.h"

#include "platform/UserFolders.h"

#include <unistd.h>

namespace platform {

QString InstanceLock::lockFilePath(const QString& name) {
    QString safe;
    for (QChar c : name) safe += (c == u'/' || c == u'\\' || c.unicode() < 0x20) ? QChar(u'_') : c;
    // Without a runtime folder of its own the lock lies in the shared temporary folder:
    // the user's id in its name keeps one user's program from blocking another's.
    if (!runtimeFolderIsOwn()) safe += u'.' + QString::number(::geteuid());
    return runtimeFolder() + u'/' + safe + QStringLiteral(".lock");
}

std::unique_ptr<InstanceLock> InstanceLock::tryAcquire(const QString& name) {
    const QString path = lockFilePath(name);
    FileLock lock(path, LockKind::Exclusive, LockWait::No, FileLock::Open::Create);
    if (!lock.held()) return nullptr;
    return std::unique_ptr<InstanceLock>(new InstanceLock(std::move(lock), path));
}

InstanceLock::~InstanceLock() = default;

}  // namespace platform
