// The content browsers over the content the build generates ("Data" beside the
// program): their models directly, and the widget offscreen.
#include "app/frame/AppFrame.h"
#include "library/ContentBrowserWidget.h"
#include "library/ContentBrowsers.h"
#include "library/ImageBrowserFrame.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace {

// The build directory is fixed at compile time, so every model here reads the content the build
// generated there, and these tests need that content in place.
const QString kBin = QStringLiteral(VELLUMO_BIN_DIR);

// Each call builds a new locator rooted only at the build directory, so no two models in a test
// share one.
TContentLocator programContent() {
    return MakeContentLocator({kBin});
}

// Only the purpose and the rectangle are set; the empty default rectangle is used for the back
// cover, where the test checks genres rather than sizes.
TFaceInfo coverFace(const QString& purpose, const TRect& rect = {}) {
    TFaceInfo face;
    face.FacePurpose = purpose;
    face.FaceRect = rect;
    return face;
}

}  // namespace

TEST(ContentBrowsers, FiguresSoftEdgesCaptionsAndIDSearch) {
    TContentBrowserModel model(TContentKind::Figure, programContent());
    ASSERT_TRUE(model.Available());
    ASSERT_GE(model.Genres().size(), 2);
    EXPECT_EQ(model.Genre(), 0);
    ASSERT_TRUE(model.SoftEdgeEnabled());
    ASSERT_GT(model.Count(), 3);
    // Captions are the IDs of the compact range of the first genre.
    EXPECT_EQ(model.Captions().value(0), QStringLiteral("F001"));
    EXPECT_EQ(model.Captions().value(2), QStringLiteral("F003"));
    // The same index is placed with soft edge on and off. The two paths must differ and both
    // exist: for the third figure, the soft mask and the plain mask.
    model.SetSoftEdge(true);
    const QString soft = model.PlacedFile(2);
    model.SetSoftEdge(false);
    const QString plain = model.PlacedFile(2);
    EXPECT_NE(soft, plain);
    EXPECT_TRUE(QFileInfo(soft).isFile()) << soft.toStdString();
    EXPECT_TRUE(QFileInfo(plain).isFile()) << plain.toStdString();

    // A genre without soft-edged masks turns the box off.
    const int balloons = int(model.Genres().size()) - 1;
    // Soft edge is switched on first, so the checks below show that SelectGenre both disables the
    // box and clears the flag, rather than the flag merely staying off.
    model.SetSoftEdge(true);
    model.SelectGenre(balloons);
    EXPECT_FALSE(model.SoftEdgeEnabled());
    EXPECT_FALSE(model.SoftEdge());

    // Opening on the soft mask of the first genre's third figure selects it.
    ASSERT_TRUE(model.SelectFile(soft));
    EXPECT_EQ(model.Genre(), 0);
    EXPECT_EQ(model.Selected(), 2);

    // IDSearchEnabled is static and looks at the text alone: three characters are refused, and
    // four are accepted whatever their case.
    EXPECT_FALSE(TContentBrowserModel::IDSearchEnabled(QStringLiteral("F00")));
    EXPECT_TRUE(TContentBrowserModel::IDSearchEnabled(QStringLiteral("f005")));
    // Starting from the last genre again shows that FindID also switches genre; f005 is the fifth
    // entry, so it lands on index 4.
    model.SelectGenre(balloons);
    QString error;
    ASSERT_TRUE(model.FindID(QStringLiteral("f005"), &error));
    EXPECT_EQ(model.Genre(), 0);
    EXPECT_EQ(model.Selected(), 4);
    // A failed search returns false and writes the message naming the ID into error.
    EXPECT_FALSE(model.FindID(QStringLiteral("ZZZZ"), &error));
    EXPECT_EQ(error, QStringLiteral("「ZZZZ」は見つかりませんでした"));
}

TEST(ContentBrowsers, BackgroundsFramesAndIllustrations) {
    TContentBrowserModel back(TContentKind::Background, programContent());
    ASSERT_TRUE(back.Available());
    const QStringList subs = back.SubGenres();
    ASSERT_GE(subs.size(), 2);
    // The count before the sub-genre change is kept, so the sum check passes if either view lists
    // files.
    const int first = back.Count();
    back.SelectSubGenre(1);
    EXPECT_NE(back.ShownFolder(), QString());
    EXPECT_TRUE(back.ShownFolder().endsWith(QStringLiteral("Stripe")))
        << back.ShownFolder().toStdString();
    EXPECT_GT(first + back.Count(), 0);
    // An ID of another group moves there.
    QString error;
    // G102 lies in genre 1. After the jump no sub-genre is chosen (-1), and the selected entry's
    // caption is the ID itself.
    ASSERT_TRUE(back.FindID(QStringLiteral("G102"), &error)) << error.toStdString();
    EXPECT_EQ(back.Genre(), 1);
    EXPECT_EQ(back.SubGenre(), -1);
    EXPECT_EQ(back.Captions().value(back.Selected()), QStringLiteral("G102"));

    TContentBrowserModel frames(TContentKind::Frame, programContent());
    ASSERT_TRUE(frames.Available());
    // Frames are drawn with a colour key, and this catalogue's key is 0x607090.
    EXPECT_TRUE(frames.Transparent());
    EXPECT_EQ(frames.TransparentColor(), TColor(0x607090));
    EXPECT_TRUE(frames.Captions().isEmpty());  // no ID list: "No.%d"
    EXPECT_EQ(frames.IDs(), nullptr);

    // The illustration browser has exactly two genres and its own key colour.
    TContentBrowserModel illust(TContentKind::Illust, programContent());
    EXPECT_EQ(illust.Genres(), QStringList({QStringLiteral("イラスト"), QStringLiteral("パネル")}));
    EXPECT_EQ(illust.TransparentColor(), TColor(0xF0F0F0));
    EXPECT_GT(illust.Count(), 0);
    // The second file of genre 0 is taken before switching to genre 1, so SelectFile must bring
    // back genre 0 at index 1.
    const QString file = illust.Files().value(1);
    illust.SelectGenre(1);
    ASSERT_TRUE(illust.SelectFile(file));
    EXPECT_EQ(illust.Genre(), 0);
    EXPECT_EQ(illust.Selected(), 1);
}

TEST(ContentBrowsers, FramesComeWithTheirShadowMasks) {
    TContentBrowserModel frames(TContentKind::Frame, programContent());
    ASSERT_TRUE(frames.Available());
    // checked counts every frame in every genre. shaped counts those whose mask spans more than
    // 100 grey levels.
    int checked = 0, shaped = 0;
    for (int g = 0; g < frames.Genres().size(); ++g) {
        frames.SelectGenre(g);
        for (int i = 0; i < frames.Count(); ++i) {
            const QString mask = frames.ShadowMaskFile(i);
            ASSERT_TRUE(QFileInfo(mask).isFile()) << g << ' ' << i;
            // The mask must be a separate file, so the file names are compared, not only the full
            // paths.
            EXPECT_NE(QFileInfo(mask).fileName(), QFileInfo(frames.Files()[i]).fileName());
            // A grey mask of the frame's size.
            const QImage frame(frames.Files()[i]), shadow(mask);
            ASSERT_FALSE(shadow.isNull());
            EXPECT_EQ(shadow.size(), frame.size());
            EXPECT_TRUE(shadow.allGray());
            // Every fourth pixel is sampled in both directions. The two bounds start at opposite
            // ends, so the first sample sets both. A mask that is 128 everywhere gives 0 and is
            // not shaped; one holding both 0 and 255 gives 255 and is shaped.
            int lightest = 0, darkest = 255;
            for (int y = 0; y < shadow.height(); y += 4)
                for (int x = 0; x < shadow.width(); x += 4) {
                    lightest = std::max(lightest, qGray(shadow.pixel(x, y)));
                    darkest = std::min(darkest, qGray(shadow.pixel(x, y)));
                }
            // Frames with an outline inside the picture (the oval) cast a shaped shadow;
            // those that fill it, a whole rectangle.
            shaped += lightest - darkest > 100;
            ++checked;
        }
    }
    // The generated content holds exactly ten frames over all genres.
    EXPECT_EQ(checked, 10);
    EXPECT_GE(shaped, 1);  // the oval
    // Outside the list, and for other browsers, there is none.
    EXPECT_EQ(frames.ShadowMaskFile(frames.Count()), QString());
    EXPECT_EQ(frames.ShadowMaskFile(-1), QString());
    // A figure model has no shadow masks at all, even at index 0.
    TContentBrowserModel figures(TContentKind::Figure, programContent());
    EXPECT_EQ(figures.ShadowMaskFile(0), QString());
}

TEST(ContentBrowsers, CoverTemplatesFitTheFace) {
    TContentBrowserModel covers(TContentKind::Cover, programContent());
    ASSERT_TRUE(covers.Available());
    // A portrait front cover, 2040 wide by 2910 high, is set before the genres are checked.
    covers.SetFaceFilter(coverFace(QStringLiteral("FrontCover"), {0, 0, 2040, 2910}));
    ASSERT_GE(covers.Genres().size(), 2);
    ASSERT_GE(covers.Count(), 1);
    // Listed by file name: "Duo" before "Plain".
    EXPECT_EQ(covers.Captions().mid(0, 2),
              QStringList({QStringLiteral("C002"), QStringLiteral("C001")}));
    // Every listed design is a real template, not a placeholder.
    for (int i = 0; i < covers.Count(); ++i) EXPECT_FALSE(covers.Templates().Item(i).placeholder);
    // A landscape face finds none of the portrait designs.
    covers.SetFaceFilter(coverFace(QStringLiteral("FrontCover"), {0, 0, 2910, 2040}));
    EXPECT_EQ(covers.Count(), 0);
    // A back cover with an empty rectangle shows one genre and at least one design.
    covers.SetFaceFilter(coverFace(QStringLiteral("BackCover")));
    EXPECT_EQ(covers.Genres().size(), 1);
    EXPECT_GE(covers.Count(), 1);
    // A printer that takes nothing leaves nothing.
    covers.SetPrinterFilter([](const TPaperInfo&) { return false; });
    EXPECT_EQ(covers.Count(), 0);
}

TEST(ContentBrowsers, AMissingCatalogueShowsTheWarningPanel) {
    // The empty temporary folder holds no catalogue, so the model is unavailable. The widget shows
    // its warning panel with the background-missing text, and the list gets no source pack.
    TempDir empty;
    TfrmContentBrowser browser(TContentKind::Background, MakeContentLocator({empty.path()}));
    EXPECT_FALSE(browser.Model().Available());
    EXPECT_TRUE(browser.ShowsWarning());
    EXPECT_TRUE(
        browser.WarningPanel()->text().contains(QStringLiteral("用紙柄データが見つかりません")));
    EXPECT_EQ(browser.List().SourcePack(), nullptr);
}

TEST(ContentBrowsers, TheWidgetFollowsGenresAndSearchesIDs) {
    TAppFrame frame;
    QStringList told;
    // Each message box text is recorded, and the box answers OK so the test never waits on a
    // dialog.
    frame.OnMessageBox = [&](const QString& text, const TMsgDlgButtons&, int, int) {
        told << text;
        return mbOK;
    };
    TfrmContentBrowser browser(TContentKind::Figure, programContent());
    browser.resize(520, 420);
    // With background loading off, the list fills synchronously, so its source pack and count can
    // be checked at once.
    browser.List().SetBackgroundLoading(false);
    EXPECT_FALSE(browser.ShowsWarning());
    EXPECT_EQ(browser.GenreCombo()->count(), browser.Model().Genres().size());
    EXPECT_TRUE(browser.SoftEdgeBox()->isEnabled());
    // Choosing the last genre through the combo must reach the model: the soft-edge box turns off
    // and the list count follows the model.
    browser.GenreCombo()->setCurrentIndex(browser.GenreCombo()->count() - 1);
    EXPECT_FALSE(browser.SoftEdgeBox()->isEnabled());
    EXPECT_EQ(browser.List().SourcePack()->GetCount(), browser.Model().Count());

    // Three characters keep the button disabled. Inserting "7" makes "F007" and enables it.
    browser.IDField()->setText(QStringLiteral("F00"));
    EXPECT_FALSE(browser.IDButton()->isEnabled());
    browser.IDField()->insert(QStringLiteral("7"));
    EXPECT_TRUE(browser.IDButton()->isEnabled());
    // The click moves to genre 0 and focuses index 6, the seventh entry, without any message.
    browser.IDButton()->click();
    EXPECT_EQ(browser.GenreCombo()->currentIndex(), 0);
    EXPECT_EQ(browser.List().FocusedIndex(), 6);
    EXPECT_TRUE(told.isEmpty());
    // An unknown ID produces exactly one message box, holding the not-found text.
    browser.IDField()->setText(QStringLiteral("QQQQ"));
    browser.IDButton()->click();
    EXPECT_EQ(told, QStringList({QStringLiteral("「QQQQ」は見つかりませんでした")}));

    // For review: VELLUMO_SHOT_DIR gets a picture of each browser with its thumbnails.
    const QString shots = qEnvironmentVariable("VELLUMO_SHOT_DIR");
    // Pictures are taken only when the variable is non-empty; otherwise the test ends here.
    if (!shots.isEmpty()) {
        for (TContentKind kind :
             {TContentKind::Figure, TContentKind::Frame, TContentKind::Background,
              TContentKind::Illust, TContentKind::Cover}) {
            TfrmContentBrowser shown(kind, programContent());
            // The cover browser gets the same portrait face that gives a non-empty list in
            // CoverTemplatesFitTheFace.
            if (kind == TContentKind::Cover)
                shown.SetFaceFilter(coverFace(QStringLiteral("FrontCover"), {0, 0, 2040, 2910}));
            shown.List().SetBackgroundLoading(false);
            shown.resize(560, 460);
            shown.show();
            // Processing events lets the shown widget lay out and paint before it is grabbed.
            QCoreApplication::processEvents();
            shown.grab().save(
                QDir(shots).filePath(ContentKindName(kind) + QStringLiteral("-browser.png")));
        }
    }
}
