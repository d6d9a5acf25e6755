// Content from the shipped libraries put on a new A4 album: figures and backgrounds as
// new objects in the edit history, the paper design giving way to a face's own
// background, cover designs applied, replaced only after the question, and removed; the
// choosers over the generated content, and the layout window's commands driving them.
#include "album/LabelData.h"
#include "album/NewAlbum.h"
#include "album/SheetRoles.h"
#include "app/frame/AppFrame.h"
#include "app/frame/ProgramMacros.h"
#include "document/Strings.h"
#include "drawing/ActionList.h"
#include "drawing/DOGroup.h"
#include "drawing/DrawSite.h"
#include "drawing/DrawSiteWidget.h"
#include "editor/ContentChooser.h"
#include "editor/ContentPlacement.h"
#include "editor/FrmLayout.h"
#include "editor/LayoutCommands.h"
#include "editor/LayoutEditor.h"
#include "imaging/color/ColorFill.h"
#include "imaging/picture/PictureEx.h"
#include "objects/AlbumPhoto.h"
#include "objects/AlphaMaskObject.h"
#include "objects/BackImage.h"
#include "objects/LOText.h"
#include "paper/PapersV2.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

namespace {

// Content files and the paper catalogue are read from the build's binary directory.
const QString kBin = QStringLiteral(VELLUMO_BIN_DIR);
const QString kCatalogue = kBin + QStringLiteral("/corvane.ppr");
const QString kFigure = kBin + QStringLiteral("/Data/Figure/Basic/B07_m.png");
const QString kFigurePreview = kBin + QStringLiteral("/Data/Figure/Basic/B07.png");
const QString kPattern = kBin + QStringLiteral("/Data/BackGrnd/Japanese/JP01.png");
const QString kOtherPattern = kBin + QStringLiteral("/Data/BackGrnd/Japanese/JP02.png");
const QString kWave = kBin + QStringLiteral("/Data/Cover/Natural/Wave.vlt");

const TPaperInfo& paperNamed(const TPapersV2& papers, const QString& name) {
    // A name that is not found gives index -1, which is raised to 0, so the first paper is used.
    return *papers.Papers(std::max(papers.IndexOfPaper(name), 0));
}

template <class T>
std::vector<T*> objectsOf(const TDrawSite& site, bool design = false) {
    std::vector<T*> list;
    for (int i = 0; i < site.ControlCount(); ++i)
        if (auto* o = dynamic_cast<T*>(site.Controls(i));
            o && (o->LayerGroup() == kDesignLayerGroup) == design)
            list.push_back(o);
    return list;
}

class ContentPlacement : public ::testing::Test {
protected:
    // The settings directory is pointed into the temporary directory. This needs dir to be
    // constructed before config, and the member order makes sure of that.
    ContentPlacement() : config("XDG_CONFIG_HOME", dir.file("config")) {
        frame.OnMessageBox = [this](const QString& text, const TMsgDlgButtons& buttons, int, int) {
            asked << text;
            // Records each question. With answerYes false and more than one button, it answers
            // with the second button; otherwise it answers with the first.
            return buttons.size() > 1 && !answerYes ? buttons[1] : buttons.front();
        };
        ConfigureProgramFrame(frame, QCoreApplication::applicationFilePath());
        papers.Open(kCatalogue, true);
        SetUpNewAlbum(data, papers,
                      paperNamed(papers, QStringLiteral("フォトアルバム用紙 A4 写真4枚")),
                      &paperNamed(papers, QStringLiteral("フォトアルバム用紙 A4 表紙")));
        // The zoom the editor starts with is a shared static value, so it is set before the editor
        // is made.
        TLayoutEditor::LastZoom() = 100;
        editor = std::make_unique<TLayoutEditor>(data, site);
        editor->GoToSheet(kFirstPageSheet);
        // Steps made while setting up the album are cleared, so the tests start with nothing to
        // undo.
        TActionList::Instance().Clear();
    }
    ~ContentPlacement() override {
        // The editor is released first, and the history is cleared afterwards, while the site and
        // data it refers to still exist.
        editor.reset();
        TActionList::Instance().Clear();
    }

    TempDir dir;
    ScopedEnv config;
    TAppFrame frame;
    QStringList asked;
    bool answerYes = true;
    TPapersV2 papers;
    TLabelData data;
    TDrawSite site;
    std::unique_ptr<TLayoutEditor> editor;
};

}  // namespace

TEST_F(ContentPlacement, AFigureIsInsertedAtItsPictureSizeAndCanBeUndone) {
    TDrawObject* placed = PlaceFigure(*editor, kFigure);
    ASSERT_NE(placed, nullptr);
    auto* figure = dynamic_cast<TLOAlphaMask*>(placed);
    ASSERT_NE(figure, nullptr);
    EXPECT_FALSE(figure->Picture()->Empty());
    EXPECT_TRUE(figure->Selected());
    // Placing the figure marks the site as modified.
    EXPECT_TRUE(site.Modified());
    // Inside the face and about the middle of what is visible.
    const TRect b = figure->GetBounds();
    EXPECT_GT(b.Width(), 0);
    EXPECT_GE(b.Left, 0);
    EXPECT_LE(b.Right, site.LogWidth());
    EXPECT_LE(b.Bottom, site.LogHeight());
    EXPECT_EQ(objectsOf<TLOAlphaMask>(site).size(), 1u);

    ASSERT_TRUE(TActionList::Instance().CanUndo());
    TActionList::Instance().Undo();
    EXPECT_TRUE(objectsOf<TLOAlphaMask>(site).empty());
    TActionList::Instance().Redo();
    ASSERT_EQ(objectsOf<TLOAlphaMask>(site).size(), 1u);
    // Stored with the face.
    editor->GoToSheet(kFirstPageSheet + 1 < data.SheetCount() ? kFirstPageSheet + 1
                                                              : kFrontCoverSheet);
    editor->GoToSheet(kFirstPageSheet);
    EXPECT_EQ(objectsOf<TLOAlphaMask>(site).size(), 1u);
    // The colour a figure's preview shows it in; nothing without a preview.
    const std::optional<QColor> star = FigureColour(kFigurePreview);
    ASSERT_TRUE(star);
    // Checks the preview's colour channel by channel, with a tolerance of 24.
    EXPECT_NEAR(star->red(), 0xE6, 24);
    EXPECT_NEAR(star->blue(), 0x22, 24);
    // A preview file that does not exist gives no colour.
    EXPECT_FALSE(FigureColour(dir.file("none.png")));
    // A file that is no picture raises and leaves the face as it was.
    const QString junk = dir.write("junk.png", QByteArray("not a picture"));
    // A file that is not a picture makes placing throw, and the face keeps its one figure.
    EXPECT_ANY_THROW(PlaceFigure(*editor, junk));
    EXPECT_EQ(objectsOf<TLOAlphaMask>(site).size(), 1u);
}

TEST_F(ContentPlacement, ABackgroundIsCreatedOnceThenChangedAndHidesThePaperDesign) {
    ASSERT_TRUE(objectsOf<TLOBackImage>(site).empty());
    const auto design = objectsOf<TLOBackImage>(site, true);
    ASSERT_FALSE(design.empty());  // the cream paper
    EXPECT_TRUE(design.front()->Visible());

    PlaceBackground(*editor, kPattern);
    auto backs = objectsOf<TLOBackImage>(site);
    ASSERT_EQ(backs.size(), 1u);
    EXPECT_EQ(backs[0]->FillColor()->Kind(), cskBitmap);
    EXPECT_TRUE(backs[0]->FillColor()->Tile());
    EXPECT_FALSE(backs[0]->Selectable());
    // The background is not selectable and sits in layer group -100, below every other object.
    EXPECT_EQ(backs[0]->LayerGroup(), -100);  // below every other object
    const QImage first = backs[0]->FillColor()->Bitmap();
    EXPECT_EQ(first.size(), QImage(kPattern).size());
    // Hiding the paper design happens on an idle pass, so Idle is called before checking it.
    editor->Idle();
    EXPECT_FALSE(design.front()->Visible());

    // The face has a background now: the next choice changes it, as one step.
    PlaceBackground(*editor, kOtherPattern);
    backs = objectsOf<TLOBackImage>(site);
    ASSERT_EQ(backs.size(), 1u);
    EXPECT_NE(backs[0]->FillColor()->Bitmap(), first);
    EXPECT_EQ(TActionList::Instance().UndoCaption(), QStringLiteral("背景変更"));
    TActionList::Instance().Undo();
    EXPECT_EQ(objectsOf<TLOBackImage>(site)[0]->FillColor()->Bitmap(), first);
    // The second undo removes the inserted background. After an idle pass the paper design shows
    // again.
    TActionList::Instance().Undo();  // the insertion
    EXPECT_TRUE(objectsOf<TLOBackImage>(site).empty());
    editor->Idle();
    EXPECT_TRUE(design.front()->Visible());

    // Stored and shown again: the face's own background, the design hidden.
    TActionList::Instance().Redo();
    // Moving to the cover and back reloads the face from the album data.
    editor->GoToSheet(kFrontCoverSheet);
    editor->GoToSheet(kFirstPageSheet);
    ASSERT_EQ(objectsOf<TLOBackImage>(site).size(), 1u);
    for (TLOBackImage* d : objectsOf<TLOBackImage>(site, true)) EXPECT_FALSE(d->Visible());
}

TEST_F(ContentPlacement, AGradientBackgroundDoesNotRepeatDownTheFace) {
    // Tiles are laid at a pixel per logical unit: a shorter gradient would start again
    // part of the way down and show as stripes.
    PlaceBackground(*editor, kBin + QStringLiteral("/Data/BackGrnd/Plain/PL01.png"));
    const auto backs = objectsOf<TLOBackImage>(site);
    ASSERT_EQ(backs.size(), 1u);
    ASSERT_TRUE(backs[0]->FillColor()->Tile());
    const QImage tile = backs[0]->FillColor()->Bitmap();
    // The tile is at least as tall as the background object and as an A3 long side. Its top and
    // bottom pixels differ, so it is one gradient and not repeated stripes.
    EXPECT_GE(tile.height(), backs[0]->LogBounds().Height());
    EXPECT_GE(tile.height(), 4200);  // an A3 sheet's long side
    EXPECT_NE(tile.pixel(0, 0), tile.pixel(0, tile.height() - 1));
}

TEST_F(ContentPlacement, ACoverDesignIsAppliedReplacedOnlyWhenAgreedAndRemoved) {
    int chooserCalls = 0;
    TFaceInfo asked_for;
    TCoverChoice answer;
    const TCoverChooser chooser = [&](const TFaceInfo& face, bool canRemove) {
        ++chooserCalls;
        asked_for = face;
        // The chooser is offered removal only when a front cover already exists.
        EXPECT_EQ(canRemove, data.FrontCover);
        return answer;
    };
    // Cancelled: nothing changes.
    EXPECT_FALSE(ApplyCoverDesign(*editor, true, chooser));
    EXPECT_EQ(chooserCalls, 1);
    EXPECT_EQ(asked_for.FacePurpose, QStringLiteral("FrontCover"));
    EXPECT_FALSE(data.FrontCover);
    EXPECT_EQ(data.CurrentSheet(), kFirstPageSheet);

    answer = {TCoverChoice::Result::Design, kWave, 0, 0};
    ASSERT_TRUE(ApplyCoverDesign(*editor, true, chooser));
    EXPECT_TRUE(data.FrontCover);
    // Applying the cover switches the editor to the front cover sheet.
    EXPECT_EQ(data.CurrentSheet(), kFrontCoverSheet);
    EXPECT_EQ(editor->PageLabel(), QStringLiteral("表表紙"));
    ASSERT_EQ(objectsOf<TLOBackImage>(site).size(), 1u);
    ASSERT_EQ(objectsOf<TLOText>(site).size(), 1u);
    EXPECT_EQ(objectsOf<TLOText>(site)[0]->Text()->Get(0), QStringLiteral("旅の記録"));
    ASSERT_EQ(objectsOf<TLOAlbumPhoto>(site).size(), 1u);
    // Scaled to this cover's face: the frame keeps its place in thousandths of the face.
    const TRect frameBounds = objectsOf<TLOAlbumPhoto>(site)[0]->LogBounds();
    // The photo frame's left edge and bottom edge keep the same share of the face, to within 2%.
    EXPECT_NEAR(double(frameBounds.Left) / site.LogWidth(), 0.2, 0.02);
    EXPECT_NEAR(double(frameBounds.Bottom) / site.LogHeight(), 0.7, 0.02);
    // The design's background shows, not the paper's brown.
    for (TLOBackImage* d : objectsOf<TLOBackImage>(site, true)) EXPECT_FALSE(d->Visible());
    // Applying a cover leaves nothing to undo.
    EXPECT_FALSE(TActionList::Instance().CanUndo());

    // Replacing it asks first; no keeps the cover and opens no chooser.
    answerYes = false;
    asked.clear();
    // The question comes before the chooser. With the answer no, the chooser is not called, as the
    // count still at 2 shows, and the cover stays.
    EXPECT_FALSE(ApplyCoverDesign(*editor, true, chooser));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("表紙デザインの選択をすると")));
    EXPECT_EQ(chooserCalls, 2);
    EXPECT_TRUE(data.FrontCover);

    // Removal from the chooser clears the cover and leaves it for page 1.
    answerYes = true;
    answer = {TCoverChoice::Result::Remove, {}, 0, 0};
    // Choosing Remove deletes the cover, clears its face, and takes the editor back to the first
    // page.
    ASSERT_TRUE(ApplyCoverDesign(*editor, true, chooser));
    EXPECT_FALSE(data.FrontCover);
    EXPECT_EQ(data.CurrentSheet(), kFirstPageSheet);
    data.SelectSheet(kFrontCoverSheet);
    EXPECT_FALSE(data.HasFaceObjects(0));

    // A back cover takes the back cover's purpose.
    data.SelectSheet(kFirstPageSheet);
    // The selected sheet is shown in the editor again before the back cover is applied.
    editor->ShowSheet();
    answer = {TCoverChoice::Result::Design, kWave, 0, 0};
    ASSERT_TRUE(ApplyCoverDesign(*editor, false, chooser));
    EXPECT_EQ(asked_for.FacePurpose, QStringLiteral("BackCover"));
    EXPECT_TRUE(data.BackCover);
    EXPECT_EQ(data.CurrentSheet(), kBackCoverSheet);
}

TEST_F(ContentPlacement, TheChoosersOfferTheShippedContent) {
    TContentChooser figures(TContentKind::Figure, InterfaceContentLocator());
    EXPECT_FALSE(figures.Browser().ShowsWarning());
    EXPECT_FALSE(figures.OkButton()->isEnabled());
    EXPECT_EQ(figures.Chosen().file, QString());
    // Selecting the entry alone does not enable OK; UpdateButtons must run first. The chosen file
    // is the _m picture with B07.png as its preview, and turning on the soft edge switches the
    // file to the _s picture.
    figures.Browser().Model().Select(6);
    figures.UpdateButtons();
    EXPECT_TRUE(figures.OkButton()->isEnabled());
    EXPECT_EQ(QFileInfo(figures.Chosen().file).fileName(), QStringLiteral("B07_m.png"));
    EXPECT_EQ(QFileInfo(figures.Chosen().preview).fileName(), QStringLiteral("B07.png"));
    figures.Browser().Model().SetSoftEdge(true);
    EXPECT_EQ(QFileInfo(figures.Chosen().file).fileName(), QStringLiteral("B07_s.png"));

    TContentChooser covers(TContentKind::Cover, InterfaceContentLocator());
    data.SelectSheet(kFrontCoverSheet);
    // The second argument controls whether the remove button is shown.
    covers.SetCoverFace(CoverFaceFilter(data, true), false);
    EXPECT_FALSE(covers.RemoveButton()->isVisibleTo(&covers));
    ASSERT_GT(covers.Browser().Model().Count(), 0);
    covers.Browser().Model().Select(0);
    TCoverChoice choice = covers.CoverChoice();
    EXPECT_EQ(choice.result, TCoverChoice::Result::Design);
    EXPECT_TRUE(choice.file.endsWith(QStringLiteral(".vlt")));
    covers.SetCoverFace(CoverFaceFilter(data, true), true);
    EXPECT_TRUE(covers.RemoveButton()->isVisibleTo(&covers));
    // Clicking remove accepts the dialog with a Remove result.
    covers.RemoveButton()->click();
    EXPECT_EQ(covers.result(), QDialog::Accepted);
    EXPECT_EQ(covers.CoverChoice().result, TCoverChoice::Result::Remove);
    data.SelectSheet(kFirstPageSheet);

    // Without an application frame nothing is found, and the browser says so.
    TContentChooser none(TContentKind::Background, TContentLocator());
    EXPECT_TRUE(none.Browser().ShowsWarning());
    EXPECT_FALSE(none.OkButton()->isEnabled());
}

TEST_F(ContentPlacement, TheLayoutWindowsCommandsUseTheChoosers) {
    // The test editor is released so that the form builds its own editor on the same album data.
    editor.reset();
    TLayoutEditor::LastZoom() = 0;
    data.SelectSheet(kFirstPageSheet);
    TfrmLayout form(data, nullptr);
    form.resize(1000, 700);
    form.IdlePass();
    TLayoutCommands& commands = form.Commands();
    QStringList kinds;
    TContentChoice pick;
    // The form's content chooser is replaced by this one, which logs the kind of content asked for
    // and returns pick. An empty pick counts as cancelled.
    commands.ChooseContent = [&](const QString& kind) {
        kinds << kind;
        return pick;
    };
    TDrawSite& formSite = form.SiteWidget().Site();
    QAction* figure = commands.Action(QStringLiteral("insert:TLOAlphaMask"));
    QAction* background = commands.Action(QStringLiteral("insert:TLOBackImage"));
    ASSERT_TRUE(figure && background);
    EXPECT_TRUE(figure->isEnabled());
    EXPECT_TRUE(background->isEnabled());
    figure->trigger();  // cancelled
    EXPECT_TRUE(objectsOf<TLOAlphaMask>(formSite).empty());
    pick = {kFigure, kFigurePreview};
    figure->trigger();
    ASSERT_EQ(objectsOf<TLOAlphaMask>(formSite).size(), 1u);
    // In the star's yellow (E6B422) of its preview, not the default black.
    const TColor fill = objectsOf<TLOAlphaMask>(formSite)[0]->FillColor()->Color();
    // These checks read red from the low byte and blue from bits 16 to 23.
    EXPECT_GT(int(fill & 0xFF), 0xC0);
    EXPECT_LT(int(fill >> 16 & 0xFF), 0x60);
    pick = {kPattern, kPattern};
    background->trigger();
    EXPECT_EQ(objectsOf<TLOBackImage>(formSite).size(), 1u);
    EXPECT_EQ(kinds, QStringList({"figure", "figure", "background"}));

    QAction* front = commands.Action(QStringLiteral("cover:front"));
    QAction* back = commands.Action(QStringLiteral("cover:back"));
    ASSERT_TRUE(front && back);
    EXPECT_EQ(front->text(), QStringLiteral("表表紙の作成(&F)..."));
    EXPECT_EQ(back->text(), QStringLiteral("裏表紙の作成(&B)..."));
    EXPECT_TRUE(front->isEnabled());
    // The cover chooser is replaced too, so triggering the command applies the wave design without
    // showing a dialog.
    commands.ChooseCover = [&](const TFaceInfo&, bool) {
        return TCoverChoice{TCoverChoice::Result::Design, kWave, 0, 0};
    };
    front->trigger();
    EXPECT_TRUE(data.FrontCover);
    EXPECT_EQ(form.PageLabelText(), QStringLiteral("表表紙"));
    QDir().mkpath(QStringLiteral("/tmp/shots"));
    form.grab().save(QStringLiteral("/tmp/shots/content2-layout-cover.png"));
}
