/*
 * Lists files matching mtf* in the temporary folder, oldest first, that no other holder has locked
 * and that open as album storages, so they can be offered as abandoned working copies.
 */
#include "album/WorkingCopies.h"

#include "document/storage/DocStorage.h"
#include "document/storage/StorageMode.h"
#include "platform/FileLock.h"
#include "platform/UserFolders.h"

#include <QDir>

namespace {

bool lockedElsewhere(const QString& path) {
    // A shared lock tried without waiting fails when another holder keeps the file locked. The
    // lock is released again when the temporary is destroyed.
    return !platform::FileLock(path, platform::LockKind::Shared, platform::LockWait::No).held();
}

bool isAlbum(const QString& path) {
    try {
        TFileStorage root(path, storagemode::Read | storagemode::ShareDenyWrite);
        // A file counts as an album when it opens as a compound storage that has a Sheets storage.
        return root.StorageExists(QStringLiteral("Sheets"));
    } catch (...) {
        return false;  // not a compound file, or one that never got its tree written
    }
}

}  // namespace

QStringList AbandonedWorkingCopies() {
    QDir folder(platform::tempFolder());
    const QFileInfoList files =
        folder.entryInfoList({QStringLiteral("mtf*")}, QDir::Files, QDir::Time | QDir::Reversed);
    QStringList found;
    for (const QFileInfo& f : files) {
        const QString path = f.absoluteFilePath();
        if (!lockedElsewhere(path) && isAlbum(path)) found << path;
    }
    return found;
}
