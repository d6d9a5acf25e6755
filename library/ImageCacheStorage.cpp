/*
 * Stores thumbnails in a compound file: a cache element name like "a\b\c" becomes storages "a" and
 * "b" holding a stream "c" with one item's bytes. Open chooses a read-only open, a new file, or a
 * read-write open that sets a damaged file aside and starts afresh. Load and Store translate a
 * source path into its element name; Store refuses once the file reaches the size cap, and
 * SetMaxSize removes elements and then rewrites the file into a fresh copy that replaces the old
 * one. List walks the whole tree.
 */
#include "library/ImageCacheStorage.h"

#include "document/storage/DocStorage.h"
#include "library/CacheElementName.h"
#include "library/ImageCacheItem.h"
#include "platform/AtomicFile.h"

#include <sys/stat.h>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>

using namespace platform::cfb;

TImageCacheStorage::TImageCacheStorage() = default;
TImageCacheStorage::~TImageCacheStorage() = default;

void TImageCacheStorage::Open(const QString& fileName, bool readOnly) {
    Close();
    fileName_ = fileName;
    readOnly_ = readOnly;
    openRoot();
}

void TImageCacheStorage::openRoot() {
    if (readOnly_) {
        // Read-only opening never creates or recovers; any failure reaches the caller.
        root_ = CompoundFile::open(fileName_, Access::Read, Share::DenyWrite);
        return;
    }
    if (!QFileInfo::exists(fileName_)) {
        root_ = CompoundFile::create(fileName_);
        return;
    }
    try {
        root_ = CompoundFile::open(fileName_, Access::ReadWrite, Share::Exclusive);
    } catch (const CfbCorrupt&) {
        // Only a corrupt file is set aside; other open errors reach the caller.
        SetAsideAndRecreate();
    }
}

void TImageCacheStorage::SetAsideAndRecreate() {
    if (readOnly_) return;
    // The lock stays with us until the new file is in place.
    std::unique_ptr<CompoundFile> old = std::move(root_);
    const QString aside = fileName_ + QStringLiteral(".damaged");
    QFile::remove(aside);
    // The path is recorded only when the rename succeeds; an older set-aside copy was removed
    // first so the name is free.
    if (platform::renameFile(fileName_, aside) == 0) setAside_ = aside;
    root_ = CompoundFile::create(fileName_);
    if (old) {
        try {
            old->close();
        } catch (const CfbError&) {
        }  // the damaged file is no longer ours to fix
    }
}

void TImageCacheStorage::Close() {
    if (!root_) return;
    std::unique_ptr<CompoundFile> root = std::move(root_);
    root->close();
}

namespace {

// The storage holding the element and the element's name; creates missing storages.
std::optional<std::pair<Storage, QString>> parentOf(const Storage& root, const QString& element,
                                                    bool create) {
    // "a\b\c" gives the storages "a" and "b" and the leaf "c"; a name without backslashes has the
    // root as its parent.
    QStringList names = element.split(u'\\');
    const QString leaf = names.takeLast();
    Storage at = root;
    for (const QString& name : names) {
        if (create) {
            // A stream left from a file that has since become a folder gives way.
            if (at.containsStream(name)) at.remove(name);
            at = at.openOrCreateStorage(name);
        } else if (at.containsStorage(name))
            at = at.openStorage(name);
        else
            return std::nullopt;
    }
    return std::make_pair(at, leaf);
}

}  // namespace

bool TImageCacheStorage::Load(const QString& path, TImageCacheItem& item) {
    return LoadElement(CacheElementName(path), item);
}

bool TImageCacheStorage::LoadElement(const QString& element, TImageCacheItem& item) {
    if (!root_ || element.isEmpty()) return false;
    auto parent = parentOf(root_->root(), element, false);
    // A missing storage or stream is a miss, not an error.
    if (!parent || !parent->first.containsStream(parent->second)) return false;
    try {
        item.ReadFrom(parent->first.openStream(parent->second).readAll());
    } catch (const CfbCorrupt&) {
        throw;  // the file itself: the caller sets it aside
    } catch (...) {
        // A damaged element is removed (when the file can be written) before the error goes on, so
        // the next load misses instead of failing again.
        if (root_->writable()) {
            parent->first.remove(parent->second);
            root_->flush();
        }
        throw;
    }
    return true;
}

bool TImageCacheStorage::Store(const QString& path, TImageCacheItem& item) {
    if (!root_ || readOnly_) return false;
    // The cap counts whole MiB of the file before this write: with a cap of 10, a 10.5 MiB file
    // gives 10 >= 10 and the store is refused.
    if (FileSize() / 1048576 >= int64_t(maxSize_)) return false;
    const QString element = CacheElementName(path);
    if (element.isEmpty()) return false;
    const QByteArray bytes = item.Write();
    auto parent = parentOf(root_->root(), element, true);
    // A storage with the leaf's name is removed, so the stream can take its place.
    if (parent->first.containsStorage(parent->second)) parent->first.remove(parent->second);
    Stream stream = parent->first.createStream(parent->second);
    stream.write(0, bytes);
    root_->flush();
    return true;
}

int64_t TImageCacheStorage::FileSize() const {
    struct stat st {};
    if (::stat(QFile::encodeName(fileName_).constData(), &st) != 0) return 0;
    return int64_t(st.st_size);
}

void TImageCacheStorage::SetMaxSize(int mib) {
    maxSize_ = mib;
    if (readOnly_ || !root_) return;
    // For a 12 MiB file and a cap of 10 the excess is 2 MiB; removed elements are then dropped
    // from the file by Compact's rewrite.
    int64_t excess = FileSize() - int64_t(mib) * 1048576;
    if (excess <= 0) return;
    PruneRoot(excess);
    Compact();
}

// Depth first: sub-storages are pruned before this storage's streams, and streams are removed in
// children order, each subtracting its size, until the excess is used up. Returns true when the
// storage is left empty, so its parent removes it; the root itself is never removed.
bool TImageCacheStorage::Prune(Storage storage, int64_t& excess) {
    if (excess <= 0) return false;
    for (const ElementInfo& child : storage.children()) {
        if (excess <= 0) break;
        if (!child.isStorage()) continue;
        if (Prune(storage.openStorage(child.name), excess)) storage.remove(child.name);
    }
    for (const ElementInfo& child : storage.children()) {
        if (excess <= 0) break;
        if (child.isStorage()) continue;
        excess -= int64_t(child.size);
        storage.remove(child.name);
    }
    return storage.children().empty();
}

int64_t TImageCacheStorage::PruneRoot(int64_t excess) {
    if (!root_ || readOnly_) return excess;
    Prune(root_->root(), excess);
    root_->flush();
    return excess;
}

void TImageCacheStorage::Compact() {
    if (readOnly_ || !root_) return;
    try {
        // Atomic: the cache file is the old one or the new one, never missing; the new one
        // keeps the old one's mode.
        platform::FileReplacement replacement(fileName_);
        replacement.closeDescriptor();  // the compound file opens and locks it by its name
        // Written to the replacement's temporary path and synced before commit, so the cache
        // file's name only ever points to a complete file.
        std::unique_ptr<CompoundFile> fresh = CompoundFile::create(replacement.temporaryPath());
        CopyStorageTree(root_->root(), fresh->root());
        fresh->sync();
        // Runs after the copy is complete and before it replaces the file.
        if (OnCompactCopied) OnCompactCopied();
        replacement.commit();
        std::unique_ptr<CompoundFile> old = std::move(root_);
        root_ = std::move(fresh);
        // The old file is closed only after the new one is in place and held in root_.
        old->close();
    } catch (const platform::FileError& e) {
        // File errors are rethrown as I/O errors naming the cache file.
        throwIo(fileName_, e.error());
    }
}

std::vector<TImageCacheStorage::Entry> TImageCacheStorage::List() const {
    std::vector<Entry> out;
    if (!root_) return out;
    std::function<void(const Storage&, const QString&)> walk = [&](const Storage& s,
                                                                   const QString& prefix) {
        for (const ElementInfo& child : s.children()) {
            // Paths are joined with backslashes, the same form as element names; only streams are
            // listed, with their sizes.
            const QString path = prefix.isEmpty() ? child.name : prefix + u'\\' + child.name;
            if (child.isStorage())
                walk(s.openStorage(child.name), path);
            else
                out.push_back({path, child.size});
        }
    };
    walk(root_->root(), {});
    return out;
}
