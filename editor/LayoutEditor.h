#pragma once
// TLayoutEditor: what the layout window does with the album document and its draw site,
// without widgets. It shows one face of the current sheet on the site and stores it back,
// inserts and deletes pages, runs the album's photo sequence over the live site, places
// dropped image files, sets photo sizes and the zoom, and answers the status texts and the
// page label. TfrmLayout shows it; the tests and the tool drive it directly.

#include "album/CoverScaling.h"
#include "album/PhotoSequence.h"

#include <QImage>
#include <QSize>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class QUrl;
class TAINPicList;
class TDrawSite;
class TLabelData;
class TPhotoSizeChoices;
class TSequenceWaitWindow;

enum class TLayoutMode { Photo, Text, Illustration, Figure, Background };

class TLayoutEditor : public TPhotoSequenceContext, public TCoverContext {
public:
    static constexpr std::array<int, 7> kZooms{25, 50, 75, 100, 150, 200, 400};

    // Reads the default photo size from the settings and takes the last zoom.
    TLayoutEditor(TLabelData& data, TDrawSite& site);
    // Writes the default photo size back; the history goes with the site's objects.
    ~TLayoutEditor() override;
    TLayoutEditor(const TLayoutEditor&) = delete;
    TLayoutEditor& operator=(const TLayoutEditor&) = delete;

    TLabelData& Data() const { return *data_; }
    TDrawSite& Site() const { return site_; }
    // Another document (the main window replaced it), or the same one again after the
    // face was stored: shows its current sheet.
    void SetDocument(TLabelData& data);

    TLayoutMode Mode() const { return mode_; }
    void SetMode(TLayoutMode mode) { mode_ = mode; }

    // Called after a sheet was shown (also after page operations and sequence operations).
    std::function<void()> OnSheetShown;
    std::function<void()> OnZoomChanged;
    // Asks the property panel to apply its tool settings to a new object (`model`: the
    // first selected object, or null).
    std::function<void(TDrawObject& object, TDrawObject* model)> OnApplyToolSettings;
    // Makes the waiting window of the album-wide operations; none without a window.
    std::function<std::unique_ptr<TSequenceWaitWindow>()> MakeWaitWindow;

    // --- sheets ---
    // The face of the current sheet on the site (the history is cleared first).
    void ShowSheet() override;
    // Stores the site's objects as the current face (without the paper design).
    void StoreFace() override;
    // Stores the face when the site reports changes; true when it did.
    bool StoreFaceIfChanged();
    // Frames laid out on a new page exist only on the site: stores them without counting
    // as a change of the document (nothing when the site holds no changes).
    void StoreLaidOutFrames();
    // Stores a changed face, selects `sheet` and shows it.
    void GoToSheet(int sheet);
    bool CanInsertPage() const;
    // Inserts a page after the current sheet laid out like it; false when refused.
    bool InsertPage();
    bool CanDeletePage() const;
    // Deletes the current page or cover after asking where needed; false when not done.
    bool DeletePage();
    // "表表紙", "裏表紙" or "page/pages".
    QString PageLabel() const;

    // --- zoom ---
    int Zoom() const;
    bool AutoScale() const { return autoScale_; }
    void SetZoom(int percent);  // auto scale off
    void SetAutoScale(bool on);
    // The area the site is seen in (site pixels); refits the zoom under auto scale.
    void SetViewSize(QSize size);
    // The next larger or smaller zoom of the list; false at the ends.
    bool ZoomIn();
    bool ZoomOut();
    // Process-wide: the zoom at the last close, 0 for auto scale.
    static int& LastZoom();
    // The window closes: remembers the zoom.
    void Close();

    // --- photo sizes (one history group, a change record per frame) ---
    QSize DefaultPhotoSize() const { return defaultPhotoSize_; }
    void SetDefaultPhotoSize(QSize size) { defaultPhotoSize_ = size; }
    // The selected album photos in site order.
    std::vector<TDrawObject*> SelectedFrames() const;
    bool SameSize();
    bool RegisterDefaultSize();
    bool CanUseDefaultSize() const;
    bool UseDefaultSize();
    // Refused (false) unless 0 < size <= twice the face size.
    bool SetFrameSize(int width, int height);
    bool FullSize();
    // "写真サイズの設定" for the selected frames: the first one's own size, then the
    // program's standard photo sizes. Applying it is SetFrameSize with its result.
    TPhotoSizeChoices StandardSizeChoices() const;
    // The largest width and height the number dialog accepts.
    QSize MaxFrameSize() const;

    // --- insertion ---
    // Asks the designers to create an object of the creation name ("TLOText", ...); a
    // background is edited instead when the face has one.
    bool Insert(const QString& creationName);
    bool CanInsert(const QString& creationName) const;
    // Puts an object made elsewhere (a scanned picture) on the site through the new-object
    // hook, as one history step, and selects it.
    TDrawObject* InsertNew(std::unique_ptr<TDrawObject> object);

    // --- album photo operations ---
    TSequenceResult InsertSlot();
    TSequenceResult RemovePhoto();
    // Places image files into the empty frames (adding pages).
    TSequenceResult FillFrom(const QStringList& files);
    bool CanUseSequence() const;
    // Adjusts all photos of the album: collects every photo with a picture into a batch
    // list, lets `runDialog` choose the corrections (true on OK) and writes the changed
    // ones back; then shows the sheet that was current. False when nothing was written.
    bool AdjustAllPhotos(const std::function<bool(TAINPicList&)>& runDialog);

    // --- dropped files ---
    // The local files of dropped URLs: folders and remote URLs left out.
    static QStringList LocalFiles(const QList<QUrl>& urls);
    // Keeps the files for the next idle pass; false outside photo mode.
    bool TakeDroppedFiles(const QStringList& files);
    bool HasDroppedFiles() const { return !dropped_.isEmpty(); }
    // An album-wide operation (a photo sequence) is running under its waiting window.
    bool Busy() const { return wait_ != nullptr; }
    // The idle pass: places dropped files.
    void Idle();

    // The face as the site shows it now, without its empty frames, drawn into about `side`
    // pixels on its longer side (for the page strip while the face is edited). Hiding the
    // frames for the drawing invalidates them on the site.
    QImage LivePicture(int side) const;
    // --- status ---
    // Panels 0 to 4: mouse, position and size, locked, not printed, zoom.
    std::array<QString, 5> StatusTexts(QPoint logicalMouse) const;
    static QString FormatLength(int units);

    // --- TPhotoSequenceContext ---
    std::vector<TDrawObject*> SiteObjects() override;
    void MarkSiteChanged() override;
    int SheetCount() override;
    int CurrentSheet() override;
    void SelectSheet(int index) override;
    std::optional<QString> PageLimitMessage() override;
    int CountStoredFrames(int sheet) override;
    bool HasStoredEmptyFrame(int sheet) override;
    std::vector<std::unique_ptr<TDrawObject>> LoadFace(int sheet) override;
    void SaveFace(int sheet, const std::vector<TDrawObject*>& objects) override;
    TSequencePaper LayoutPaper() override;
    void AddPage() override;
    void GoToPage(int n) override;
    void AppendSheet() override;
    void LayOutFromPage(int n) override;
    void LoadPhoto(int index, TLoadedPhoto& photo) override;
    void ShowMessage(const QString& text) override;
    void SetProgressRange(int minimum, int maximum) override;
    void SetProgressPosition(int position) override;
    void StepProgress() override;
    void SetCounterText(const QString& text) override;
    void ShowPhoto(const TPictureEx& picture) override;
    bool StopRequested() override;

    // --- TCoverContext ---
    void ClearFace(int face) override;
    void SetCoverDesigned(bool front, bool designed) override;

private:
    void installSnap();
    void freeObjects(bool keepDesign);
    void addObject(std::unique_ptr<TDrawObject> object);
    void refit();
    void sheetShown();
    void paintGridAndGuides();
    void insertPageNow();
    void onNewObject(TDrawObject& object);
    // Runs a photo-sequence operation under the waiting window; `backToStart` shows the
    // starting sheet again afterwards.
    TSequenceResult runSequence(const std::function<TSequenceResult()>& operation,
                                bool backToStart = true);
    void placeDroppedFiles();
    bool resizeFrames(const std::vector<TDrawObject*>& frames,
                      const std::function<void(TDrawObject&)>& change);

    TLabelData* data_;
    TDrawSite& site_;
    TLayoutMode mode_ = TLayoutMode::Photo;
    QSize defaultPhotoSize_;
    bool autoScale_ = false;
    QSize viewSize_;
    QStringList dropped_;
    QStringList photos_;  // the image files the running fill places
    TSequenceWaitWindow* wait_ = nullptr;
};
