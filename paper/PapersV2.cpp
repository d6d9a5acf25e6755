/*
 * Manages a paper catalogue on top of TPapers, keeping an update record, a company list, a group
 * list and three extra-info stores in the catalogue's working storage. Open reads the records,
 * creating empty ones in storage when they are missing, and then attaches the stores; Close resets
 * everything in memory. Each setter writes storage before it updates its cached member. Extras are
 * keyed by paper name and follow a paper when it is deleted, moved aside or merged. Text tables
 * under GlobalInfo serve LookupTable, which MatchPaper uses to map older paper and group names to
 * current ones.
 */
#include "paper/PapersV2.h"

#include "document/Strings.h"
#include "document/storage/DocStream.h"
#include "document/storage/StorageMode.h"
#include "document/storage/TemporaryStorage.h"
#include "document/stream/ComponentStream.h"
#include "document/stream/Encoding.h"
#include "paper/ExtraStores.h"
#include "paper/Messages.h"
#include "paper/PaperClasses.h"
#include "paper/PaperErrors.h"
#include "paper/ReplaceStream.h"

#include <optional>

// Names of the extra stores and the global text tables; ExtrasByName compares store names ignoring
// case, and LookupTable takes the last three as table names.
const QString TPapersV2::ExtraInfos = QStringLiteral("ExtraInfos");
const QString TPapersV2::PaperImages = QStringLiteral("PaperImages");
const QString TPapersV2::ExtraAlbumInfo = QStringLiteral("ExtraAlbumInfo");
const QString TPapersV2::PrinterSetting = QStringLiteral("PrinterSetting");
const QString TPapersV2::PhotoSizeInfo = QStringLiteral("PhotoSizeInfo");
const QString TPapersV2::SearchExtKeyInfo = QStringLiteral("SearchExtKeyInfo");
const QString TPapersV2::GenreInfo = QStringLiteral("GenreInfo");
const QString TPapersV2::V1ToV2PaperInfo = QStringLiteral("V1ToV2PaperInfo");
const QString TPapersV2::V2ToV3PaperInfo = QStringLiteral("V2ToV3PaperInfo");
const QString TPapersV2::V2ToV3GroupInfo = QStringLiteral("V2ToV3GroupInfo");

namespace {

// Stream paths inside working storage, where a backslash separates a sub-storage from a stream, as
// GlobalPath builds "GlobalInfo\name".
const QString kUpdateInfo = QStringLiteral("UpdateInfo\\UpdateInfo");
const QString kCompanyList = QStringLiteral("CompanyList\\CompanyList");
const QString kGroupList = QStringLiteral("GroupList\\GroupList");
const QString kGlobalInfo = QStringLiteral("GlobalInfo");

QString GlobalPath(const QString& name) {
    return kGlobalInfo + u'\\' + name;
}

// Keeps first-seen order and drops empty values and repeats, so each company or purpose appears
// once.
void AddOnce(QStringList& list, const QString& value) {
    if (!value.isEmpty() && !list.contains(value)) list << value;
}

// The name after its first blank (ASCII or ideographic space); the name itself without one.
QString AfterFirstBlank(const QString& name) {
    for (qsizetype i = 0; i < name.size(); ++i)
        if (name[i] == u' ' || name[i] == QChar(0x3000)) return name.mid(i + 1);
    return name;
}

}  // namespace

// Every line, including the last, is followed by "\r\n", so {"a","b"} becomes "a\r\nb\r\n" and an
// empty list gives no bytes.
QByteArray EncodeTextLines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) bytes += encodeStored(line) + "\r\n";
    return bytes;
}

// Splits at CR LF, a lone CR or a lone LF, and a break at the very end adds no empty line, so
// EncodeTextLines output reads back as the same list. For example, "a\r\n\nb" gives "a", "" and
// "b".
QStringList DecodeTextLines(const QByteArray& bytes) {
    const QString text = decodeStored(bytes);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        lines << text.mid(start, i - start);
        // Consuming the LF of a CR LF pair here keeps it from ending a second, empty line.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines << text.mid(start);
    return lines;
}

// update_ is never null: it is created here and replaced by Close and ReadRecords.
TPapersV2::TPapersV2() : update_(std::make_unique<TPaperUpdate>()) {
    RegisterPaperClasses();
}

TPapersV2::~TPapersV2() = default;

void TPapersV2::Open(const QString& fileName, bool readOnly) {
    // Closing first keeps the stores, lists and update record of the previous file from carrying
    // over.
    if (IsOpen()) Close();
    TPapers::Open(fileName, readOnly);
    try {
        ReadRecords();
        RegisterExtras(std::make_unique<TExInfoBase>(ExtraInfos));
        RegisterExtras(std::make_unique<TImageInfoBase>(PaperImages));
        RegisterExtras(std::make_unique<TExInfoBase>(ExtraAlbumInfo));
    } catch (...) {
        // Nothing of a catalogue that did not open may reach its file.
        stores_.clear();
        WorkingStorage().TakeSnapshot();
        TPapers::Close();
        // Rethrows the original exception after the half-opened catalogue is closed.
        throw;
    }
}

void TPapersV2::Close() {
    TPapers::Close();
    stores_.clear();
    // An empty record, not null, keeps update_ usable while the catalogue is closed.
    update_ = std::make_unique<TPaperUpdate>();
    companies_.clear();
    groups_.clear();
}

// After this runs once on a file, all three streams exist, because a missing one is written empty.
// An existing list is read as it is.
void TPapersV2::ReadRecords() {
    TTemporaryStorage& storage = WorkingStorage();
    // The record is built in a local and moved into update_ only at the end, so update_ is never
    // left partly assigned.
    auto update = std::make_unique<TPaperUpdate>();
    if (storage.StreamExists(kUpdateInfo)) {
        // A damaged record reads as none (number 0, no time); its bytes stay until an
        // update writes a new one.
        try {
            TDocStream s(storage, storagemode::Read, kUpdateInfo);
            std::unique_ptr<TComponent> read(ReadComponentStream(s));
            // A component of any other class in this stream counts as damaged.
            auto* record = dynamic_cast<TPaperUpdate*>(read.get());
            if (!record) throw EInvalidCast(msg::invalidCast());
            update->Assign(*record);
        } catch (const Exception& e) {
            update = std::make_unique<TPaperUpdate>();
            ReportDamaged(kUpdateInfo, e.message());
        }
    } else {
        // Only a missing record is written here.
        WriteUpdateRecord(*update);
    }
    update_ = std::move(update);

    // Reads the list when its stream exists; otherwise it writes an empty list and clears the
    // member.
    auto list = [&](const QString& path, QStringList& into) {
        if (storage.StreamExists(path))
            into = ReadList(path);
        else
            WriteList(path, into = {});
    };
    // If either read throws, Open's catch closes the catalogue.
    list(kGroupList, groups_);
    list(kCompanyList, companies_);
}

// Callers check StreamExists before calling this.
QStringList TPapersV2::ReadList(const QString& path) const {
    TDocStream s(WorkingStorage(), storagemode::Read, path);
    return DecodeTextLines(s.ReadToEnd());
}

void TPapersV2::WriteList(const QString& path, const QStringList& list) {
    const QByteArray bytes = EncodeTextLines(list);
    // The bytes are encoded before ReplaceStream, so the callback only writes them.
    ReplaceStream(WorkingStorage(), path, [&](TStream& s) { s.WriteBytes(bytes); });
}

void TPapersV2::WriteUpdateRecord(const TPaperUpdate& record) {
    // A fresh TPaperUpdate with the caller's values assigned is serialised, not the caller's
    // object itself.
    TPaperUpdate copy;
    copy.Assign(record);
    ReplaceStream(WorkingStorage(), kUpdateInfo,
                  [&](TStream& s) { WriteComponentStream(s, copy); });
}

// The write comes before Assign, so if the write throws, update_ keeps the values that are still
// in storage.
void TPapersV2::SetUpdateRecord(const TPaperUpdate& record) {
    if (!IsOpen()) throw EPaperError(msg::papersNotOpen());
    WriteUpdateRecord(record);
    update_->Assign(record);
}

void TPapersV2::SetCompanyList(const QStringList& list) {
    if (!IsOpen()) throw EPaperError(msg::papersNotOpen());
    // This follows the same order as SetUpdateRecord: storage first, then the cached list.
    WriteList(kCompanyList, list);
    companies_ = list;
}

void TPapersV2::SetGroupList(const QStringList& list) {
    if (!IsOpen()) throw EPaperError(msg::papersNotOpen());
    WriteList(kGroupList, list);
    groups_ = list;
}

// Returns false both when the catalogue is closed and when the table is absent, and leaves
// `strings` untouched in either case.
bool TPapersV2::ReadGlobalText(const QString& name, QStringList& strings) const {
    if (!IsOpen() || !WorkingStorage().StreamExists(GlobalPath(name))) return false;
    strings = ReadList(GlobalPath(name));
    return true;
}

void TPapersV2::WriteGlobalText(const QString& name, const QStringList& strings) {
    if (!IsOpen()) throw EPaperError(msg::papersNotOpen());
    WriteList(GlobalPath(name), strings);
}

// Empty while closed or before any global text has been written; otherwise it lists the names of
// the streams in the GlobalInfo storage.
QStringList TPapersV2::GlobalTextNames() const {
    QStringList out;
    if (!IsOpen() || !WorkingStorage().StorageExists(kGlobalInfo)) return out;
    TStringList names;
    TDocStorage(WorkingStorage(), false, kGlobalInfo).ListStreams(names);
    for (int i = 0; i < names.Count(); ++i) out << names.Get(i);
    return out;
}

// Each store gets its own sub-storage named after it. Its damage reports are prefixed with the
// store name, so element "A4" in ExtraInfos is reported as "ExtraInfos\A4".
void TPapersV2::RegisterExtras(std::unique_ptr<TExtraInfoBase> store) {
    if (!IsOpen()) throw EPaperError(msg::papersNotOpen());
    store->AttachStorage(std::make_unique<TDocStorage>(WorkingStorage(), true, store->Name()));
    // The lambda captures `this`; the stores that hold it are owned by stores_, which Close
    // clears.
    store->OnDamaged = [this, storeName = store->Name()](const QString& element,
                                                         const QString& reason) {
        ReportDamaged(storeName + u'\\' + element, reason);
    };
    stores_.push_back(std::move(store));
}

// Ignores case and returns the first match. It gives nullptr for an unknown name and while closed,
// since stores_ is empty then.
TExtraInfoBase* TPapersV2::ExtrasByName(const QString& name) const {
    for (const auto& s : stores_)
        if (s->Name().compare(name, Qt::CaseInsensitive) == 0) return s.get();
    return nullptr;
}

// Null for an unknown store or an empty paper name; otherwise it returns whatever the store's
// LoadExtra gives.
std::unique_ptr<TExtraPaperInfo> TPapersV2::LoadPaperExtra(const QString& storeName,
                                                           const QString& paperName) const {
    TExtraInfoBase* store = ExtrasByName(storeName);
    if (!store || paperName.isEmpty()) return nullptr;
    return store->LoadExtra(paperName);
}

// An unknown store or an unnamed extra is ignored without an error.
void TPapersV2::StorePaperExtra(const QString& storeName, const TExtraPaperInfo& extra) {
    TExtraInfoBase* store = ExtrasByName(storeName);
    if (!store || extra.PaperName().isEmpty()) return;
    store->StoreExtra(extra);
}

void TPapersV2::DeletePaper(int i) {
    // The name is read before the base deletion, after which index i no longer refers to this
    // paper; extras go first.
    const QString name = Papers(i)->PaperName();
    for (const auto& s : stores_) s->DeleteExtra(name);
    TPapers::DeletePaper(i);
}

// Appends '$' until no paper has the name, always at least once. "A4" becomes "A4$", or "A4$$"
// when "A4$" is taken.
QString TPapersV2::FreeNameFrom(const QString& name) const {
    QString free = name + u'$';
    while (IndexOfPaper(free) >= 0) free += u'$';
    return free;
}

// Stores a clone of the paper at `index` under a free name and moves each store's extra to that
// name; the entry at `index` itself stays.
void TPapersV2::MovePaperAside(int index) {
    const QString name = Papers(index)->PaperName();
    const QString aside = FreeNameFrom(name);
    std::unique_ptr<TPaperInfo> copy = Papers(index)->Clone();
    copy->SetPaperName(aside);
    StorePaper(*copy);
    for (const auto& s : stores_) {
        // The new extra is stored before the old one is deleted, so a failure between the two
        // leaves a duplicate rather than nothing.
        if (std::unique_ptr<TExtraPaperInfo> extra = s->LoadExtra(name)) {
            extra->SetPaperName(aside);
            s->StoreExtra(*extra);
            s->DeleteExtra(name);
        }
    }
}

// Takes read-only papers only when `system` is set, and others only when `userPapers` is set. On a
// name clash, an incoming user paper meeting a local read-only one is renamed with '$'. An
// incoming read-only paper meeting a local user paper pushes the local one aside, so local "A4"
// becomes "A4$" with its extras, and the source "A4" keeps its name. Papers of the same kind are
// stored under the same name.
void TPapersV2::MergeFrom(TPapersV2& source, bool userPapers, const Progress& progress,
                          bool system) {
    if (!IsOpen() || !source.IsOpen()) throw EPaperError(msg::papersNotOpen());
    const int count = source.Count();
    for (int i = 0; i < count; ++i) {
        // Progress counts from 1 and is reported before any paper is skipped: with count 3, it
        // reports (1,3), (2,3) and (3,3).
        if (progress) progress(i + 1, count);
        std::unique_ptr<TPaperInfo> copy = source.Papers(i)->Clone();
        if (!(copy->ReadOnly() ? system : userPapers)) continue;
        const QString sourceName = copy->PaperName();
        const int existing = IndexOfPaper(sourceName);
        if (existing >= 0) {
            const bool destReadOnly = Papers(existing)->ReadOnly();
            if (destReadOnly && !copy->ReadOnly())
                copy->SetPaperName(FreeNameFrom(sourceName));
            else if (!destReadOnly && copy->ReadOnly())
                MovePaperAside(existing);
        }
        StorePaper(*copy);
        // Extras are looked up by the source name but stored under the copy's name, which may have
        // been renamed. Stores this catalogue lacks are skipped.
        for (const auto& from : source.stores_) {
            TExtraInfoBase* to = ExtrasByName(from->Name());
            if (!to) continue;
            if (std::unique_ptr<TExtraPaperInfo> extra = from->LoadExtra(sourceName)) {
                extra->SetPaperName(copy->PaperName());
                to->StoreExtra(*extra);
            }
        }
    }
    // A system merge also replaces the company and group lists wholesale and copies every global
    // text.
    if (system) {
        SetCompanyList(source.CompanyList());
        SetGroupList(source.GroupList());
        if (source.WorkingStorage().StorageExists(kGlobalInfo)) {
            const TDocStorage from(source.WorkingStorage(), false, kGlobalInfo);
            TDocStorage to(WorkingStorage(), true, kGlobalInfo);
            from.CopyAllTo(to);
        }
        // Last: a catalogue carries a new update number only with everything it brings.
        TPaperUpdate record;
        // Keeps this catalogue's own record fields and takes only PPRNo from the source, with the
        // current time.
        record.Assign(*update_);
        record.PPRNo = source.UpdateRecord().PPRNo;
        record.SetLastUpdateTime(QDateTime::currentDateTime());
        SetUpdateRecord(record);
    }
    // Runs after every merge that completes, whether or not it is a system merge.
    WorkingStorage().ClearSnapshot();
}

void TPapersV2::CollectCompaniesAndPurposes(QStringList& companies, QStringList& purposes) const {
    // Starts from the stored company list; `purposes` is not cleared, so the caller's entries
    // stay. Each paper without a TExPaperInfo extra adds the unset-company text once.
    companies = companies_;
    for (int i = 0; i < Count(); ++i) {
        const std::unique_ptr<TExtraPaperInfo> extra =
            LoadPaperExtra(ExtraInfos, Papers(i)->PaperName());
        if (const auto* info = dynamic_cast<const TExPaperInfo*>(extra.get())) {
            AddOnce(companies, info->Company);
            AddOnce(purposes, info->Purpose);
        } else {
            AddOnce(companies, msg::unsetCompany());
        }
    }
}

// Lines have the form "key=value". The first line whose part before its first '=' matches `key`,
// ignoring case, gives everything after that '='. For "A4=B=x", key "a4" gives "B=x". Lines with
// no '=' or a leading '=' never match.
QString TPapersV2::LookupTable(const QString& table, const QString& key) const {
    QStringList lines;
    if (!ReadGlobalText(table, lines)) return {};
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).compare(key, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
    }
    return {};
}

// A name already in the catalogue returns a clone of the argument. For a read-only paper, the
// V1ToV2 mapping is applied first, then the V2ToV3 mapping. If V2ToV3 has no entry, the text after
// the first blank is used instead, so "Pro A4" becomes "A4". A match returns a clone of the local
// paper; otherwise a clone of the argument is returned with its group mapped through
// V2ToV3GroupInfo.
std::unique_ptr<TPaperInfo> TPapersV2::MatchPaper(const TPaperInfo& paper) const {
    if (IndexOfPaper(paper.PaperName()) >= 0) return paper.Clone();
    if (paper.ReadOnly()) {
        QString name = paper.PaperName();
        if (const QString v1 = LookupTable(V1ToV2PaperInfo, name); !v1.isEmpty()) name = v1;
        if (const QString v3 = LookupTable(V2ToV3PaperInfo, name); !v3.isEmpty())
            name = v3;
        else
            name = AfterFirstBlank(name);
        if (const int i = IndexOfPaper(name); i >= 0) return Papers(i)->Clone();
    }
    std::unique_ptr<TPaperInfo> copy = paper.Clone();
    if (const QString group = LookupTable(V2ToV3GroupInfo, copy->GroupName()); !group.isEmpty())
        copy->SetGroupName(group);
    return copy;
}
