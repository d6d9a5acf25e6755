/*
 * Finds and removes the ".NAME.XXXXXX" temporaries beside a file. matching() lists one folder,
 * keeps the regular, non-symlink files that fit a pattern, and orders them oldest first.
 * patternOf() builds that pattern from the target's name. removeLeftoverTemporaries() checks each
 * listed file again with lstat, an owner check, an age check and a non-blocking lock before
 * unlinking it.
 */
#include "platform/SaveLeftovers.h"

#include "platform/FileLock.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace platform {

namespace {

// The six-character tail anchored at the end of the name, shared by the single-target and
// any-target patterns.
const QString kRandomPart = QStringLiteral("\\.[A-Za-z0-9]{6}$");

// The regular files in `folder` whose names match, oldest first.
QStringList matching(const QString& folder, const QRegularExpression& pattern) {
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QFileInfoList found;
    for (const QFileInfo& e : entries)
        if (!e.isSymLink() && pattern.match(e.fileName()).hasMatch()) found << e;
    // The listing is already in name order, and the stable sort keeps that order among files with
    // equal times.
    std::stable_sort(found.begin(), found.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() < b.lastModified();
    });
    QStringList paths;
    for (const QFileInfo& e : found) paths << e.absoluteFilePath();
    return paths;
}

QRegularExpression patternOf(const QString& targetName) {
    // Escaping makes dots in the target's name match literally: "a.txt" gives
    // "^\.a\.txt\.[A-Za-z0-9]{6}$", which matches ".a.txt.Ab12Cd" but not ".aXtxt.Ab12Cd".
    return QRegularExpression(QStringLiteral("^\\.") + QRegularExpression::escape(targetName) +
                              kRandomPart);
}

}  // namespace

QString replacementPrefix(const QString& fileName) {
    return u'.' + fileName + u'.';
}

bool isReplacementTemporaryOf(const QString& name, const QString& targetName) {
    return patternOf(targetName).match(name).hasMatch();
}

QStringList leftoverTemporariesOf(const QString& target) {
    const QFileInfo info(target);
    return matching(info.absolutePath(), patternOf(info.fileName()));
}

QStringList leftoverTemporariesIn(const QString& folder) {
    // ".+" needs at least one character between the leading dot and the tail.
    static const QRegularExpression any(QStringLiteral("^\\..+") + kRandomPart);
    return matching(folder, any);
}

int removeLeftoverTemporaries(const QString& target, const QDateTime& before) {
    int removed = 0;
    for (const QString& path : leftoverTemporariesOf(target)) {
        const QByteArray name = QFile::encodeName(path);
        struct stat st {};
        // lstat re-checks each path at the moment of removal: a symlink, a non-regular file or
        // another user's file is skipped.
        if (::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        // The modification time in milliseconds since the epoch, with the nanoseconds truncated.
        const qint64 changedMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
        if (changedMs >= before.toMSecsSinceEpoch()) continue;
        // Held while another save writes it: that one is not left over.
        const FileLock lock(path, LockKind::Exclusive, LockWait::No);
        if (!lock.held()) continue;
        // Only successful unlinks are counted.
        if (::unlink(name.constData()) == 0) ++removed;
    }
    return removed;
}

}  // namespace platform
