/*
 * Reads the content catalogues, which are INI files found through a content locator. In figure and
 * frame lists each section is a genre with a folder and preview,plain,soft file records. In
 * background lists each section is a group with a caption, a folder and optional sub-genres. ID
 * lists map file names, or template name,sheet,face keys, to image IDs, one section per folder.
 * Files are matched by name without regard to case, and a file is tied to a catalogue folder by
 * the part of its path from its last "/data/" on. ID holders are built only when a section is
 * first used.
 */
#include "library/ContentCatalogues.h"

#include "library/Messages.h"
#include "library/TemplateList.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

using platform::IniFile;

namespace {

QString slashes(QString path) {
    path.replace(u'\\', u'/');
    return path;
}

QString withoutTrailingSlash(QString path) {
    while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
    return path;
}

// "ABC.png" → "ABC".
QString baseName(const QString& file) {
    const QString name = QFileInfo(slashes(file)).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // A name that starts with its only dot, such as ".hidden", is kept whole.
    return dot > 0 ? name.left(dot) : name;
}

QStringList splitFields(const QString& value) {
    QStringList fields = value.split(u',');
    for (QString& f : fields) f = f.trimmed();
    return fields;
}

bool nonZero(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // " 1 " is true; "0", "" and text that is not a number are false.
    return ok && v != 0;
}

std::unique_ptr<IniFile> loadFound(const TContentLocator& locator, const QString& relative) {
    if (!locator) return nullptr;
    const QString path = locator(relative);
    // Null when there is no locator, nothing is found, the path is not a regular file, or the INI
    // file does not load.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return nullptr;
    bool ok = false;
    auto ini = std::make_unique<IniFile>(IniFile::load(path, &ok));
    if (!ok) return nullptr;
    return ini;
}

}  // namespace

TContentLocator MakeContentLocator(const QStringList& roots) {
    // The roots are captured by value, so the locator stays valid after the list it was built from
    // is gone.
    return [roots](const QString& relative) -> QString {
        for (const QString& root : roots) {
            // Empty roots are skipped, so a missing media folder simply leaves that root out.
            if (root.isEmpty()) continue;
            const QString path = platform::resolveIniPath(relative, root);
            // Returns the first existing path in root order; the path can be a file or a folder.
            if (QFileInfo::exists(path)) return path;
        }
        return {};
    };
}

bool ContentFileInFolder(const QString& file, const QString& candidateFolder) {
    const QString path = slashes(file);
    const QString lower = path.toLower();
    // The last "/data/": a program installed below a folder called "data" still matches.
    const qsizetype at = lower.lastIndexOf(QStringLiteral("/data/"));
    if (at < 0) return false;
    // For "C:/Prog/Data/Figure/Animals/cat.png" this gives "/data/figure/animals", and the
    // candidate folder must end with that text, in any case.
    const QString relativeFolder = withoutTrailingSlash(QFileInfo(lower.mid(at)).path());
    const QString candidate = withoutTrailingSlash(slashes(candidateFolder).toLower());
    if (candidate.isEmpty() || !candidate.endsWith(relativeFolder)) return false;
    // The file must also exist in the candidate folder under any case, so a matching path alone is
    // not enough.
    return !FindContentFile(candidateFolder, QFileInfo(path).fileName()).isEmpty();
}

QString FindContentFile(const QString& folder, const QString& name) {
    if (folder.isEmpty() || name.isEmpty()) return {};
    const QDir dir(folder);
    // A name ending in ".*" matches on the base name with any extension; any other name must match
    // the whole file name.
    const bool anyExtension = name.endsWith(QStringLiteral(".*"));
    const QString stem = anyExtension ? name.chopped(2) : name;
    // Entries are sorted by name, so when several match, the first in that order is returned;
    // hidden and system files are included.
    QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries) {
        const QString compared = anyExtension ? baseName(entry) : entry;
        if (compared.compare(stem, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    }
    return {};
}

// --- figures and frames ---

QString TShadeFile::PlacedFile(bool softEdge) const {
    const QString chosen = softEdge ? soft : plain;
    // Falls back to the preview when the chosen field is empty.
    return chosen.isEmpty() ? preview : chosen;
}

bool TShadeFile::Names(const QString& fileName) const {
    const QString name = QFileInfo(slashes(fileName)).fileName();
    // Only file names are compared, so a path from another root still matches the same record.
    for (const QString* f : {&preview, &plain, &soft})
        if (!f->isEmpty() &&
            QFileInfo(slashes(*f)).fileName().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

TShadeList::TShadeList(const IniFile& ini, TContentLocator locator) : locator_(std::move(locator)) {
    for (const platform::IniSection& section : ini.sections()) {
        TShadeInfo info;
        info.genre = section.name;
        for (const platform::IniEntry& entry : section.entries) {
            if (entry.name.compare(QStringLiteral("Folder"), Qt::CaseInsensitive) == 0 &&
                info.folder.isEmpty()) {
                info.folder = entry.value;
            } else if (entry.name.compare(QStringLiteral("AlphaFrame"), Qt::CaseInsensitive) == 0) {
                info.alphaFrame = nonZero(entry.value);
            } else if (entry.name.startsWith(QStringLiteral("File"), Qt::CaseInsensitive) &&
                       !entry.value.trimmed().isEmpty()) {
                const QStringList fields = splitFields(entry.value);
                info.files.push_back({fields.value(0), fields.value(1), fields.value(2)});
            }
        }
        groups_.push_back(std::move(info));
    }
}

std::unique_ptr<TShadeList> TShadeList::Open(const TContentLocator& locator,
                                             const QString& relativeName) {
    auto ini = loadFound(locator, relativeName);
    return ini ? std::make_unique<TShadeList>(*ini, locator) : nullptr;
}

QStringList TShadeList::GenreNames() const {
    QStringList names;
    for (const TShadeInfo& g : groups_) names << g.genre;
    return names;
}

QString TShadeList::GroupFolder(int index) const {
    if (index < 0 || index >= GroupCount() || !locator_) return {};
    return locator_(groups_[size_t(index)].folder);
}

bool TShadeList::FindGroup(const QString& file, int& index) const {
    // index is both input and output: -1 searches every group, and a valid index checks only that
    // group. An index past the last group searches nothing.
    const int first = index >= 0 ? index : 0;
    const int last = index >= 0 ? std::min(index, GroupCount() - 1) : GroupCount() - 1;
    for (int i = first; i <= last; ++i) {
        if (ContentFileInFolder(file, GroupFolder(i))) {
            index = i;
            return true;
        }
    }
    return false;
}

int TShadeList::FindRecord(int group, const QString& file) const {
    if (group < 0 || group >= GroupCount()) return -1;
    const auto& files = groups_[size_t(group)].files;
    for (size_t i = 0; i < files.size(); ++i)
        if (files[i].Names(file)) return int(i);
    return -1;
}

// --- backgrounds ---

TBackGroundList::TBackGroundList(const IniFile& ini, TContentLocator locator)
    : locator_(std::move(locator)) {
    for (const platform::IniSection& section : ini.sections()) {
        TBackGroundInfo info;
        // A section name can hold several comma-separated names; Genres uses the first one when
        // there is no caption.
        info.names = splitFields(section.name);
        for (const platform::IniEntry& entry : section.entries) {
            if (entry.name.compare(QStringLiteral("Caption"), Qt::CaseInsensitive) == 0) {
                if (info.caption.isEmpty()) info.caption = entry.value;
            } else if (entry.name.compare(QStringLiteral("Genre"), Qt::CaseInsensitive) == 0) {
                if (info.genre.isEmpty()) info.genre = entry.value;
            } else if (entry.name.startsWith(QStringLiteral("SubGenre"), Qt::CaseInsensitive)) {
                const QStringList fields = splitFields(entry.value);
                // Sub-genre entries with fewer than two fields are skipped; the two flags default
                // to false when they are absent.
                if (fields.size() < 2) continue;
                info.subGenres.push_back(
                    {fields[0], fields[1], nonZero(fields.value(2)), nonZero(fields.value(3))});
            }
        }
        groups_.push_back(std::move(info));
    }
}

std::unique_ptr<TBackGroundList> TBackGroundList::Open(const TContentLocator& locator,
                                                       const QString& relativeName) {
    auto ini = loadFound(locator, relativeName);
    return ini ? std::make_unique<TBackGroundList>(*ini, locator) : nullptr;
}

QString TBackGroundList::ShownFolder(int group, int subGenre) const {
    if (group < 0 || group >= GroupCount()) return {};
    const TBackGroundInfo& g = groups_[size_t(group)];
    if (subGenre >= 0 && subGenre < int(g.subGenres.size()))
        return g.subGenres[size_t(subGenre)].folder;
    // Without a valid sub-genre the group's Genre entry is the folder.
    return g.genre;
}

bool TBackGroundList::inFolder(const QString& file, const QString& relative) const {
    return locator_ && !relative.isEmpty() && ContentFileInFolder(file, locator_(relative));
}

bool TBackGroundList::FindGenre(const QString& file, int& group, int& subGenre) const {
    // group works as in TShadeList::FindGroup. Within a group with sub-genres only their folders
    // are searched, never the group's own Genre folder.
    const int first = group >= 0 ? group : 0;
    const int last = group >= 0 ? std::min(group, GroupCount() - 1) : GroupCount() - 1;
    for (int i = first; i <= last; ++i) {
        const TBackGroundInfo& g = groups_[size_t(i)];
        if (g.subGenres.empty()) {
            if (inFolder(file, g.genre)) {
                group = i;
                subGenre = -1;
                return true;
            }
            continue;
        }
        for (size_t s = 0; s < g.subGenres.size(); ++s) {
            if (inFolder(file, g.subGenres[s].folder)) {
                group = i;
                subGenre = int(s);
                return true;
            }
        }
    }
    return false;
}

// --- image IDs ---

namespace {

int parseInt(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // Throws rather than guessing, so a malformed ShortStyleDefine entry fails the whole holder
    // build.
    if (!ok) throw EConvertError(msg::notAnInteger(text.trimmed()));
    return v;
}

QString numbered(const QString& pattern, qint64 n, int digits) {
    QString text = QString::number(n);
    // Pads with zeros to the requested width and replaces every "%s" in the pattern; "IMG%s" with
    // 7 and 3 digits gives "IMG007".
    if (text.size() < digits) text = QString(digits - text.size(), u'0') + text;
    QString result = pattern;
    return result.replace(QStringLiteral("%s"), text);
}

}  // namespace

TIDHolder TIDHolder::Build(const platform::IniSection& section) {
    TIDHolder holder;
    holder.folder = section.name;
    for (const platform::IniEntry& entry : section.entries) {
        if (entry.name.compare(QStringLiteral("ShortStyleDefine"), Qt::CaseInsensitive) != 0) {
            // Every entry other than ShortStyleDefine is an explicit name=ID pair; both sides are
            // upper-cased so lookups ignore case.
            holder.names << entry.name.toUpper();
            holder.ids << entry.value.toUpper();
            continue;
        }
        // The seven fields are name pattern, name digits, first and last number, ID pattern, ID
        // digits and first ID. "IMG%s,3,1,3,A%s,3,100" gives IMG001→A100, IMG002→A101 and
        // IMG003→A102.
        const QStringList f = splitFields(entry.value);
        const QString namePattern = f.value(0);
        const int nameDigits = std::clamp(parseInt(f.value(1)), 0, kMaxDigits);
        const int first = parseInt(f.value(2));
        const int last = parseInt(f.value(3));
        const QString idPattern = f.value(4);
        const int idDigits = std::clamp(parseInt(f.value(5)), 0, kMaxDigits);
        const qint64 firstId = parseInt(f.value(6));
        // A reversed range adds nothing; a long range is cut to kMaxRange entries.
        if (first > last) continue;
        const qint64 end = std::min<qint64>(last, qint64(first) + kMaxRange - 1);
        for (qint64 n = first; n <= end; ++n) {
            holder.names << numbered(namePattern, n, nameDigits).toUpper();
            holder.ids << numbered(idPattern, firstId + (n - first), idDigits).toUpper();
        }
    }
    return holder;
}

TImageIDList::TImageIDList(IniFile ini) : ini_(std::move(ini)) {
    // One empty slot per section; Holder fills a slot on first use.
    holders_.resize(ini_.sections().size());
}

std::unique_ptr<TImageIDList> TImageIDList::Open(const TContentLocator& locator,
                                                 const QString& relativeName) {
    auto ini = loadFound(locator, relativeName);
    return ini ? std::make_unique<TImageIDList>(std::move(*ini)) : nullptr;
}

const TIDHolder& TImageIDList::Holder(int index) const {
    auto& slot = holders_.at(size_t(index));
    if (!slot) slot = TIDHolder::Build(ini_.sections()[size_t(index)]);
    return *slot;
}

QString TImageIDList::idOfName(const QString& file, const QString& name) const {
    // The file's folder is upper-cased and ends in "/", so it can be compared with the section
    // names as a path suffix.
    const QString folder = slashes(QFileInfo(slashes(file)).path()).toUpper() + u'/';
    for (int i = 0; i < HolderCount(); ++i) {
        const QString section = slashes(ini_.sections()[size_t(i)].name).toUpper();
        if (section.isEmpty()) continue;
        const QString tail = section.endsWith(u'/') ? section : section + u'/';
        // The section must match whole path segments at the end of the folder: "DATA/FIGURE/"
        // matches ".../DATA/FIGURE/" but not ".../XDATA/FIGURE/".
        if (!folder.endsWith(tail) ||
            (folder.size() > tail.size() && folder[folder.size() - tail.size() - 1] != u'/'))
            continue;
        const TIDHolder& holder = Holder(i);
        const qsizetype at = holder.names.indexOf(name.toUpper());
        // The first section that matches the folder decides, even when the name is not in it.
        return at >= 0 ? holder.ids.value(at) : QString();
    }
    return {};
}

QString TImageIDList::IDOfFile(const QString& file) const {
    return idOfName(file, baseName(file));
}

QString TImageIDList::IDOfTemplate(const TTemplateInfo& info) const {
    // Template keys are "BASE,sheet,face" with the base name upper-cased, as in the ID list.
    return idOfName(info.fileName, QStringLiteral("%1,%2,%3")
                                       .arg(baseName(info.fileName).toUpper())
                                       .arg(info.sheet)
                                       .arg(info.face));
}

QString TImageIDList::FileOfID(const QString& id) const {
    const QString wanted = id.trimmed().toUpper();
    if (wanted.isEmpty()) return {};
    for (int i = 0; i < HolderCount(); ++i) {
        // Building holders here can throw EConvertError for a malformed section.
        const TIDHolder& holder = Holder(i);
        const qsizetype at = holder.ids.indexOf(wanted);
        if (at < 0) continue;
        QString folder = holder.folder;
        // Gives "folder\NAME" with no extension, which is why FindID searches for "NAME.*".
        if (!folder.endsWith(u'\\') && !folder.endsWith(u'/')) folder += u'\\';
        return folder + holder.names.value(at);
    }
    return {};
}

QStringList IDCaptions(const TImageIDList* ids, const QStringList& files) {
    if (!ids) return {};
    QStringList captions;
    bool any = false;
    for (const QString& f : files) {
        captions << ids->IDOfFile(f);
        any = any || !captions.back().isEmpty();
    }
    // Empty when no file has an ID, so the list falls back to numbered captions.
    return any ? captions : QStringList();
}
