#pragma once
// What the five content browsers do, without widgets: figures (with the soft-edge box),
// frames, backgrounds (groups and sub-genres), illustrations and cover templates. Each
// fills an image pack for the thumbnail list, captions the thumbnails with image IDs,
// finds items by ID, and shows a warning instead of the list when its catalogue is
// missing. The content locator is used here, on the interface thread only.

#include "imaging/pack/FileImagePack.h"
#include "library/ContentCatalogues.h"
#include "library/TemplateList.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <optional>

class TAppFrame;

// The program's content locator: the program's folder, then the installation disc folder
// the frame already knows (never asking for one). Build it on the interface thread.
TContentLocator ProgramContentLocator(TAppFrame& frame);

enum class TContentKind { Figure, Frame, Background, Illust, Cover };

// "figure", "frame", "background", "illust", "cover"; nullopt for another word.
std::optional<TContentKind> ContentKindFromName(const QString& name);
QString ContentKindName(TContentKind kind);

class TContentBrowserModel {
public:
    // `imageExtensions`: the ";"-separated extensions that backgrounds are filtered with.
    TContentBrowserModel(
        TContentKind kind, TContentLocator locator,
        QString imageExtensions = QStringLiteral(".bmp;.jpg;.jpeg;.wmf;.emf;.cbm;.png"));
    ~TContentBrowserModel();
    TContentBrowserModel(const TContentBrowserModel&) = delete;
    TContentBrowserModel& operator=(const TContentBrowserModel&) = delete;

    TContentKind Kind() const { return kind_; }
    // False when the catalogue was not found: the browser shows WarningText instead.
    bool Available() const;
    QString WarningText() const;  // macro text ("$(AppName)")

    QStringList Genres() const;
    int Genre() const { return genre_; }
    void SelectGenre(int index);
    // Backgrounds: the sub-genres of the chosen group (empty when it has none).
    QStringList SubGenres() const;
    int SubGenre() const { return subGenre_; }
    void SelectSubGenre(int index);
    // The real folder shown (backgrounds and illustrations); empty when absent.
    QString ShownFolder() const { return shownFolder_; }

    // Figures: the soft-edge box is enabled for genres with soft-edged masks.
    bool SoftEdgeEnabled() const;
    bool SoftEdge() const { return softEdge_; }
    void SetSoftEdge(bool on) { softEdge_ = on; }

    // The pack the thumbnail list shows; the files it holds (for covers, the templates).
    TImagePack& Pack();
    int Count() const;
    QStringList Files() const;
    const TTemplateList& Templates() const { return templates_; }
    // Thumbnail captions: image IDs, or empty for "No.%d".
    QStringList Captions() const { return captions_; }
    bool Transparent() const;
    TColor TransparentColor() const;

    // The file placed on the page for item `index` (figures: plain or soft-edged).
    QString PlacedFile(int index) const;
    // Frames: the shadow mask beside frame `index` (the record's third file), which gives
    // a photo's drop shadow the frame's outline; empty when the record names none or the
    // file is missing.
    QString ShadowMaskFile(int index) const;
    int Selected() const { return selected_; }
    void Select(int index) { selected_ = index >= 0 && index < Count() ? index : -1; }
    // Opens the browser on a file already on the page: chooses its genre and item. False
    // when it is not content of this browser.
    bool SelectFile(const QString& file);

    // The ID search: the button is enabled for exactly four characters.
    static bool IDSearchEnabled(const QString& text);
    // Selects the item with that ID; false with `error` set to the message when none.
    bool FindID(const QString& id, QString* error);
    const TImageIDList* IDs() const { return ids_.get(); }

    // Covers: the face the templates must fit (its purpose chooses the catalogue section)
    // and the thumbnail size, radio item 0..3 for 50, 100, 150, 200 pixels.
    void SetFaceFilter(const std::optional<TFaceInfo>& filter);
    void SetPrinterFilter(TTemplateList::PrinterFilter filter);
    static int PreviewSize(int item);

private:
    void refill();
    void setTemplates();

    TContentKind kind_;
    TContentLocator locator_;
    QString extensions_;
    std::unique_ptr<TShadeList> shades_;
    std::unique_ptr<TBackGroundList> backgrounds_;
    std::unique_ptr<TImageIDList> ids_;
    TTemplateGroup group_;
    TTemplateList templates_;
    std::optional<TFaceInfo> faceFilter_;
    int genre_ = -1;
    int subGenre_ = -1;
    bool softEdge_ = false;
    int selected_ = -1;
    QString shownFolder_;
    QStringList captions_;
    TFileImagePack filePack_;
    TFolderImagePack folderPack_;
    TCustomImagePack templatePack_;
    // What the template pack's loader reads on its worker: a copy made on each scan.
    mutable std::mutex templatesLock_;
    std::vector<TTemplateInfo> loaderTemplates_;
};
