/*
 * Keeps the file list of the file image packs behind a lock and turns an index into a picture.
 * LoadImage asks OnFileLoad first, falls back to loading the file itself, then applies the pack's
 * transparency without notifying the picture's listeners. Every change of the list goes through
 * ReplaceFiles, which clears the image cache. FilterByExtensions and the folder pack's mask both
 * end in ReplaceFiles.
 */
#include "imaging/pack/FileImagePack.h"

#include "document/stream/PropertyBuilder.h"
#include "imaging/picture/PictureEx.h"
#include "imaging/picture/SafetyBitmap.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

VELLUMO_DEFINE_PERSISTENT(TFileImagePackBase)
VELLUMO_DEFINE_PERSISTENT(TFileImagePack)
VELLUMO_DEFINE_PERSISTENT(TFolderImagePack)

int TFileImagePackBase::GetCount() {
    std::lock_guard lock(filesLock_);
    return int(files_.size());
}

QStringList TFileImagePackBase::Files() const {
    std::lock_guard lock(filesLock_);
    // Returns a copy taken under the lock, so callers can iterate over it while another thread
    // replaces the list.
    return files_;
}

QString TFileImagePackBase::FileName(int index) const {
    std::lock_guard lock(filesLock_);
    return index >= 0 && index < files_.size() ? files_.at(index) : QString();
}

TRect TFileImagePackBase::GetImageRect(int index) {
    // Measures the image by loading it through SafeGetImage; an empty index gives an empty
    // rectangle.
    if (IsEmpty(index)) return {};
    TPictureEx picture;
    SafeGetImage(picture, index);
    return {0, 0, picture.Width(), picture.Height()};
}

void TFileImagePackBase::LoadImage(TPictureEx& picture, int index) {
    const QString name = FileName(index);
    if (name.isEmpty()) return;
    // If the handler throws, the picture becomes an error picture, which is not empty, so the file
    // is then not loaded by its extension.
    if (OnFileLoad) {
        try {
            OnFileLoad(this, name, picture);
        } catch (...) {
            AssignErrorPicture(picture);
        }
    }
    // Reached when there is no handler or the handler left the picture empty.
    if (picture.Empty()) picture.LoadFromFile(name);
    TGraphic* graphic = picture.Graphic();
    if (!graphic) return;
    if (graphic->Transparent() != transparent_) {
        // Quietly: the picture's listeners are not told.
        auto onChange = std::move(graphic->OnChange);
        graphic->OnChange = nullptr;
        graphic->SetTransparent(transparent_);
        if (auto* bitmap = dynamic_cast<TSafetyBitmap*>(graphic))
            bitmap->SetTransparentColor(transparentColor_);
        graphic->OnChange = std::move(onChange);
    }
    if (auto* bitmap = dynamic_cast<TSafetyBitmap*>(graphic); bitmap && bitmap->Transparent())
        bitmap->Mask();  // built now, on the loading thread
}

void TFileImagePackBase::ReplaceFiles(const QStringList& files) {
    // Changing and Changed run outside the lock, so listeners can call Files or FileName without
    // deadlocking on the non-recursive filesLock_.
    Changing();
    {
        std::lock_guard lock(filesLock_);
        files_ = files;
    }
    ClearCache();
    Changed();
}

void TFileImagePackBase::FilterByExtensions(const QString& extensions) {
    // The trailing ';' lets a plain substring test match whole entries. With ".JPG;.PNG", the file
    // "a.jpg" gives ".JPG;", which is found; a file with no dot gives ".;".
    const QString allowed = extensions.toUpper() + u';';
    QStringList kept = Files();
    // Walking backwards means removeAt never shifts entries that have not been tested yet.
    for (qsizetype i = kept.size() - 1; i >= 0; --i) {
        const QString name = QFileInfo(kept.at(i)).fileName();
        const qsizetype dot = name.lastIndexOf(u'.');
        const QString ext = (dot < 0 ? QStringLiteral(".") : name.mid(dot)).toUpper() + u';';
        if (!allowed.contains(ext)) kept.removeAt(i);
    }
    // An unchanged list leaves the cache alone.
    if (kept != Files()) ReplaceFiles(kept);
}

void TFolderImagePack::SetFileMask(const QString& mask) {
    if (mask == fileMask_) return;
    fileMask_ = mask;
    QStringList files;
    if (!mask.isEmpty()) {
        const QFileInfo info(mask);
        QDir dir = info.dir();
        // The file part of the mask becomes the name filter on its folder.
        dir.setNameFilters({info.fileName()});
        dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : dir.entryList()) {
            // Names beginning with a dot are skipped even though hidden files are listed.
            if (name.startsWith(u'.')) continue;
            files.append(dir.filePath(name));
        }
        // Sorts on the full path, case-insensitively, using the locale-aware collator.
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::sort(files.begin(), files.end(),
                  [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    }
    ReplaceFiles(files);
}
