/*
 * Implements the paper catalogue. Open loads the compound file into a temporary working storage,
 * then reads the purpose list and every paper stream under "Papers"; streams that fail to read
 * become damage reports. StorePaper, DeletePaper, ReorderPapers and SetPurposeList change the
 * working storage and the in-memory entries together. Save and Close write the storage back only
 * when it changed since its snapshot and the catalogue is writable. Entries stay sorted by stream
 * name without regard to case, and that order is the catalogue's paper order.
 */
#include "paper/Papers.h"

#include "document/Messages.h"
#include "document/Strings.h"
#include "document/storage/DocStream.h"
#include "document/storage/StorageMode.h"
#include "document/storage/TemporaryStorage.h"
#include "document/stream/ComponentStream.h"
#include "document/stream/StreamErrors.h"
#include "paper/Messages.h"
#include "paper/PaperClasses.h"
#include "paper/PaperErrors.h"
#include "paper/ReplaceStream.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <functional>

namespace {

const QString kPapers = QStringLiteral("Papers");
const QString kPurposeList = QStringLiteral("PurposeList\\PurposeList");

QByteArray ReadAll(TStream& s) {
    // The buffer is sized from the stream's Size and filled with a single read.
    QByteArray bytes(qsizetype(s.Size()), '\0');
    s.ReadBuffer(bytes.data(), bytes.size());
    return bytes;
}

}  // namespace

TPapers::TPapers() : purposes_(std::make_unique<TPurposeList>()) {
    RegisterPaperClasses();
}

TPapers::~TPapers() = default;

QString TPapers::StreamNameOf(qint64 number) {
    // The number is zero-padded to at least eight upper-case hexadecimal digits: 26 gives
    // "$0000001A".
    return u'$' + QStringLiteral("%1").arg(number, 8, 16, QLatin1Char('0')).toUpper();
}

TTemporaryStorage& TPapers::WorkingStorage() const {
    return *storage_;
}

void TPapers::Open(const QString& fileName, bool readOnly) {
    if (IsOpen()) Close();
    // Everything is built in locals. If LoadFrom, the storage node or the listing raises, no
    // member has changed yet, and the catalogue stays closed because Close already ran.
    auto storage = std::make_unique<TTemporaryStorage>();
    if (QFileInfo::exists(fileName)) storage->LoadFrom(fileName);

    std::vector<DamagedPaper> damaged;
    auto purposes = std::make_unique<TPurposeList>();
    if (storage->StreamExists(kPurposeList)) {
        // A damaged list costs only itself: the defaults stand in, the bytes stay.
        try {
            TDocStream s(*storage, storagemode::Read, kPurposeList);
            purposes->LoadPurposes(s);
        } catch (const Exception& e) {
            // A damaged purpose list is reported without an offset; the defaults replace it for
            // this session.
            damaged.push_back({kPurposeList, msg::damagedPaperStream(kPurposeList, e.message())});
            purposes = std::make_unique<TPurposeList>();
            purposes->SetDefaultPurposes();
        }
    } else {
        purposes->SetDefaultPurposes();
    }

    auto node = std::make_unique<TDocStorage>(*storage, true, kPapers);
    TStringList names;
    node->ListStreams(names);
    std::vector<Entry> entries;
    for (int i = 0; i < names.Count(); ++i) {
        const QString name = names.Get(i);
        // One damaged paper must not cost the others: it is reported and left as it is.
        try {
            // ReadPaper also merges the catalogue's purposes into the paper's own list.
            entries.push_back({name, ReadPaper(*node, name, *purposes)});
        } catch (const Exception& e) {
            damaged.push_back(
                {name, msg::damagedPaperStream(name, e.message()), StreamErrorOffset(e)});
        }
    }
    // Damaged entries are sorted by stream name without regard to case, so the report follows the
    // stream order.
    std::stable_sort(damaged.begin(), damaged.end(),
                     [](const DamagedPaper& a, const DamagedPaper& b) {
                         return a.streamName.compare(b.streamName, Qt::CaseInsensitive) < 0;
                     });

    // Nothing of the previous state is left (Close ran), so the new one moves in whole.
    fileName_ = fileName;
    readOnly_ = readOnly;
    storage_ = std::move(storage);
    papersNode_ = std::move(node);
    entries_ = std::move(entries);
    damaged_ = std::move(damaged);
    purposes_ = std::move(purposes);
    SortEntries();
}

std::unique_ptr<TPaperInfo> TPapers::ReadPaper(TDocStorage& node, const QString& name,
                                               const TPurposeList& purposes) {
    TDocStream s(node, storagemode::Read, name);
    // If the component is no paper, `read` still owns it and frees it as the exception unwinds;
    // ownership moves to `result` only after the cast succeeded.
    std::unique_ptr<TComponent> read(ReadComponentStream(s));
    auto* paper = dynamic_cast<TPaperInfo*>(read.get());
    if (!paper) throw EInvalidCast(msg::invalidCast());
    read.release();
    std::unique_ptr<TPaperInfo> result(paper);
    result->PurposeList().MergePurposes(purposes);
    return result;
}

void TPapers::ReportDamaged(const QString& streamName, const QString& reason) {
    // A stream already reported is not added again; new reports are appended without sorting.
    for (const DamagedPaper& d : damaged_)
        if (d.streamName == streamName) return;
    damaged_.push_back({streamName, msg::damagedPaperStream(streamName, reason)});
}

QString TPapers::DamageReport() const {
    if (damaged_.empty()) return {};
    // The result is a header line naming the file, then each damaged stream's message, each
    // followed by an offset line when its offset is known.
    QStringList lines{msg::damagedPapersIn(fileName_)};
    for (const DamagedPaper& d : damaged_) {
        lines << d.message;
        if (d.offset) lines << msg::streamOffsetLine(*d.offset);
    }
    return lines.join(u'\n');
}

void TPapers::Save() {
    // Does nothing when the catalogue is closed, read-only or unchanged since the snapshot.
    if (IsOpen() && !readOnly_ && storage_->ChangedSinceSnapshot()) storage_->SaveTo(fileName_);
}

void TPapers::Close() {
    if (!IsOpen()) return;
    // When SaveTo raises, nothing below runs, so the catalogue stays open with its changes.
    if (!readOnly_ && storage_->ChangedSinceSnapshot()) storage_->SaveTo(fileName_);
    entries_.clear();
    damaged_.clear();
    // An empty list replaces the old one instead of null, so PurposeList() can still be
    // dereferenced after Close.
    purposes_ = std::make_unique<TPurposeList>();
    // The node was made on the storage, so it is released first.
    papersNode_.reset();
    storage_.reset();
}

void TPapers::CheckIndex(int i) const {
    if (i < 0 || i >= Count()) throw EListError(msg::listIndexOutOfRange(i));
}

TPaperInfo* TPapers::Papers(int i) const {
    CheckIndex(i);
    // The pointer stays valid until StorePaper replaces this entry's paper, the entry is deleted,
    // or the catalogue closes.
    return entries_[size_t(i)].paper.get();
}

const QString& TPapers::StreamName(int i) const {
    CheckIndex(i);
    return entries_[size_t(i)].streamName;
}

int TPapers::IndexOfPaper(const QString& name) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].paper->PaperName() == name) return int(i);
    return -1;
}

QByteArray TPapers::PaperStream(int i) const {
    // Reads from the working storage, so the result includes changes not yet saved.
    TDocStream s(*papersNode_, storagemode::Read, StreamName(i));
    return ReadAll(s);
}

void TPapers::SortEntries() {
    // For names of eight hexadecimal digits, string order is number order, so "$00000009" sorts
    // before "$0000000A".
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return a.streamName.compare(b.streamName, Qt::CaseInsensitive) < 0;
    });
}

qint64 TPapers::NextStreamNumber() const {
    // The highest number plus one, damaged streams included so that none is overwritten.
    // Names that are not "$" and a hexadecimal number do not take part, so a stray element
    // cannot stop papers from being stored.
    qint64 highest = 0;
    // With papers "$00000003" and "$0000000A" and a damaged "$0000000C", the result is 13, which
    // StreamNameOf turns into "$0000000D". An empty catalogue gives 1, and a name such as "$ZZ"
    // fails to parse and is skipped.
    auto consider = [&highest](const QString& streamName) {
        if (!streamName.startsWith(u'$')) return;
        bool ok = false;
        const qint64 n = streamName.mid(1).toLongLong(&ok, 16);
        if (ok) highest = std::max(highest, n);
    };
    for (const Entry& e : entries_) consider(e.streamName);
    for (const DamagedPaper& d : damaged_) consider(d.streamName);
    return highest + 1;
}

void TPapers::WritePurposeList() {
    ReplaceStream(*storage_, kPurposeList, [this](TStream& s) { purposes_->SavePurposes(s); });
}

void TPapers::WritePaper(const QString& streamName, TPaperInfo& copy, bool replacing) {
    // A catalogue stores papers in portrait orientation and with their purpose list.
    const bool landscape = copy.Landscape();
    // Setting portrait first means the written Width and Height are the portrait sizes.
    copy.SetLandscape(false);
    copy.SetStorePurposes(true);
    // The guard restores the orientation and turns StorePurposes off again, even when writing
    // raises.
    const auto restore = qScopeGuard([&] {
        copy.SetLandscape(landscape);
        copy.SetStorePurposes(false);
    });
    auto write = [&](TStream& s) { WriteComponentStream(s, copy); };
    if (replacing) {
        ReplaceStream(*papersNode_, streamName, write);
    } else {
        TDocStream s(*papersNode_, storagemode::Create, streamName);
        write(s);
    }
}

void TPapers::StorePaper(const TPaperInfo& paper) {
    if (!IsOpen()) throw EPaperError(msg::papersNotOpen());
    // The catalogue's purpose list is written only when merging the paper's purposes actually
    // changed it.
    if (purposes_->MergePurposes(paper.PurposeList())) WritePurposeList();

    std::unique_ptr<TPaperInfo> copy = paper.Clone();
    const int index = IndexOfPaper(paper.PaperName());
    // A paper of the same name keeps its stream name and its position, so no re-sort is needed. If
    // writing raises, the entry keeps its old paper.
    if (index >= 0) {
        Entry& e = entries_[size_t(index)];
        WritePaper(e.streamName, *copy, true);
        e.paper = std::move(copy);
        return;
    }
    // A new paper gets a number above every existing or damaged stream, so after sorting it comes
    // last.
    const QString name = StreamNameOf(NextStreamNumber());
    try {
        WritePaper(name, *copy, false);
    } catch (...) {
        // No half-written stream may stay behind: the next Open would fail on it.
        papersNode_->DeleteElement(name);
        throw;
    }
    entries_.push_back({name, std::move(copy)});
    SortEntries();
}

void TPapers::DeletePaper(int i) {
    CheckIndex(i);
    // The stream is deleted before the entry; if deleting raises, the entry stays.
    papersNode_->DeleteElement(entries_[size_t(i)].streamName);
    entries_.erase(entries_.begin() + i);
}

void TPapers::ReorderPapers(const QStringList& names) {
    // The new numbers start above all existing ones, so MoveElement never renames onto a stream
    // that already exists. Three papers with highest "$00000005" become "$00000006", "$00000007"
    // and "$00000008" in the order of `names`.
    qint64 next = NextStreamNumber();
    // The guard re-sorts even when a bad name raises partway, so entries stay ordered together
    // with the streams already renamed.
    const auto sort = qScopeGuard([this] { SortEntries(); });
    for (int k = 0; k < Count(); ++k) {
        // A list shorter than Count() raises at the first position it does not cover.
        const int index = k < names.size() ? IndexOfPaper(names[k]) : -1;
        if (index < 0) throw EPaperError(msg::badPaperName());
        const QString newName = StreamNameOf(next++);
        papersNode_->MoveElement(entries_[size_t(index)].streamName, newName);
        entries_[size_t(index)].streamName = newName;
    }
}

void TPapers::GetGroupNames(TStrings& strings) const {
    for (const Entry& e : entries_) {
        const QString& group = e.paper->GroupName();
        bool present = false;
        for (int i = 0; i < strings.Count() && !present; ++i)
            present = strings.Get(i).compare(group, Qt::CaseInsensitive) == 0;
        if (!present) strings.Add(group);
    }
}

void TPapers::SetPurposeList(const TPurposeList& list) {
    if (!IsOpen()) throw EPaperError(msg::papersNotOpen());
    // Papers already loaded keep their own lists; only the catalogue's list is replaced and
    // written.
    purposes_->Assign(list);
    WritePurposeList();
}
