/*
 * Resolves the user's standard folders from environment variables, falling back to paths under the
 * home folder, and creates or probes folders. Every returned path passes through clean, so it
 * carries no trailing slash unless it is the root. runtimeFolder relies on isFolderWritable, which
 * writes a real probe file through TemporaryFile and counts on releasing it to delete it.
 */
#include "platform/UserFolders.h"

#include "platform/TemporaryFile.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <cerrno>
#include <cstdlib>

namespace platform {
namespace {

QString env(const char* name) {
    const char* v = std::getenv(name);
    // An unset variable gives a null string; callers test isEmpty, so unset and set-but-empty
    // behave alike.
    return v ? QString::fromLocal8Bit(v) : QString();
}

QString clean(const QString& path) {
    QString p = QDir::cleanPath(path);
    while (p.size() > 1 && p.endsWith(u'/')) p.chop(1);
    return p;
}

// An XDG base variable counts only when it is an absolute path.
QString xdg(const char* name, const QString& fallbackUnderHome) {
    const QString v = env(name);
    if (!v.isEmpty() && QDir::isAbsolutePath(v)) return clean(v);
    // A relative or empty value is ignored, e.g. XDG_CONFIG_HOME="cfg" gives homeFolder() +
    // "/.config".
    return clean(homeFolder() + u'/' + fallbackUnderHome);
}

}  // namespace

QString homeFolder() {
    const QString h = env("HOME");
    // Without HOME every home-based fallback hangs off the root, e.g. configHome() becomes
    // "/.config".
    return h.isEmpty() ? QStringLiteral("/") : clean(h);
}

QString configHome() {
    return xdg("XDG_CONFIG_HOME", QStringLiteral(".config"));
}
QString dataHome() {
    return xdg("XDG_DATA_HOME", QStringLiteral(".local/share"));
}
QString cacheHome() {
    return xdg("XDG_CACHE_HOME", QStringLiteral(".cache"));
}

QString tempFolder() {
    const QString t = env("TMPDIR");
    // TMPDIR must also name an existing folder; anything else falls back to /tmp.
    if (!t.isEmpty() && QDir::isAbsolutePath(t) && QFileInfo(t).isDir()) return clean(t);
    return QStringLiteral("/tmp");
}

bool runtimeFolderIsOwn() {
    const QString r = env("XDG_RUNTIME_DIR");
    // The checks short-circuit in this order so the writability probe, which creates a file, runs
    // only for an existing absolute folder.
    return !r.isEmpty() && QDir::isAbsolutePath(r) && QFileInfo(r).isDir() && isFolderWritable(r);
}

QString runtimeFolder() {
    return runtimeFolderIsOwn() ? clean(env("XDG_RUNTIME_DIR")) : tempFolder();
}

QString documentsFolder() {
    QString v = env("XDG_DOCUMENTS_DIR");
    if (v.isEmpty()) {
        // user-dirs.dirs holds lines like XDG_DOCUMENTS_DIR="$HOME/Documents".
        QFile f(configHome() + QStringLiteral("/user-dirs.dirs"));
        if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            static const QRegularExpression re(
                QStringLiteral(R"(^\s*XDG_DOCUMENTS_DIR\s*=\s*"([^"]*)\")"));
            QTextStream in(&f);
            while (!in.atEnd()) {
                const auto m = re.match(in.readLine());
                if (m.hasMatch()) {
                    v = m.captured(1);
                    // Only the literal "$HOME" is replaced; any other variable form stays in the
                    // text and must still pass the checks below.
                    v.replace(QStringLiteral("$HOME"), homeFolder());
                    break;
                }
            }
        }
    }
    // Fallback order: the variable or user-dirs.dirs entry if it is an existing absolute folder,
    // then "$HOME/Documents" if it exists, else the home folder itself.
    if (!v.isEmpty() && QDir::isAbsolutePath(v) && QFileInfo(v).isDir()) return clean(v);
    const QString docs = homeFolder() + QStringLiteral("/Documents");
    return QFileInfo(docs).isDir() ? clean(docs) : homeFolder();
}

bool makePrivateFolder(const QString& path) {
    const QString p = clean(path);
    if (QFileInfo(p).isDir()) return true;
    const QString parent = QFileInfo(p).path();
    // Parents are created first, each with the same 0700 request; the root is its own parent,
    // which ends the recursion.
    if (parent != p && !makePrivateFolder(parent)) return false;
    // EEXIST is tolerated when the folder appears between the check and mkdir; the final isDir
    // rejects a non-folder of that name.
    if (::mkdir(QFile::encodeName(p).constData(), 0700) != 0 && errno != EEXIST) return false;
    return QFileInfo(p).isDir();
}

bool isFolderWritable(const QString& path) {
    try {
        // The probe is never kept, so it is deleted when it leaves scope on either path.
        TemporaryFile probe = TemporaryFile::create(clean(path), QStringLiteral(".vellumo-probe-"));
        probe.write("x");
        return true;
    } catch (const FileError&) {
        return false;
    }
}

}  // namespace platform
