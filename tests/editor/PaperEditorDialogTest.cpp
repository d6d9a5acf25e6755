// The paper editor's window on the offscreen platform, driven through its fields and
// buttons as a user would, with the catalogue read back from its file.
#include "drawing/DrawSiteWidget.h"
#include "editor/PaperEditor.h"
#include "objects/FaceObject.h"
#include "paper/PapersV2.h"
#include "tests/app/FrameFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest/QTest>

namespace {

// Drives the paper editor's dialog through its widgets and checks what it writes to the catalogue
// file. The fixture opens a catalogue in a temporary folder, stores one model paper and fills the
// editor context with it and two printer papers. runWith queues a callback that runs once the
// modal dialog's event loop starts, hands the dialog to the test body and rejects it if it is
// still open, so the blocking RunPaperEditor call returns. Tests read shown messages from
// `messages`, queue replies in `answers`, and close the catalogue before reopening the file to
// read it back.
class PaperEditorWindow : public FrameTest {
protected:
    PaperEditorWindow() : frame(makeFrame()) {
        file = dir.file("papers.ppr");
        catalogue.Open(file, false);
        TMatrixPaperInfo model;
        model.SetPaperName(QStringLiteral("モデル"));
        model.SetGroupName(QStringLiteral("ラベル"));
        // Sizes are in tenths of a millimetre: 2100 × 2970 is A4, which the dialog later shows as
        // "210.0".
        model.SetPortraitSize(2100, 2970);
        catalogue.StorePaper(model);
        context.Catalogue = &catalogue;
        // The A4 entry has the model's size, so a new paper starts on "A4" in the sheet box.
        context.PrinterPapers = {{QStringLiteral("A4"), 9, {2100, 2970}},
                                 {QStringLiteral("はがき"), 43, {1000, 1480}}};
        context.ModelPaperName = QStringLiteral("モデル");
    }

    // Runs the editor with `drive` called on its window once it is shown.
    QString runWith(const QString& paperName, std::function<void(TPaperEditorDialog&)> drive) {
        QTimer::singleShot(0, [drive] {
            auto* d = dynamic_cast<TPaperEditorDialog*>(QApplication::activeModalWidget());
            // Fails the test when no paper editor is the active modal widget.
            ASSERT_TRUE(d);
            drive(*d);
            // Closes the dialog when the body leaves it open, so RunPaperEditor returns instead of
            // waiting.
            if (d->isVisible()) d->reject();
        });
        // Returns the registered paper's name, or an empty string when the dialog is cancelled.
        return RunPaperEditor(nullptr, context, paperName);
    }

    // Selecting first makes the typed keys replace the whole field, and key clicks give the dialog
    // the same edit signals as typing.
    static void type(QLineEdit* e, const QString& text) {
        e->selectAll();
        QTest::keyClicks(e, text);
    }

    std::unique_ptr<TAppFrame> frame;
    QString file;
    TPapersV2 catalogue;
    TPaperEditorContext context;
};

TEST_F(PaperEditorWindow, RegistersATwoByThreeGridPaper) {
    const QString name = runWith({}, [this](TPaperEditorDialog& d) {
        EXPECT_EQ(d.windowTitle(), "用紙の編集・登録-1/3-用紙名の登録");
        EXPECT_EQ(d.NameEdit()->text(), "ユーザー用紙1");
        EXPECT_EQ(d.SheetBox()->currentText(), "A4");
        // A size no printer paper has shows "その他"; a printer paper sets the size.
        type(d.PaperWidthEdit(), "182");
        EXPECT_EQ(d.SheetBox()->currentText(), "その他");
        d.SheetBox()->setCurrentIndex(0);
        // setCurrentIndex alone does not emit activated, which is what applies the printer paper's
        // size.
        emit d.SheetBox()->activated(0);
        EXPECT_EQ(d.PaperWidthEdit()->text(), "210.0");
        // No maker: refused with the message, the page stays.
        d.MakerBox()->setCurrentText(QString());
        d.NextButton()->click();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "メーカー名を入力してください");
        EXPECT_EQ(d.CurrentPage(), TPaperEditorDialog::NamePage);
        d.MakerBox()->setCurrentText(QStringLiteral("自作"));
        d.NameEdit()->setText(QStringLiteral("宛名ラベル"));
        d.NextButton()->click();
        EXPECT_EQ(d.windowTitle(), "用紙の編集・登録-2/3-写真枠のレイアウト");
        EXPECT_TRUE(d.GridChoice()->isChecked());
        d.NextButton()->click();
        ASSERT_EQ(d.CurrentPage(), TPaperEditorDialog::GridPage);
        EXPECT_EQ(d.windowTitle(), "用紙の編集・登録-3/3-情報の登録(繰り返し写真)");
        EXPECT_EQ(d.ColumnsBox()->value(), 2);
        EXPECT_EQ(d.RowsBox()->value(), 3);
        EXPECT_EQ(d.FaceWidthEdit()->text(), "70.0");
        // Faces too wide for the sheet: refused, the page stays.
        type(d.FaceWidthEdit(), "120");
        d.FinishButton()->click();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[1].text, "写真枠が用紙からはみ出しています");
        EXPECT_EQ(d.CurrentPage(), TPaperEditorDialog::GridPage);
        type(d.FaceWidthEdit(), "80");
        type(d.ColumnGapEdit(), "10");
        d.FinishButton()->click();
        // No new message: the grid page passed and the paper was stored.
        EXPECT_EQ(messages.size(), 2u);
    });
    EXPECT_EQ(name, "宛名ラベル");
    // Releases the catalogue so it can be read back from the file.
    catalogue.Close();

    TPapersV2 again;
    again.Open(file, true);
    const int i = again.IndexOfPaper(name);
    ASSERT_GE(i, 0);
    const auto& p = dynamic_cast<const TMatrixPaperInfo&>(*again.Papers(i));
    EXPECT_EQ(p.GetFaceCount(), 6);
    // 80 mm is stored as 800 tenths.
    EXPECT_EQ(p.FaceWidth, 800);
    EXPECT_EQ(p.RightMargin, 100);
    EXPECT_EQ(p.Width(), 2100);
    EXPECT_EQ(p.GroupName(), "ラベル");
    // The maker is stored in a separate extra record under the paper's name.
    auto extra = again.LoadPaperExtra(TPapersV2::ExtraInfos, name);
    ASSERT_TRUE(extra);
    EXPECT_EQ(static_cast<TExPaperInfo&>(*extra).Company, "自作");
}

TEST_F(PaperEditorWindow, FreeFacesAreAddedAndTheLastOneCannotBeDeleted) {
    // Replies are used in order, one for each overlap question.
    answers = {mbNo, mbYes};  // the overlap question: first No, then Yes
    const QString name = runWith(QStringLiteral("モデル"), [this](TPaperEditorDialog& d) {
        EXPECT_TRUE(d.NameEdit()->isReadOnly());
        d.NextButton()->click();
        d.FreeChoice()->setChecked(true);
        d.NextButton()->click();
        ASSERT_EQ(d.CurrentPage(), TPaperEditorDialog::FreePage);
        TDrawSite& site = d.FreeSite()->Site();
        EXPECT_EQ(FaceCount(site), 1);
        // The only face stays: deleting it is refused.
        d.DeleteFaceButton()->click();
        EXPECT_EQ(FaceCount(site), 1);
        d.AddFaceButton()->click();
        EXPECT_EQ(FaceCount(site), 2);
        // The added face becomes the picked one, at index 1.
        EXPECT_EQ(d.Model().PickedFace(), 1);
        // The new face lies on the first: No keeps the page open, Yes accepts.
        d.FinishButton()->click();
        EXPECT_EQ(d.CurrentPage(), TPaperEditorDialog::FreePage);
        // 10 mm becomes 100 tenths on the picked face.
        type(d.LeftEdit(), "10");
        EXPECT_EQ(FaceAt(site, 1)->FaceInfo().FaceRect.Left, 100);
        d.FinishButton()->click();
        // The first answer kept the page open and the second accepted, so the overlap question was
        // asked twice.
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0].text, "写真枠が重なっています。よろしいですか？");
    });
    EXPECT_EQ(name, "モデル");
    TPapersV2 again;
    catalogue.Close();
    again.Open(file, true);
    const TPaperInfo& p = *again.Papers(again.IndexOfPaper(name));
    // Registering with free faces stores the paper as a free paper.
    EXPECT_EQ(p.ClassName(), "TFreePaperInfo");
    EXPECT_EQ(p.GetFaceCount(), 2);
}

// The darkest pixels of a picture: how many are darker than mid grey.
int darkPixels(const QImage& image) {
    // Counts pixels with a grey level below 100, a rough measure of how much is drawn.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 100;
    return n;
}

TEST_F(PaperEditorWindow, TheGridPreviewFollowsTheFieldsUpToNinetyNineByNinetyNine) {
    runWith({}, [](TPaperEditorDialog& d) {
        d.resize(900, 640);
        // Screenshots are saved only when the environment variable names a folder.
        if (const QByteArray shots = qgetenv("VELLUMO_SHOT_DIR"); !shots.isEmpty())
            d.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/paper_editor_name.png"));
        // 99 faces of the smallest size take 297 mm.
        type(d.PaperWidthEdit(), "300");
        type(d.PaperHeightEdit(), "300");
        d.NextButton()->click();
        d.NextButton()->click();
        ASSERT_EQ(d.CurrentPage(), TPaperEditorDialog::GridPage);
        QWidget* preview = d.GridPreview();
        const int sixFaces = darkPixels(preview->grab().toImage());
        EXPECT_GT(sixFaces, 0);
        d.ColumnsBox()->setValue(99);
        d.RowsBox()->setValue(99);
        // The smallest accepted width is 3 mm, so the model keeps its previous 1000.
        type(d.FaceWidthEdit(), "2.9");  // below the smallest face: no change
        EXPECT_EQ(d.Model().GridPage().FaceWidth, 1000);
        type(d.FaceWidthEdit(), "3");
        type(d.FaceHeightEdit(), "3");
        type(d.LeftEdit(), "1");
        type(d.TopEdit(), "1");
        type(d.ColumnGapEdit(), "0");
        type(d.RowGapEdit(), "0");
        EXPECT_EQ(d.Model().GridPage().FaceWidth, 30);
        EXPECT_EQ(d.Model().GridPage().LeftOffset, 10);
        // 99 columns × 99 rows = 9801 faces.
        EXPECT_EQ(d.Model().Page3Paper().GetFaceCount(), 9801);
        const QImage grid = d.grab().toImage();
        // A 99 × 99 grid draws more dark pixels than the six faces before it.
        EXPECT_GT(darkPixels(preview->grab().toImage()), sixFaces);
        if (const QByteArray shots = qgetenv("VELLUMO_SHOT_DIR"); !shots.isEmpty())
            grid.save(QString::fromLocal8Bit(shots) + QStringLiteral("/paper_editor_grid.png"));
        EXPECT_EQ(d.Model().CheckPage3().kind, TFaceCheck::Passed);
    });
}

TEST_F(PaperEditorWindow, FreeFacesMoveWithTheMouseUnlessMovingIsOff) {
    runWith({}, [](TPaperEditorDialog& d) {
        d.NextButton()->click();
        d.FreeChoice()->setChecked(true);
        d.NextButton()->click();
        ASSERT_EQ(d.CurrentPage(), TPaperEditorDialog::FreePage);
        TDrawSite& site = d.FreeSite()->Site();
        const TRect before = d.Model().FreePage().GetFaceRect(0);
        // Converts logical positions to device points and sends press, a midway move, a final move
        // and release, as a mouse would.
        auto drag = [&site](QPoint fromLog, QPoint byLog) {
            const QPoint from = site.LogToDev(fromLog), to = site.LogToDev(fromLog + byLog);
            site.MouseDown(Qt::LeftButton, {}, from);
            site.MouseMove({}, (from + to) / 2);
            site.MouseMove({}, to);
            site.MouseUp(Qt::LeftButton, {}, to);
        };
        const QPoint centre((before.Left + before.Right) / 2, (before.Top + before.Bottom) / 2);
        drag(centre, {-300, 200});
        const TRect moved = d.Model().FreePage().GetFaceRect(0);
        EXPECT_EQ(moved.Width(), before.Width());
        // Mapping to device pixels rounds, so the result may be up to 2 mm off.
        EXPECT_NEAR(moved.Left, before.Left - 300, 20);
        EXPECT_NEAR(moved.Top, before.Top + 200, 20);
        // The fields follow the face.
        EXPECT_EQ(d.LeftEdit()->text(), FormatMillimetres(moved.Left));
        // "マウス移動禁止": a press starts nothing.
        auto* noMouse = d.findChild<QCheckBox*>();
        // The first check box is a fallback; the one labelled "マウス移動禁止" replaces it when found.
        for (auto* box : d.findChildren<QCheckBox*>())
            if (box->text() == "マウス移動禁止") noMouse = box;
        ASSERT_TRUE(noMouse);
        noMouse->setChecked(true);
        drag({(moved.Left + moved.Right) / 2, (moved.Top + moved.Bottom) / 2}, {300, 0});
        // With mouse moving off, the drag leaves the face exactly where it was.
        EXPECT_EQ(d.Model().FreePage().GetFaceRect(0), moved);
    });
}

TEST_F(PaperEditorWindow, CancelLeavesTheCatalogueUnchanged) {
    const QString name = runWith({}, [](TPaperEditorDialog& d) {
        d.NextButton()->click();
        d.CancelButton()->click();
    });
    // Cancel returns no name, and the catalogue still holds only the model paper.
    EXPECT_TRUE(name.isEmpty());
    EXPECT_EQ(catalogue.Count(), 1);
}

}  // namespace
