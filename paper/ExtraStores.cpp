/*
 * Keeps paper extras in a catalogue storage in two layouts. TExInfoBase uses one stream per paper,
 * with a lazily filled cache. TImageInfoBase uses one sub-storage per paper and reads it again on
 * every lookup. AttachStorage must come first: every other call reaches the storage through
 * Storage(), which throws until one is attached. Elements that cannot be read, and elements whose
 * paper an earlier element already holds, go to OnDamaged and are skipped without being changed.
 */
#include "paper/ExtraStores.h"

#include "document/Messages.h"
#include "document/Strings.h"
#include "document/storage/DocStream.h"
#include "document/storage/StorageMode.h"
#include "document/stream/ComponentStream.h"
#include "paper/ImagePaperInfo.h"
#include "paper/Messages.h"
#include "paper/PaperErrors.h"
#include "paper/Papers.h"
#include "platform/Exception.h"

namespace {

// Reads the component stream `name` below `node` as an extra.
std::unique_ptr<TExtraPaperInfo> ReadExtraStream(const TDocStorage& node, const QString& name) {
    TDocStream s(node, storagemode::Read, name);
    std::unique_ptr<TComponent> read(ReadComponentStream(s));
    auto* extra = dynamic_cast<TExtraPaperInfo*>(read.get());
    if (!extra) throw EInvalidCast(msg::invalidCast());
    // The component is released only after the cast succeeds, so a component of the wrong class is
    // freed when `read` goes out of scope.
    read.release();
    return std::unique_ptr<TExtraPaperInfo>(extra);
}

void WriteExtraStream(const TDocStorage& node, const QString& name, TExtraPaperInfo& extra) {
    TDocStream s(node, storagemode::Create, name);
    WriteComponentStream(s, extra);
}

}  // namespace

// --- TExtraInfoBase ---

TExtraInfoBase::~TExtraInfoBase() = default;

TDocStorage& TExtraInfoBase::Storage() const {
    if (!storage_) throw EPaperError(msg::papersNotOpen());
    return *storage_;
}

void TExtraInfoBase::ReportDamaged(const QString& element, const QString& reason) const {
    if (OnDamaged) OnDamaged(element, reason);
}

QString TExtraInfoBase::NewElementName(const QStringList& names, const QString& paperName) const {
    qint64 highest = 0;
    for (const QString& n : names) {
        // Names without '$', and names whose rest does not parse as hexadecimal, are ignored. For
        // example, "$0000000A", "$0000001F" and "x" give highest 31, so the new name is numbered
        // 32.
        if (!n.startsWith(u'$')) continue;
        bool ok = false;
        const qint64 number = n.mid(1).toLongLong(&ok, 16);
        if (ok) highest = std::max(highest, number);
    }
    // Eight hexadecimal digits: a ninth would make a name other readers do not expect.
    if (highest >= 0xFFFFFFFFLL) throw EPaperError(msg::paperInfoUpdateError(paperName));
    return TPapers::StreamNameOf(highest + 1);
}

// --- TExInfoBase ---

TExInfoBase::~TExInfoBase() = default;

void TExInfoBase::AttachStorage(std::unique_ptr<TDocStorage> storage) {
    TStringList names;
    storage->ListStreams(names);
    // The stream names are listed before the storage is taken over. The cache and the scan
    // position restart, because they describe the previous storage.
    storage_ = std::move(storage);
    names_.clear();
    for (int i = 0; i < names.Count(); ++i) names_ << names.Get(i);
    cache_.clear();
    scanned_ = 0;
}

std::unique_ptr<TExtraPaperInfo> TExInfoBase::ReadStream(const QString& streamName) const {
    return ReadExtraStream(Storage(), streamName);
}

QString TExInfoBase::FindStream(const QString& paperName) {
    if (const auto it = cache_.find(paperName); it != cache_.end()) return it->second.streamName;
    // One damaged or duplicated stream costs only itself: it is reported and passed over.
    while (scanned_ < names_.size()) {
        // The position advances before the read, so a stream that throws counts as scanned and is
        // not read again.
        const QString streamName = names_[scanned_++];
        std::unique_ptr<TExtraPaperInfo> extra;
        try {
            extra = ReadStream(streamName);
        } catch (const Exception& e) {
            ReportDamaged(streamName, e.message());
            continue;
        }
        const QString name = extra->PaperName();
        // When two streams hold the same paper, the first in storage order wins.
        if (cache_.count(name)) {
            ReportDamaged(streamName, msg::paperInfoUpdateError(name));
            continue;
        }
        cache_.emplace(name, TExtraPaperInfoCache{streamName, std::move(extra)});
        // The scan stops at the first match and leaves later streams unread.
        if (name == paperName) return streamName;
    }
    return {};
}

void TExInfoBase::RemoveStream(const QString& paperName, const QString& streamName) {
    Storage().DeleteElement(streamName);
    const qsizetype at = names_.indexOf(streamName);
    if (at >= 0) {
        names_.removeAt(at);
        // Removing a scanned name shortens the scanned prefix, so scanned_ drops by one to keep
        // pointing at the first unscanned stream.
        if (at < scanned_) --scanned_;
    }
    cache_.erase(paperName);
}

void TExInfoBase::DeleteExtra(const QString& paperName) {
    const QString streamName = FindStream(paperName);
    if (!streamName.isEmpty()) RemoveStream(paperName, streamName);
}

void TExInfoBase::StoreExtra(const TExtraPaperInfo& extra) {
    const QString paperName = extra.PaperName();
    // The lookup runs before anything is written. If it finds nothing, every stream has been
    // scanned and none holds this paper, so the emplace below cannot collide. If it finds the old
    // stream, RemoveStream erases its cache entry first.
    const QString old = FindStream(paperName);
    if (extra.IsEmpty()) {
        if (!old.isEmpty()) RemoveStream(paperName, old);
        return;
    }
    // The number is taken from all names, scanned or not, so it cannot clash with an unread
    // stream.
    const QString name = NewElementName(names_, paperName);
    std::unique_ptr<TExtraPaperInfo> copy = extra.Clone();
    try {
        WriteExtraStream(Storage(), name, *copy);
    } catch (...) {
        // A partly written stream is deleted and the error is passed on, leaving the old extra
        // untouched.
        Storage().DeleteElement(name);
        throw;
    }
    if (!old.isEmpty()) RemoveStream(paperName, old);
    // Inserted right after the scanned streams, which stay a prefix.
    names_.insert(scanned_++, name);
    cache_.emplace(paperName, TExtraPaperInfoCache{name, std::move(copy)});
}

std::unique_ptr<TExtraPaperInfo> TExInfoBase::LoadExtra(const QString& paperName) {
    if (FindStream(paperName).isEmpty()) return nullptr;
    // After a successful FindStream the cache holds the paper. A clone is returned so callers
    // cannot change the cached copy.
    return cache_.at(paperName).extra->Clone();
}

std::unique_ptr<TExtraPaperInfo> TExInfoBase::LoadExtraAt(int index) {
    if (index < 0 || index >= ExtraCount()) throw EListError(msg::listIndexOutOfRange(index));
    // Reads straight from the stream at that position in names_, bypassing the cache and without
    // checking for duplicates.
    return ReadStream(names_[index]);
}

// --- TImageInfoBase ---

TImageInfoBase::~TImageInfoBase() = default;

void TImageInfoBase::AttachStorage(std::unique_ptr<TDocStorage> storage) {
    TStringList names;
    storage->ListStorages(names);
    storage_ = std::move(storage);
    names_.clear();
    for (int i = 0; i < names.Count(); ++i) names_ << names.Get(i);
}

std::unique_ptr<TExtraPaperInfo> TImageInfoBase::Read(const QString& name, bool faces) const {
    const TDocStorage sub(Storage(), false, name);
    // A sub-storage without the record yields null instead of throwing.
    if (!sub.StreamExists(TImagePaperInfo::InfoStreamName())) return nullptr;
    std::unique_ptr<TExtraPaperInfo> extra =
        ReadExtraStream(sub, TImagePaperInfo::InfoStreamName());
    if (faces)
        if (auto* image = dynamic_cast<TImagePaperInfo*>(extra.get())) image->LoadFaceLists(sub);
    return extra;
}

int TImageInfoBase::Find(const QString& paperName) const {
    for (int i = 0; i < names_.size(); ++i) {
        // A storage that cannot be read holds no paper's extra; it is reported and passed
        // over.
        std::unique_ptr<TExtraPaperInfo> extra;
        try {
            extra = Read(names_[i], false);
        } catch (const Exception& e) {
            ReportDamaged(names_[i], e.message());
            continue;
        }
        // A sub-storage without a record counts as the empty paper name.
        if ((extra ? extra->PaperName() : QString()) == paperName) return i;
    }
    return -1;
}

void TImageInfoBase::DeleteExtra(const QString& paperName) {
    const int i = Find(paperName);
    if (i < 0) return;
    Storage().DeleteElement(names_[i]);
    names_.removeAt(i);
}

void TImageInfoBase::StoreExtra(const TExtraPaperInfo& extra) {
    // The old index is found before the new name is appended at the end, so it still points at the
    // old element when that is deleted below.
    const int old = Find(extra.PaperName());
    if (!extra.IsEmpty()) {
        const QString name = NewElementName(names_, extra.PaperName());
        std::unique_ptr<TExtraPaperInfo> copy = extra.Clone();
        try {
            TDocStorage sub(Storage(), true, name);
            WriteExtraStream(sub, TImagePaperInfo::InfoStreamName(), *copy);
            if (const auto* image = dynamic_cast<const TImagePaperInfo*>(copy.get()))
                image->SaveFaceLists(sub);
        } catch (...) {
            Storage().DeleteElement(name);
            throw;
        }
        names_ << name;
    }
    // The old element is deleted only after the new one is fully written. An empty extra skips the
    // write and is only deleted.
    if (old >= 0) {
        Storage().DeleteElement(names_[old]);
        names_.removeAt(old);
    }
}

std::unique_ptr<TExtraPaperInfo> TImageInfoBase::LoadExtra(const QString& paperName) {
    const int i = Find(paperName);
    return i < 0 ? nullptr : Read(names_[i], true);
}

std::unique_ptr<TExtraPaperInfo> TImageInfoBase::LoadExtraAt(int index) {
    if (index < 0 || index >= ExtraCount()) throw EListError(msg::listIndexOutOfRange(index));
    std::unique_ptr<TExtraPaperInfo> extra = Read(names_[index], true);
    // A sub-storage without a record at this index is an error here, unlike in LoadExtra, which
    // returns null.
    if (!extra) throw EInvalidCast(msg::invalidCast());
    return extra;
}
