/*
 * Keeps one process-wide glyph store (a sorted file list in an image pack with a cache) and maps
 * image-font characters onto it. GlyphNumber turns a character into 0..63, and GlyphIndex offsets
 * that by the font number and wraps it over the store's count. GlyphWidth and DrawGlyph fetch the
 * picture, a whitened image plus a mask, and scale it to the font height. Store access goes
 * through GlyphStore, whose methods each take its mutex. The folder must be set with
 * SetImageFontFolder before glyphs resolve; until then the store is empty and every character
 * falls back to Height / 3.
 */
#include "objects/ImageFont.h"

#include "app/frame/AppFrame.h"
#include "document/stream/PropertyBuilder.h"
#include "imaging/pack/FileImagePack.h"
#include "imaging/picture/ErrorPicture.h"
#include "imaging/picture/Graphic.h"
#include "imaging/picture/MaskedImage.h"
#include "imaging/picture/PictureEx.h"
#include "imaging/picture/SafetyBitmap.h"
#include "platform/IntMath.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>
#include <mutex>

VELLUMO_DEFINE_PERSISTENT(TImageFont)

namespace {

constexpr char16_t kGlyphCharacters[] =
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!?";
// The table must hold exactly one character per glyph. The size includes the string's terminator,
// hence the minus 1.
static_assert(std::size(kGlyphCharacters) - 1 == TImageFont::kGlyphsPerFont);

// The process-wide store. Every use of the pack (listing, its cache) holds the lock.
class GlyphStore {
public:
    static GlyphStore& instance() {
        static GlyphStore store;
        return store;
    }

    void setFolder(const QString& folder) {
        // The directory walk runs before the lock is taken. Only the swap of folder and list is
        // serialised, so painters wait only briefly.
        const QStringList files = folder.isEmpty() ? QStringList() : ListGlyphFiles(folder);
        std::lock_guard lock(lock_);
        folder_ = folder;
        pack_.SetFileList(files);
    }
    QString folder() {
        std::lock_guard lock(lock_);
        return folder_;
    }
    QStringList files() {
        std::lock_guard lock(lock_);
        return pack_.FileList();
    }
    int count() {
        std::lock_guard lock(lock_);
        return pack_.GetCount();
    }
    int cached() {
        std::lock_guard lock(lock_);
        return int(pack_.CachedKeys().size());
    }

    TGlyphPicture picture(int index) {
        // The lock is held through the image load. Concurrent painters asking for glyphs therefore
        // run one after another.
        std::lock_guard lock(lock_);
        TGlyphPicture result;
        if (index < 0 || index >= pack_.GetCount()) return result;
        TPictureEx picture;
        try {
            // Any exception thrown while loading turns into a null picture instead of escaping to
            // the painter.
            pack_.GetImage(picture, index);
        } catch (...) {
            return result;
        }
        const TGraphic* graphic = picture.Graphic();
        if (!graphic || graphic->Empty() || graphic->Height() <= 0) return result;
        // A file that does not load comes back as the error picture: no glyph.
        if (graphic->ToImage().cacheKey() == ErrorPictureImage().cacheKey()) return result;
        try {
            if (const auto* bitmap = dynamic_cast<const TSafetyBitmap*>(graphic);
                bitmap && bitmap->Transparent()) {
                // A bitmap with its own transparency supplies its whitened image and mask
                // directly. Other graphics get a mask built from the key colour.
                result.image = bitmap->Whitened();
                result.mask = bitmap->Mask();
            } else {
                const QImage image = DrawableImage(graphic->ToImage());
                result.mask = BuildTransparencyMask(image, TImageFont::kKeyColor);
                result.image = WhitenedCopy(image, result.mask);
            }
        } catch (...) {
            return {};
        }
        return result;
    }

private:
    GlyphStore() {
        pack_.SetCacheLimit(64);
        pack_.SetTransparent(true);
        pack_.SetTransparentColor(TImageFont::kKeyColor);
    }

    std::mutex lock_;
    QString folder_;
    TFileImagePack pack_;
};

}  // namespace

// The search is linear over the table. For example, 'A' is 0, 'a' is 26, '0' is 52, '!' is 62 and
// '?' is 63.
int GlyphNumber(QChar ch) {
    for (int i = 0; i < TImageFont::kGlyphsPerFont; ++i)
        if (kGlyphCharacters[i] == ch.unicode()) return i;
    return -1;
}

QString LocateImageFontFolder(TAppFrame& frame) {
    QString name = frame.ExpandOrKeep(QStringLiteral("$(ImageFontFolder:inessential)"));
    // A setting that stays as an unexpanded "$(" macro counts as unset and falls back to the
    // default folder.
    if (name.isEmpty() || name.startsWith(QStringLiteral("$("))) name = QStringLiteral("Data/Font");
    name.replace(u'\\', u'/');
    if (QDir::isRelativePath(name))
        name = QDir(frame.ExpandOrKeep(QStringLiteral("$(ExeDir:inessential)"))).filePath(name);
    return QFileInfo(name).isDir() ? QDir::cleanPath(name) : QString();
}

QStringList ListGlyphFiles(const QString& folder) {
    QStringList files;
    const QString root = QDir::cleanPath(folder);
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (!info.isFile()) continue;
        // Names beginning with "." are skipped, files below such folders too.
        const QString relative = QDir(root).relativeFilePath(info.filePath());
        const QStringList parts = relative.split(u'/');
        // Hidden entries are listed by the iterator and then filtered here. A dot at the start of
        // any path component excludes the file.
        if (std::any_of(parts.begin(), parts.end(),
                        [](const QString& p) { return p.startsWith(u'.'); }))
            continue;
        files.append(info.filePath());
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(files.begin(), files.end(), [&](const QString& a, const QString& b) {
        const int byName = collator.compare(a, b);
        // Names equal to the collator are ordered by plain comparison. Two paths differing only in
        // case thus always get the same order, so glyph indices are stable.
        return byName != 0 ? byName < 0 : a < b;
    });
    return files;
}

void SetImageFontFolder(const QString& folder) {
    GlyphStore::instance().setFolder(folder);
}

QString ImageFontFolder() {
    return GlyphStore::instance().folder();
}

QStringList ImageFontFiles() {
    return GlyphStore::instance().files();
}

TGlyphPicture GlyphStorePicture(int index) {
    return GlyphStore::instance().picture(index);
}

int GlyphStoreCachedCount() {
    return GlyphStore::instance().cached();
}

TImageFont::TImageFont() : notify_(this) {}

void TImageFont::DeclareProperties(PropertyBuilder<TImageFont>& p) {
    p.integer("FontNo", &TImageFont::FontNo, &TImageFont::SetFontNo).noDefault();
    p.integer("Height", &TImageFont::Height, &TImageFont::SetHeight).defaultValue(16);
}

void TImageFont::Assign(const TPersistent& source) {
    const auto* other = dynamic_cast<const TImageFont*>(&source);
    if (!other) {
        // A source that is not an image font is left to the base class.
        TPersistent::Assign(source);
        return;
    }
    // Both setters run inside one update bracket on notify_.
    TUpdateBracket bracket(notify_);
    SetFontNo(other->fontNo_);
    SetHeight(other->height_);
}

void TImageFont::SetFontNo(int value) {
    if (value == fontNo_) return;
    fontNo_ = value;
    notify_.Changed();
}

void TImageFont::SetHeight(int value) {
    if (value == height_) return;
    height_ = value;
    notify_.Changed();
}

int TImageFont::GlyphIndex(QChar ch) const {
    const int glyph = GlyphNumber(ch);
    if (glyph < 0) return -1;
    const int count = GlyphStore::instance().count();
    if (count == 0) return -1;
    // 64-bit: a stored font number may be anything.
    const int64_t font = std::max(fontNo_, 1);
    return int((glyph + kGlyphsPerFont * (font - 1)) % count);
}

int TImageFont::GlyphWidth(QChar ch) const {
    const int index = GlyphIndex(ch);
    if (index >= 0) {
        const TGlyphPicture glyph = GlyphStorePicture(index);
        if (!glyph.image.isNull() && glyph.image.height() > 0)
            return platform::mulDiv(glyph.image.width(), height_, glyph.image.height());
    }
    // At the default height of 16 this fallback is 5.
    return height_ / 3;
}

int TImageFont::DrawGlyph(TCanvas& canvas, int x, QChar ch, int top) const {
    const int index = GlyphIndex(ch);
    if (index < 0) return height_ / 3;
    const TGlyphPicture glyph = GlyphStorePicture(index);
    if (glyph.image.isNull() || glyph.image.height() <= 0) return height_ / 3;
    // The width is computed the same way as in GlyphWidth, so drawn glyphs match the layout's
    // positions.
    const int width = platform::mulDiv(glyph.image.width(), height_, glyph.image.height());
    DrawImage(canvas, {x, top, platform::wrapSum(x, width), platform::wrapSum(top, height_)},
              glyph.image, &glyph.mask);
    return width;
}

void TImageFont::Prepare() const {
    // kGlyphCharacters[0] is 'A'. Measuring it reads the store's count and loads and caches one
    // picture.
    GlyphWidth(kGlyphCharacters[0]);
}
