/*
 * Finds cover templates. TTemplateGroup reads one INI section whose Name and Dir keys hold
 * comma-separated lists that are matched by position. TTemplateList walks a folder's .vld/.vlt
 * files and opens each as a compound storage. It records each (file, sheet, face) whose face
 * passes the purpose/aspect filter and the optional printer filter. Scan clears the list and then
 * calls ScanFile once per file; ScanFile only appends, so calling it directly adds to what is
 * already there. A file with no matching face can still be listed as a placeholder.
 */
#include "library/TemplateList.h"

#include "document/storage/DocNameList.h"
#include "document/storage/DocStorage.h"
#include "document/storage/DocStream.h"
#include "document/storage/StorageMode.h"
#include "document/stream/ComponentStream.h"
#include "document/stream/StreamErrors.h"
#include "drawing/Messages.h"
#include "paper/PaperInfo.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

// --- the genre catalogue ---

bool TTemplateGroup::Open(const QString& fileName) {
    bool ok = false;
    ini_ = platform::IniFile::load(fileName, &ok);
    open_ = ok;
    // The name is kept only on success, because GenreFolder resolves relative folders against its
    // directory.
    fileName_ = ok ? fileName : QString();
    return ok;
}

QStringList TTemplateGroup::field(const QString& key) const {
    if (!open_) return {};
    const QString value = ini_.value(section_, key, QString());
    // A blank value gives an empty list rather than a list holding one empty string.
    if (value.trimmed().isEmpty()) return {};
    QStringList parts = value.split(u',');
    // "A, B" gives "A" and "B"; "A,,B" keeps an empty middle entry.
    for (QString& p : parts) p = p.trimmed();
    return parts;
}

QStringList TTemplateGroup::GenreNames() const {
    return field(QStringLiteral("Name"));
}

QString TTemplateGroup::GenreFolder(int index) const {
    const QStringList dirs = field(QStringLiteral("Dir"));
    // The index is checked against the Dir list only, so a catalogue with more names than folders
    // yields empty folders for the extra names.
    if (index < 0 || index >= dirs.size()) return {};
    return platform::resolveIniPath(dirs[index], QFileInfo(fileName_).absolutePath());
}

// --- face fit ---

TAspectClass AspectClass(int width, int height) {
    // The ratio in whole percent, rounded down: 100 x 111 gives 90, which is not square.
    if (height != 0) {
        // The multiplication is done in 64 bits so a large width cannot overflow. For example, 109
        // x 100 gives 109, which is square, and 110 x 100 gives 110, which is Landscape. With
        // height 0 the ratio is skipped: a positive width gives Landscape, and 0 x 0 gives
        // Portrait.
        const qint64 percent = qint64(width) * 100 / height;
        if (percent > 90 && percent < 110) return TAspectClass::Square;
    }
    return width > height ? TAspectClass::Landscape : TAspectClass::Portrait;
}

bool FaceFits(const TPaperInfo& paper, int face, const TFaceInfo& filter) {
    if (face < 0 || face >= paper.GetFaceCount()) return false;
    // A filter purpose of "*" accepts any face purpose.
    if (filter.FacePurpose != u"*" && paper.GetFacePurpose(face) != filter.FacePurpose)
        return false;
    // An empty filter rectangle means only the purpose is checked.
    if (filter.FaceRect.IsEmpty()) return true;
    TFaceInfo info;
    paper.GetFaceInfo(face, info);
    return AspectClass(filter.FaceRect.Width(), filter.FaceRect.Height()) ==
           AspectClass(info.FaceRect.Width(), info.FaceRect.Height());
}

// --- scanning ---

bool TTemplateList::IsTemplateFile(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.compare(QStringLiteral("vld"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QStringLiteral("vlt"), Qt::CaseInsensitive) == 0;
}

void TTemplateList::Scan(const QString& folderOrMask, const std::optional<TFaceInfo>& filter) {
    items_.clear();
    // Backslashes become slashes so QFileInfo can split Windows-style paths.
    QString folder = QString(folderOrMask).replace(u'\\', u'/');
    QString mask = QStringLiteral("*.*");
    if (const QFileInfo info(folder); !info.isDir()) {
        mask = info.fileName();
        folder = info.path();
    }
    const QDir dir(folder);
    // "*.*" is widened to "*" so names without a dot are listed too. IsTemplateFile then removes
    // anything that is not a template.
    const QStringList nameFilter = {mask == u"*.*" ? QStringLiteral("*") : mask};
    for (const QString& name :
         dir.entryList(nameFilter, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        if (!IsTemplateFile(name)) continue;
        const QString path = dir.filePath(name);
        // In names-only mode the file is never opened; it is recorded as sheet 0, face 0.
        if (namesOnly) {
            items_.push_back({path, 0, 0, false});
            continue;
        }
        // This count lets the catch remove entries a failing file added before it threw.
        const size_t before = items_.size();
        try {
            ScanFile(path, filter);
        } catch (const std::exception&) {
            // A file that cannot be read is left out, with whatever it had added.
            items_.resize(before);
        }
    }
}

void TTemplateList::ScanFile(const QString& fileName, const std::optional<TFaceInfo>& filter) {
    const size_t before = items_.size();
    // The file is opened for reading while other writers are kept out.
    TFileStorage root(fileName, storagemode::Read | storagemode::ShareDenyWrite);
    const QString sheetList = QStringLiteral("Sheets\\NameList");
    // Sheets\NameList lists the sheet storages, and each sheet's own NameList lists its faces.
    if (root.StreamExists(sheetList)) {
        TDocStorageList sheets(root, sheetList);
        for (int s = 0; s < sheets.Count(); ++s) {
            TDocStorage node(root, false, sheets.ElementPath(s));
            if (!node.StreamExists(QStringLiteral("NameList"))) continue;
            TDocStreamList faces(node, QStringLiteral("NameList"));
            std::unique_ptr<TComponent> read;
            const TPaperInfo* paper = nullptr;
            for (int f = 0; f < faces.Count(); ++f) {
                // Face streams that are missing or have zero length are skipped.
                if (!faces.ElementExists(f) ||
                    faces.OpenElementStream(f, storagemode::Read)->Size() <= 0)
                    continue;
                // The sheet's PaperInfo is read at most once, and only after a non-empty face is
                // found. A sheet without PaperInfo is abandoned.
                if (!paper) {
                    if (!node.StreamExists(QStringLiteral("PaperInfo"))) break;
                    TDocStream stream(node, storagemode::Read, QStringLiteral("PaperInfo"));
                    read.reset(ReadComponentResource(stream, nullptr));
                    paper = dynamic_cast<const TPaperInfo*>(read.get());
                    // A PaperInfo stream holding another class throws, and Scan drops the whole
                    // file.
                    if (!paper) throw EInvalidCast(msg::invalidCast());
                }
                if (filter && !FaceFits(*paper, f, *filter)) continue;
                if (printer_ && !printer_(*paper)) continue;
                items_.push_back({fileName, s, f, false});
                // In firstOnly mode the first match ends the file, so no placeholder is added.
                if (firstOnly) return;
            }
        }
    }
    // The placeholder is added only when nothing was added, no purpose filter narrows the search,
    // and firstOnly is off.
    if (items_.size() == before && (!filter || filter->FacePurpose == u"*") && !firstOnly)
        items_.push_back({fileName, 0, 0, true});
}

void TTemplateList::Sort(
    const std::function<bool(const TTemplateInfo&, const TTemplateInfo&)>& less) {
    // The sort is stable, so items that compare equal keep the name order Scan produced.
    std::stable_sort(items_.begin(), items_.end(), less);
}
