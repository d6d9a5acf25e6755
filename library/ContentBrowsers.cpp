/*
 * Turns a content kind and a content locator into everything a browser shows: the catalogue to
 * open, the image pack the thumbnail list reads, the genres and sub-genres, the captions and the
 * selected item. The constructor opens the kind's catalogue and ID list, then selects genre 0 when
 * there is one. Each genre or sub-genre change goes through refill, which clears the selection and
 * rebuilds the pack's contents and the ID captions. Covers go through setTemplates instead, which
 * also copies the templates under a lock for the pack's loader. SelectFile and FindID choose a
 * genre first and set the selection after it, since refill clears it.
 */
#include "library/ContentBrowsers.h"

#include "album/PreviewReader.h"
#include "app/frame/AppFrame.h"
#include "imaging/picture/Graphic.h"
#include "imaging/picture/PictureEx.h"
#include "library/Messages.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Catalogue and ID-list names relative to a locator root; the locator turns them into real paths.
const QString kFigureCatalogue = QStringLiteral("Data\\Figure\\Figure.dat");
const QString kFigureIDs = QStringLiteral("Data\\Figure\\Figure.ids");
const QString kFrameCatalogue = QStringLiteral("Data\\Frame\\Frame.dat");
const QString kBackCatalogue = QStringLiteral("Data\\BackGrnd\\BackGrnd.dat");
const QString kBackIDs = QStringLiteral("Data\\BackGrnd\\BackGrnd.ids");
const QString kCoverCatalogue = QStringLiteral("Data\\Cover\\Cover.dat");
const QString kCoverIDs = QStringLiteral("Data\\Cover\\Cover.ids");

constexpr TColor kFrameTransparent = 0x607090;
constexpr TColor kIllustTransparent = 0xF0F0F0;

}  // namespace

// Roots are tried in this order, so a catalogue in the program's folder is preferred over the
// media folder.
TContentLocator ProgramContentLocator(TAppFrame& frame) {
    return MakeContentLocator(
        {frame.ExpandOrKeep(QStringLiteral("$(ExeDir:inessential)")), frame.MediaFolder()});
}

std::optional<TContentKind> ContentKindFromName(const QString& name) {
    // Matching is case-insensitive, so "Figure" and "FIGURE" both give TContentKind::Figure.
    for (TContentKind k : {TContentKind::Figure, TContentKind::Frame, TContentKind::Background,
                           TContentKind::Illust, TContentKind::Cover})
        if (ContentKindName(k).compare(name, Qt::CaseInsensitive) == 0) return k;
    return std::nullopt;
}

QString ContentKindName(TContentKind kind) {
    switch (kind) {
        case TContentKind::Figure:
            return QStringLiteral("figure");
        case TContentKind::Frame:
            return QStringLiteral("frame");
        case TContentKind::Background:
            return QStringLiteral("background");
        case TContentKind::Illust:
            return QStringLiteral("illust");
        case TContentKind::Cover:
            return QStringLiteral("cover");
    }
    // Reached only for a value outside the enum.
    return {};
}

TContentBrowserModel::TContentBrowserModel(TContentKind kind, TContentLocator locator,
                                           QString imageExtensions)
    : kind_(kind), locator_(std::move(locator)), extensions_(std::move(imageExtensions)) {
    switch (kind_) {
        case TContentKind::Figure:
            // Open returns null when the catalogue is not found or does not load; Available then
            // reports false.
            shades_ = TShadeList::Open(locator_, kFigureCatalogue);
            ids_ = TImageIDList::Open(locator_, kFigureIDs);
            break;
        case TContentKind::Frame:
            shades_ = TShadeList::Open(locator_, kFrameCatalogue);
            // Frames and illustrations draw with a transparent colour, set once here because each
            // kind keeps its own pack.
            filePack_.SetTransparent(true);
            filePack_.SetTransparentColor(kFrameTransparent);
            break;
        case TContentKind::Background:
            backgrounds_ = TBackGroundList::Open(locator_, kBackCatalogue);
            ids_ = TImageIDList::Open(locator_, kBackIDs);
            break;
        case TContentKind::Illust:
            folderPack_.SetTransparent(true);
            folderPack_.SetTransparentColor(kIllustTransparent);
            break;
        case TContentKind::Cover:
            // Covers open their template group only when the locator finds the catalogue; a closed
            // group makes Available false.
            if (const QString path = locator_ ? locator_(kCoverCatalogue) : QString();
                !path.isEmpty())
                group_.Open(path);
            ids_ = TImageIDList::Open(locator_, kCoverIDs);
            break;
    }
    // The template pack's callbacks read loaderTemplates_ rather than templates_, under
    // templatesLock_, because the pack's loader calls them on its worker while setTemplates may be
    // replacing the list.
    templatePack_.OnGetCount = [this](TImagePack*, int& count) {
        const std::lock_guard lock(templatesLock_);
        count = int(loaderTemplates_.size());
    };
    // The entry is copied under the lock and the preview is read after the lock is released, so a
    // slow file read never blocks a rescan; an index that is out of range after a rescan leaves
    // the picture unchanged.
    templatePack_.OnGetImage = [this](TImagePack*, TPictureEx& picture, int index) {
        TTemplateInfo info;
        {
            const std::lock_guard lock(templatesLock_);
            if (index < 0 || index >= int(loaderTemplates_.size())) return;
            info = loaderTemplates_[size_t(index)];
        }
        picture.SetGraphic(ReadFilePreview(info.fileName, info.sheet, info.face));
    };
    // Shows the first genre at once; with no catalogue or no genres, genre_ stays -1 and the lists
    // stay empty.
    if (Available() && !Genres().isEmpty()) SelectGenre(0);
}

TContentBrowserModel::~TContentBrowserModel() = default;

bool TContentBrowserModel::Available() const {
    switch (kind_) {
        case TContentKind::Figure:
        case TContentKind::Frame:
            return shades_ != nullptr;
        case TContentKind::Background:
            return backgrounds_ != nullptr;
        case TContentKind::Illust:
            // Illustration genres come from the message table, so there is no catalogue that could
            // be missing.
            return true;  // fixed genres; a missing folder shows an empty list
        case TContentKind::Cover:
            return group_.IsOpen();
    }
    return false;
}

QString TContentBrowserModel::WarningText() const {
    switch (kind_) {
        case TContentKind::Figure:
            return msg::contentMissing(msg::figureData());
        case TContentKind::Frame:
            return msg::contentMissing(msg::frameData());
        case TContentKind::Background:
            return msg::contentMissing(msg::backgroundData());
        case TContentKind::Illust:
            return msg::contentMissing(msg::illustData());
        case TContentKind::Cover:
            return msg::contentMissing(msg::coverData());
    }
    return {};
}

QStringList TContentBrowserModel::Genres() const {
    QStringList names;
    switch (kind_) {
        case TContentKind::Figure:
        case TContentKind::Frame:
            if (shades_) names = shades_->GenreNames();
            break;
        case TContentKind::Background:
            if (backgrounds_)
                for (int i = 0; i < backgrounds_->GroupCount(); ++i) {
                    const TBackGroundInfo& g = backgrounds_->Group(i);
                    // A background group is listed by its caption, or by the first comma-separated
                    // name of its section when it has no caption.
                    names << (g.caption.isEmpty() ? g.names.value(0) : g.caption);
                }
            break;
        case TContentKind::Illust:
            // Each illustration genre entry is "caption,folder"; the part before the first comma
            // is the name.
            for (const QString& item : msg::illustGenres()) names << item.section(u',', 0, 0);
            break;
        case TContentKind::Cover:
            names = group_.GenreNames();
            break;
    }
    return names;
}

void TContentBrowserModel::SelectGenre(int index) {
    // An index out of range gives genre -1, which refill treats as showing nothing.
    genre_ = index >= 0 && index < Genres().size() ? index : -1;
    // A genre with sub-genres starts on its first one; SubGenres reads the genre_ just set, so
    // this line has to come after it.
    subGenre_ = SubGenres().isEmpty() ? -1 : 0;
    // Clears the soft-edge choice when the new genre has no soft-edged masks, so PlacedFile never
    // asks for a soft file that isn't there.
    if (!SoftEdgeEnabled()) softEdge_ = false;
    refill();
}

QStringList TContentBrowserModel::SubGenres() const {
    QStringList names;
    if (kind_ == TContentKind::Background && backgrounds_ && genre_ >= 0)
        for (const TBackGroundGenre& s : backgrounds_->Group(genre_).subGenres) names << s.caption;
    return names;
}

void TContentBrowserModel::SelectSubGenre(int index) {
    // Out-of-range indexes are ignored and keep the current sub-genre and list.
    if (index < 0 || index >= SubGenres().size()) return;
    subGenre_ = index;
    refill();
}

bool TContentBrowserModel::SoftEdgeEnabled() const {
    // Only figures have the soft-edge box, and only for a group whose catalogue section sets
    // AlphaFrame to a non-zero value.
    return kind_ == TContentKind::Figure && shades_ && genre_ >= 0 &&
           shades_->Group(genre_).alphaFrame;
}

TImagePack& TContentBrowserModel::Pack() {
    switch (kind_) {
        case TContentKind::Figure:
        case TContentKind::Frame:
            return filePack_;
        case TContentKind::Background:
        case TContentKind::Illust:
            return folderPack_;
        case TContentKind::Cover:
            return templatePack_;
    }
    // Reached only for a value outside the enum.
    return filePack_;
}

int TContentBrowserModel::Count() const {
    // Covers count templates; the other kinds count the files in their pack.
    return kind_ == TContentKind::Cover ? templates_.Count() : int(Files().size());
}

QStringList TContentBrowserModel::Files() const {
    switch (kind_) {
        case TContentKind::Figure:
        case TContentKind::Frame:
            return filePack_.Files();
        case TContentKind::Background:
        case TContentKind::Illust:
            return folderPack_.Files();
        case TContentKind::Cover: {
            QStringList files;
            for (int i = 0; i < templates_.Count(); ++i) files << templates_.Item(i).fileName;
            return files;
        }
    }
    return {};
}

bool TContentBrowserModel::Transparent() const {
    return kind_ == TContentKind::Frame || kind_ == TContentKind::Illust;
}

TColor TContentBrowserModel::TransparentColor() const {
    return kind_ == TContentKind::Frame ? kFrameTransparent : kIllustTransparent;
}

void TContentBrowserModel::refill() {
    // Each refill drops the selection and the shown folder, so callers that select an item must do
    // so after calling it.
    selected_ = -1;
    shownFolder_.clear();
    captions_.clear();
    switch (kind_) {
        case TContentKind::Figure:
        case TContentKind::Frame: {
            QStringList files;
            if (shades_ && genre_ >= 0) {
                const TShadeInfo& g = shades_->Group(genre_);
                QString folder = shades_->GroupFolder(genre_);
                // When the locator cannot find the group's folder, the folder as written in the
                // catalogue is resolved on its own.
                if (folder.isEmpty()) folder = platform::resolveIniPath(g.folder, QString());
                shownFolder_ = folder;
                // Each catalogue record gives one thumbnail: its preview file resolved against the
                // group's folder. Index i in the pack therefore matches record i, which PlacedFile
                // and ShadowMaskFile rely on.
                for (const TShadeFile& f : g.files)
                    files << platform::resolveIniPath(f.preview, folder);
            }
            filePack_.SetFileList(files);
            break;
        }
        case TContentKind::Background:
        case TContentKind::Illust: {
            QString relative;
            // ShownFolder picks the sub-genre's folder when one is chosen and the group's own
            // folder otherwise; for illustrations, everything after the first comma of the genre
            // entry is the folder.
            if (kind_ == TContentKind::Background && backgrounds_)
                relative = backgrounds_->ShownFolder(genre_, subGenre_);
            else if (genre_ >= 0)
                relative = msg::illustGenres().value(genre_).section(u',', 1);
            shownFolder_ = relative.isEmpty() || !locator_ ? QString() : locator_(relative);
            // An empty mask empties the folder pack when the folder could not be located.
            folderPack_.SetFileMask(shownFolder_.isEmpty()
                                        ? QString()
                                        : QDir(shownFolder_).filePath(QStringLiteral("*.*")));
            // Only backgrounds are filtered by extension; illustration folders show every file.
            if (kind_ == TContentKind::Background) folderPack_.FilterByExtensions(extensions_);
            break;
        }
        case TContentKind::Cover:
            setTemplates();
            // Returns early because setTemplates builds the cover captions itself, from the
            // templates rather than from file names.
            return;
    }
    // IDCaptions gives an empty list when there is no ID list or no file has an ID.
    captions_ = IDCaptions(ids_.get(), Files());
}

void TContentBrowserModel::setTemplates() {
    // Changing and Changed bracket the whole rebuild for the pack.
    templatePack_.Changing();
    templates_.Clear();
    if (group_.IsOpen() && genre_ >= 0) {
        shownFolder_ = group_.GenreFolder(genre_);
        // The scan applies the face filter, so only templates that fit the chosen face are listed.
        if (!shownFolder_.isEmpty()) templates_.Scan(shownFolder_, faceFilter_);
    }
    {
        const std::lock_guard lock(templatesLock_);
        loaderTemplates_.clear();
        for (int i = 0; i < templates_.Count(); ++i) loaderTemplates_.push_back(templates_.Item(i));
    }
    // Cached thumbnails are dropped because they are held by index, and the same index may now
    // name another template.
    templatePack_.ClearCache();
    templatePack_.Changed();
    QStringList captions;
    bool any = false;
    for (int i = 0; ids_ && i < templates_.Count(); ++i) {
        captions << ids_->IDOfTemplate(templates_.Item(i));
        any = any || !captions.back().isEmpty();
    }
    // When no template has an ID, the list is emptied rather than filled with blank captions.
    captions_ = any ? captions : QStringList();
}

void TContentBrowserModel::SetFaceFilter(const std::optional<TFaceInfo>& filter) {
    faceFilter_ = filter;
    // The face's purpose chooses the catalogue section, and the genres can differ between
    // sections. The first genre is therefore reselected; it becomes -1 when the section has none.
    group_.SetSection(filter ? filter->FacePurpose : QString());
    SelectGenre(0);
}

void TContentBrowserModel::SetPrinterFilter(TTemplateList::PrinterFilter filter) {
    templates_.SetPrinterFilter(std::move(filter));
    // The filter is stored for every kind, but only the cover list is rebuilt.
    if (kind_ == TContentKind::Cover) refill();
}

int TContentBrowserModel::PreviewSize(int item) {
    // Item 1 gives 100, item 3 gives 200; item 7 is clamped to 3 and gives 200, and item -1 is
    // clamped to 0 and gives 50.
    return 50 * (std::clamp(item, 0, 3) + 1);
}

QString TContentBrowserModel::PlacedFile(int index) const {
    if (index < 0 || index >= Count()) return {};
    // Figures place the plain or the soft-edged file of the record, not the preview shown in the
    // list; TShadeFile::PlacedFile falls back to the preview when that field is empty.
    if (kind_ == TContentKind::Figure && shades_ && genre_ >= 0) {
        const TShadeFile& f = shades_->Group(genre_).files.at(size_t(index));
        return platform::resolveIniPath(f.PlacedFile(softEdge_), shownFolder_);
    }
    return Files().value(index);
}

QString TContentBrowserModel::ShadowMaskFile(int index) const {
    if (kind_ != TContentKind::Frame || !shades_ || genre_ < 0 || index < 0 || index >= Count())
        return {};
    const TShadeFile& f = shades_->Group(genre_).files.at(size_t(index));
    if (f.soft.isEmpty()) return {};
    // The mask is resolved against the same folder that refill used for the previews.
    const QString path = platform::resolveIniPath(f.soft, shownFolder_);
    // The catalogue may spell the name in another case than the file system.
    return FindContentFile(QFileInfo(path).path(), QFileInfo(path).fileName());
}

bool TContentBrowserModel::SelectFile(const QString& file) {
    switch (kind_) {
        case TContentKind::Figure:
        case TContentKind::Frame: {
            int group = -1;
            // Passing group -1 makes FindGroup search every group; the record must also be listed
            // in that group's catalogue.
            if (!shades_ || !shades_->FindGroup(file, group)) return false;
            const int record = shades_->FindRecord(group, file);
            if (record < 0) return false;
            // SelectGenre rebuilds the list and clears the selection, so the record is selected
            // after it.
            SelectGenre(group);
            selected_ = record;
            return true;
        }
        case TContentKind::Background: {
            int group = -1, sub = -1;
            if (!backgrounds_ || !backgrounds_->FindGenre(file, group, sub)) return false;
            SelectGenre(group);
            // A group without sub-genres reports sub -1 and keeps the sub-genre that SelectGenre
            // chose.
            if (sub >= 0) SelectSubGenre(sub);
            break;
        }
        case TContentKind::Illust:
            for (int g = 0; g < Genres().size(); ++g) {
                const QString folder =
                    locator_ ? locator_(msg::illustGenres().value(g).section(u',', 1)) : QString();
                // The first illustration genre whose located folder holds the file is chosen. This
                // break leaves only the loop, and the file-name search below still runs.
                if (!folder.isEmpty() && ContentFileInFolder(file, folder)) {
                    SelectGenre(g);
                    break;
                }
            }
            break;
        case TContentKind::Cover:
            return false;
    }
    // Backgrounds and illustrations select by file name, compared case-insensitively against the
    // files of the list that is now shown.
    const QString name = QFileInfo(file).fileName();
    const QStringList files = Files();
    for (int i = 0; i < files.size(); ++i)
        if (QFileInfo(files[i]).fileName().compare(name, Qt::CaseInsensitive) == 0) {
            selected_ = i;
            return true;
        }
    return false;
}

bool TContentBrowserModel::IDSearchEnabled(const QString& text) {
    return text.size() == kImageIDLength;
}

bool TContentBrowserModel::FindID(const QString& id, QString* error) {
    // Every miss ends through this lambda, so error is set whenever false is returned and the
    // caller passes a pointer.
    const auto fail = [&] {
        if (error) *error = msg::imageIDNotFound(id);
        return false;
    };
    if (!ids_ || !locator_) return fail();
    const QString relative = ids_->FileOfID(id);
    if (relative.isEmpty()) return fail();
    if (kind_ == TContentKind::Cover) {
        // Template IDs name "FILE,SHEET,FACE".
        const QStringList parts = relative.split(u',');
        // For the ID "COVERS\A01,2,3", a template matches when its file's base name is "A01" in
        // any case, its sheet is 2 and its face is 3. Only templates of the current genre are
        // searched.
        for (int i = 0; i < templates_.Count(); ++i) {
            const TTemplateInfo& t = templates_.Item(i);
            if (QFileInfo(t.fileName)
                        .completeBaseName()
                        .compare(QFileInfo(QString(parts.value(0)).replace(u'\\', u'/')).fileName(),
                                 Qt::CaseInsensitive) == 0 &&
                QString::number(t.sheet) == parts.value(1) &&
                QString::number(t.face) == parts.value(2)) {
                selected_ = i;
                return true;
            }
        }
        return fail();
    }
    // FileOfID gives the catalogue folder and the file name without an extension, such as
    // "Data\Figure\Animals\ANI001". The folder goes through the locator, and "ANI001.*" matches
    // that name with any extension.
    const QString slashed = QString(relative).replace(u'\\', u'/');
    const QString folder = locator_(QFileInfo(slashed).path());
    const QString found =
        FindContentFile(folder, QFileInfo(slashed).fileName() + QStringLiteral(".*"));
    // SelectFile then selects the genre and the item, and fails when the file is not content of
    // this browser.
    if (found.isEmpty() || !SelectFile(found)) return fail();
    return true;
}
