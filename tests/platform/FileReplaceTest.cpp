// Replacing files through a sibling temporary, the leftovers of killed saves, temporary
// files and file locks, on real files in the test's folder.
#include "platform/AtomicFile.h"
#include "platform/FileLock.h"
#include "platform/SaveLeftovers.h"
#include "platform/TemporaryFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

using namespace platform;

namespace {

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

unsigned modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Every file of the folder, hidden ones too.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

void age(const QString& path, int seconds) {
    const utimbuf past{::time(nullptr) - seconds, ::time(nullptr) - seconds};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &past), 0);
}

// Whether the folder can be written although its mode says no (as root).
bool writableAnyway(const QString& folder) {
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

}  // namespace

TEST(FileReplacement, ReplacesTheContentAndKeepsTheOldMode) {
    TempDir dir;
    const QString path = dir.write("album.vld", "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    {
        FileReplacement r(path, 0600);
        EXPECT_TRUE(isReplacementTemporaryOf(QFileInfo(r.temporaryPath()).fileName(), "album.vld"));
        EXPECT_EQ(QFileInfo(r.temporaryPath()).absolutePath(), dir.path());
        r.write("new ");
        r.write("content");
        EXPECT_EQ(contentOf(path), "old");  // untouched until the commit
        r.commit();
    }
    EXPECT_EQ(contentOf(path), "new content");
    EXPECT_EQ(modeOf(path), 0640u);
    EXPECT_EQ(filesIn(dir.path()), QStringList{"album.vld"});

    // A new file gets the mode asked for, whatever the umask lets through.
    ASSERT_TRUE(writeFileAtomically(dir.file("new.txt"), "x", nullptr, 0604));
    EXPECT_EQ(modeOf(dir.file("new.txt")), 0604u);
    // By default a new file gets what the umask lets through, as an open() would give.
    const mode_t mask = ::umask(027);
    {
        FileReplacement r(dir.file("fresh.bin"));
        r.commit();
    }
    ::umask(mask);
    EXPECT_EQ(modeOf(dir.file("fresh.bin")), 0640u);
    EXPECT_EQ(contentOf(dir.file("fresh.bin")), "");
}

TEST(FileReplacement, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    const QString path = dir.write("f.txt", "good copy");
    // A writer that throws half-way.
    try {
        FileReplacement r(path);
        r.write("half of the");
        throw std::runtime_error("the writer failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(contentOf(path), "good copy");
    EXPECT_EQ(filesIn(dir.path()), QStringList{"f.txt"});

    // A writer whose temporary was taken away fails at the commit.
    {
        FileReplacement r(path);
        r.write("replacement");
        ASSERT_TRUE(QFile::remove(r.temporaryPath()));
        ASSERT_TRUE(QDir().mkpath(r.temporaryPath()));  // a folder cannot be renamed over a file
        EXPECT_THROW(r.commit(), FileError);
        QDir().rmdir(r.temporaryPath());
    }
    EXPECT_EQ(contentOf(path), "good copy");

    // A folder that cannot be written: no temporary, a message that names the folder.
    const QString ro = dir.file("ro");
    ASSERT_TRUE(QDir().mkpath(ro));
    const QString inside = dir.write("ro/g.txt", "kept");
    ASSERT_EQ(::chmod(QFile::encodeName(ro).constData(), 0500), 0);
    if (!writableAnyway(ro)) {
        try {
            FileReplacement r(inside);
            ADD_FAILURE() << "a temporary was made in a read-only folder";
        } catch (const FileError& e) {
            EXPECT_EQ(e.error(), EACCES);
            EXPECT_TRUE(e.message().contains(ro));
        }
        QString why;
        EXPECT_FALSE(writeFileAtomically(inside, "x", &why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_EQ(contentOf(inside), "kept");
        EXPECT_EQ(filesIn(ro), QStringList{"g.txt"});
    }
    ::chmod(QFile::encodeName(ro).constData(), 0700);
}

TEST(SaveLeftovers, TheNextSaveRemovesOnlyOlderLeftoversOfThatFile) {
    TempDir dir;
    const QString path = dir.write("data.ini", "v1");
    // A save killed after writing, before the rename.
    const pid_t child = ::fork();
    if (child == 0) {
        FileReplacement* r = new FileReplacement(path);
        r->write("v2 half");
        ::_exit(0);  // no destructor runs, as when the process is killed
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const QStringList left = leftoverTemporariesOf(path);
    ASSERT_EQ(left.size(), 1);
    age(left.front(), 60);

    const QString otherFile = dir.write(".data.ini2.Ab12Cd", "not ours");
    const QString tooLong = dir.write(".data.ini.Ab12Cde", "not ours");
    const QString notHidden = dir.write("data.ini.Ab12Cd", "not ours");
    const QString newer = dir.write(".data.ini.Zz99Yy", "a save that started later");
    const QString held = dir.write(".data.ini.Hh00Hh", "a save in progress");
    age(held, 60);
    const FileLock saving(held, LockKind::Exclusive, LockWait::No);
    ASSERT_TRUE(saving.held());
    EXPECT_EQ(leftoverTemporariesOf(path).size(), 3);
    EXPECT_EQ(leftoverTemporariesIn(dir.path()).size(), 4);  // and the one of data.ini2

    EXPECT_EQ(removeLeftoverTemporaries(path, QDateTime::currentDateTimeUtc().addSecs(-30)), 1);
    EXPECT_FALSE(QFileInfo::exists(left.front()));
    EXPECT_TRUE(QFileInfo::exists(newer));
    EXPECT_TRUE(QFileInfo::exists(held));
    for (const QString& f : {otherFile, tooLong, notHidden}) EXPECT_TRUE(QFileInfo::exists(f));
    EXPECT_EQ(contentOf(path), "v1");  // never the file itself

    // A save removes the leftovers older than itself, then leaves none of its own.
    age(newer, 10);
    ASSERT_TRUE(writeFileAtomically(path, "v3"));
    EXPECT_FALSE(QFileInfo::exists(newer));
    EXPECT_TRUE(QFileInfo::exists(held));
    EXPECT_EQ(contentOf(path), "v3");
    EXPECT_EQ(leftoverTemporariesOf(path), QStringList{held});
}

TEST(TemporaryFile, IsPrivateUniqueAndGoneWhenReleased) {
    TempDir dir;
    ScopedEnv tmp("TMPDIR", dir.path());
    QString path;
    {
        TemporaryFile a = TemporaryFile::create(QString(), "pic", ".tmp");
        TemporaryFile b = TemporaryFile::create(QString(), "pic", ".tmp");
        path = a.path();
        EXPECT_NE(a.path(), b.path());
        EXPECT_EQ(QFileInfo(path).absolutePath(), dir.path());
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith("pic"));
        EXPECT_TRUE(path.endsWith(".tmp"));
        EXPECT_EQ(QFileInfo(path).fileName().size(), 3 + 6 + 4);
        EXPECT_EQ(modeOf(path), 0600u);
        a.write("bytes");
        EXPECT_EQ(contentOf(path), "bytes");
        TemporaryFile moved = std::move(a);  // the file goes with the object
        EXPECT_TRUE(a.path().isEmpty());
        EXPECT_EQ(moved.path(), path);
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}

TEST(TemporaryFile, KeptFilesStayAndMissingFoldersRaise) {
    TempDir dir;
    QString path;
    {
        TemporaryFile t = TemporaryFile::create(dir.path(), "mtf");
        path = t.keep();
    }
    EXPECT_TRUE(QFileInfo::exists(path));
    try {
        TemporaryFile::create(dir.file("missing"), "x");
        ADD_FAILURE() << "no error for a missing folder";
    } catch (const FileError& e) {
        EXPECT_EQ(e.error(), ENOENT);
        EXPECT_TRUE(e.message().contains(dir.file("missing")));
    }
}

TEST(FileLock, ExcludesASecondHolderInThisAndOtherProcesses) {
    TempDir dir;
    const QString path = dir.file("x.lock");
    EXPECT_EQ(FileLock(path, LockKind::Shared, LockWait::No).error(), ENOENT);
    FileLock first(path, LockKind::Exclusive, LockWait::No, FileLock::Open::Create);
    ASSERT_TRUE(first.held());
    EXPECT_EQ(modeOf(path), 0600u);
    const FileLock second(path, LockKind::Exclusive, LockWait::No);
    EXPECT_FALSE(second.held());
    EXPECT_EQ(second.error(), EWOULDBLOCK);
    EXPECT_FALSE(FileLock(path, LockKind::Shared, LockWait::No).held());

    const auto childCanLock = [&](LockKind kind) {
        const pid_t child = ::fork();
        if (child == 0) ::_exit(FileLock(path, kind, LockWait::No).held() ? 1 : 0);
        int status = 0;
        ::waitpid(child, &status, 0);
        return WEXITSTATUS(status) == 1;
    };
    EXPECT_FALSE(childCanLock(LockKind::Shared));

    // Shared holders share; a writer waits for all of them.
    first.release();
    FileLock reader(path, LockKind::Shared, LockWait::No);
    ASSERT_TRUE(reader.held());
    EXPECT_TRUE(childCanLock(LockKind::Shared));
    EXPECT_FALSE(childCanLock(LockKind::Exclusive));
    EXPECT_EQ(lockDescriptor(reader.fd(), LockKind::Exclusive, LockWait::No), 0);  // upgrade
    FileLock moved = std::move(reader);
    EXPECT_FALSE(reader.held());
    EXPECT_FALSE(childCanLock(LockKind::Shared));
    moved = FileLock();
    EXPECT_TRUE(childCanLock(LockKind::Exclusive));
}
