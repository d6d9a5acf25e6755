// The album workflow through the main window, as a person runs it: New, an A4 photo-album
// paper, eight photos dropped, a title text inserted and its font changed, Undo and Redo,
// the photos set to colour-matching correction, Save, the print panel and its print dialog
// to the PDF printer. The PDF's first page is compared with the tool's rendering of the
// same sheet, and the saved album is opened again.
#include "WindowFixture.h"
#include "album/LabelData.h"
#include "album/NewAlbum.h"
#include "album/SheetRoles.h"
#include "app/MainWindow.h"
#include "app/StartMenu.h"
#include "drawing/ActionList.h"
#include "drawing/DOList.h"
#include "drawing/DrawSite.h"
#include "drawing/DrawSiteWidget.h"
#include "editor/EditActions.h"
#include "editor/FrmLayout.h"
#include "editor/LayoutCommands.h"
#include "editor/LayoutPanel.h"
#include "editor/PaperSelectPanel.h"
#include "editor/PropertyDesigner.h"
#include "editor/PropertyDialogs.h"
#include "imaging/pack/Thumbnail.h"
#include "library/ImageBrowserFrame.h"
#include "objects/AlbumPhoto.h"
#include "objects/LOText.h"
#include "platform/spooler/Spooler.h"
#include "printing/PrintDialog.h"
#include "printing/PrintPanel.h"
#include "printing/Printer.h"
#include "tests/support/IdleWait.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using AlbumWorkflow = WindowTest;

const QString kA4AlbumPaper = QStringLiteral("フォトアルバム用紙 A4 写真4枚");

// The paper selection step: chooses the A4 photo-album paper and goes on to the layout.
// The one place that knows how the paper selection panel is driven.
void chooseA4AlbumPaperAndLayout(TfrmMain& w) {
    ASSERT_EQ(w.CurrentMode(), TMainMode::PaperSelect);
    ASSERT_TRUE(w.PaperSelectPanel()->SelectPaper(kA4AlbumPaper));
    ASSERT_TRUE(w.PaperSelectPanel()->Next());
    ASSERT_EQ(w.CurrentMode(), TMainMode::Layout);
}

TfrmLayout& layoutForm(TfrmMain& w) {
    return *dynamic_cast<TfrmLayout*>(w.LayoutPanel()->Widget());
}

// Class names and, for photos, picture files and corrections, face 0 of every sheet.
QStringList describe(TLabelData& d) {
    QStringList lines;
    const int current = d.CurrentSheet();
    for (int s = 0; s < d.SheetCount(); ++s) {
        d.SelectSheet(s);
        TDOList list;
        d.LoadFaceObjects(0, list);
        for (TDrawObject* o : list) {
            QString line = QStringLiteral("%1 %2").arg(s).arg(o->ClassName());
            if (auto* photo = dynamic_cast<TLOAlbumPhoto*>(o))
                line += QStringLiteral(" %1 %2")
                            .arg(photo->IsEmptyFrame() ? QStringLiteral("empty")
                                                       : QStringLiteral("filled"))
                            .arg(photo->NormalizeFilter()->FilterNo());
            if (auto* text = dynamic_cast<TLOText*>(o))
                line += QStringLiteral(" %1 %2 %3")
                            .arg(text->Text()->Text().trimmed(), text->Font()->Name())
                            .arg(text->Font()->Size());
            lines << line;
        }
        list.FreeAll();
    }
    d.SelectSheet(current);
    return lines;
}

QList<TLOText*> textsOnSite(TfrmLayout& form) {
    TDOList all;
    form.Editor().Site().CollectObjects(all, false);
    QList<TLOText*> texts;
    for (TDrawObject* o : all)
        if (auto* t = dynamic_cast<TLOText*>(o)) texts << t;
    all.Clear();
    return texts;
}

int photosWithFiles(TLabelData& d) {
    int n = 0;
    for (const QString& line : describe(d))
        if (line.contains(QStringLiteral("TLOAlbumPhoto filled"))) ++n;
    return n;
}

QImage runToImage(const QString& program, const QStringList& args, const QString& png) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << ": " << p.readAllStandardError().toStdString();
        return {};
    }
    return QImage(png);
}

int pdfPages(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(30000)) return -1;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
    return -1;
}

// The mean difference per channel of `face` laid over `page` at its best place (0 .. 255).
double bestOverlayDifference(const QImage& page, const QImage& face) {
    const QImage a = page.convertToFormat(QImage::Format_RGB32);
    const QImage b = face.convertToFormat(QImage::Format_RGB32);
    double best = 1e9;
    for (int oy = 0; oy + b.height() <= a.height(); ++oy)
        for (int ox = 0; ox + b.width() <= a.width(); ++ox) {
            double sum = 0;
            int n = 0;
            for (int y = 0; y < b.height(); y += 3)
                for (int x = 0; x < b.width(); x += 3) {
                    const QRgb p = a.pixel(ox + x, oy + y), q = b.pixel(x, y);
                    sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                           std::abs(qBlue(p) - qBlue(q));
                    n += 3;
                }
            best = std::min(best, sum / n);
        }
    return best;
}

}  // namespace

TEST_F(AlbumWorkflow, NewPhotosTextCorrectionSavePrintPanelAndPdf) {
    ASSERT_TRUE(opened);
    RegisterPropertyEditors();
    TActionList::Instance().Clear();
    const QString file = dir.file("夏休み.vld");
    QStringList photos;
    for (int i = 0; i < 8; ++i) {
        QImage image(480, 360, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y,
                               QColor::fromHsv((i * 45 + x / 8) % 360, 160 + y / 6, 230).rgb());
        photos << dir.file(QStringLiteral("写真%1.%2").arg(i + 1).arg(i % 2 ? "png" : "jpg"));
        ASSERT_TRUE(image.save(photos.back()));
    }

    // Papers as the catalogue holds them (an A4 album page upright).
    TfrmMain w(*data);
    w.resize(1200, 850);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.ShowStartMenu();
    w.StartMenu()->NewButton()->click();
    chooseA4AlbumPaperAndLayout(w);
    if (HasFatalFailure()) return;
    TLabelData& d = w.Document().Document();
    EXPECT_EQ(d.SheetCount(), 3);
    EXPECT_EQ(d.CurrentSheet(), kFirstPageSheet);

    // Eight photos dropped: four frames a page, so a second page is added.
    w.DropFiles(photos);
    ASSERT_TRUE(idleUntil([&] { return d.SheetCount() == 4; }, 20000))
        << d.SheetCount() << " "
        << (messages.empty() ? QString() : messages.back().text).toStdString();
    TfrmLayout& form = layoutForm(w);
    w.LayoutPanel()->StoreFace();
    EXPECT_EQ(photosWithFiles(d), 8);

    // A title inserted through the insert command, its font changed in the text editor.
    form.SiteWidget().setFocus();
    PropertyDialogHook() = [](QDialog& dialog) {
        auto* text = dialog.findChild<QPlainTextEdit*>("text");
        if (!text) return int(QDialog::Rejected);
        text->setPlainText(QStringLiteral("夏休みの思い出"));
        dialog.accept();
        return dialog.result();
    };
    form.Commands().Action(QStringLiteral("insert:TLOText"))->trigger();
    QList<TLOText*> texts = textsOnSite(form);
    ASSERT_EQ(texts.size(), 1);
    TLOText* title = texts.front();
    PropertyDialogHook() = [](QDialog& dialog) {
        dialog.findChild<QComboBox*>("font")->setEditText(QStringLiteral("DejaVu Sans"));
        dialog.findChild<QSpinBox*>("size")->setValue(36);
        dialog.accept();
        return dialog.result();
    };
    EXPECT_TRUE(form.Editor().Site().DesignerEditObject(*title));
    PropertyDialogHook() = nullptr;
    EXPECT_EQ(title->Font()->Name(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(title->Font()->Size(), 36);

    // Undo takes the insertion back, Redo brings the title again with its font.
    TActionList& history = TActionList::Instance();
    ASSERT_TRUE(history.CanUndo());
    history.Undo();
    EXPECT_TRUE(textsOnSite(form).isEmpty());
    ASSERT_TRUE(history.CanRedo());
    history.Redo();
    texts = textsOnSite(form);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts.front()->Text()->Text().trimmed(), QStringLiteral("夏休みの思い出"));
    EXPECT_EQ(texts.front()->Font()->Size(), 36);

    // Every photo set to colour-matching correction, as the photo operations set it.
    w.LayoutPanel()->StoreFace();
    EXPECT_EQ(SetPhotoCorrection(d, 3), 2);  // both pages written
    d.SelectSheet(kFirstPageSheet);
    w.LayoutPanel()->ShowDocument(d);

    w.Document().Hooks.askSaveFile = [file](const QString&) { return file; };
    w.Command("保存(&S)")->trigger();
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_FALSE(d.Modified());
    const QStringList saved = describe(d);
    int corrected = 0;
    for (const QString& line : saved)
        if (line.contains(QStringLiteral("TLOAlbumPhoto filled 3"))) ++corrected;
    EXPECT_EQ(corrected, 8);
    EXPECT_EQ(saved.filter(QStringLiteral("夏休みの思い出 DejaVu Sans 36")).size(), 1);

    // The print panel: the two pages with their captions and previews.
    w.findChild<QPushButton*>(QStringLiteral("mode:印刷"))->click();
    ASSERT_EQ(w.CurrentMode(), TMainMode::PrintPanel);
    ASSERT_NE(w.PrintPanel(), nullptr);
    TfrmPrintPaperPanel& panel = *w.PrintPanel()->Panel();
    ASSERT_TRUE(idleUntil([&] { return panel.Built(); }, 10000));
    EXPECT_EQ(panel.Logic().Captions(), QStringList({"1ページ", "2ページ"}));
    ASSERT_TRUE(idleUntil(
        [&] { return panel.Logic().HasPreview(0) && panel.Logic().HasPreview(1); }, 20000));
    panel.SizeButton(3)->click();
    EXPECT_EQ(panel.Browser()->CellSize(), 380);
    const int current = d.CurrentSheet();

    // "印刷..." to the PDF printer, every page.
    const QString pdf = dir.file("album.pdf");
    bool printed = false;
    panel.OnPrintDialog = [&](QWidget* widget) {
        QTimer::singleShot(0, widget, [&, widget] {
            auto* dialog = static_cast<TPrintDialog*>(widget);
            const int at = dialog->PrinterList()->findText(platform::pdfPrinterName());
            if (at < 0) return dialog->reject();
            dialog->PrinterList()->setCurrentIndex(at);
            dialog->AllPagesButton()->setChecked(true);
            Printer().SetOutputFile(pdf);
            dialog->StartButton()->click();
            printed = dialog->result() == QDialog::Accepted;
            if (dialog->isVisible()) dialog->reject();
        });
    };
    panel.PrintButton()->click();
    EXPECT_TRUE(printed);
    EXPECT_EQ(d.CurrentSheet(), current);
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(pdfPages(pdf), 2);

    // Page 1 of the PDF shows what the tool renders of the same sheet.
    const QImage page =
        runToImage(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-f"),
                    QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                    QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, dir.file("page1")},
                   dir.file("page1.png"));
    const QImage rendered = runToImage(
        QStringLiteral(VELLUMO_TOOL),
        {QStringLiteral("album"), QStringLiteral("render"), file, QStringLiteral("--sheet"),
         QString::number(kFirstPageSheet), QStringLiteral("--dpi"), QStringLiteral("40"),
         QStringLiteral("--print"), dir.file("render1.png")},
        dir.file("render1.png"));
    ASSERT_FALSE(page.isNull());
    ASSERT_FALSE(rendered.isNull());
    // A landscape sheet lies turned on the printer's upright page: either way round.
    QList<QImage> candidates{rendered};
    if ((rendered.width() > rendered.height()) != (page.width() > page.height()))
        candidates = {rendered.transformed(QTransform().rotate(90)),
                      rendered.transformed(QTransform().rotate(270))};
    double same = 1e9, blank = 1e9;
    for (const QImage& c : candidates) {
        ASSERT_LE(c.width(), page.width());
        ASSERT_LE(c.height(), page.height());
        QImage white(c.size(), QImage::Format_RGB32);
        white.fill(Qt::white);
        same = std::min(same, bestOverlayDifference(page, c));
        blank = std::min(blank, bestOverlayDifference(white, c));
    }
    EXPECT_LT(same, 8.0);
    EXPECT_GT(blank, same + 20);

    // Back to the start; the saved album opens with the same objects.
    w.findChild<QPushButton*>(QStringLiteral("mode:編集"))->click();
    EXPECT_EQ(w.CurrentMode(), TMainMode::Layout);
    EXPECT_EQ(w.PrintPanel(), nullptr);
    messages.clear();
    EXPECT_TRUE(w.close());
    TfrmMain again(*data);
    again.ShowStartMenu();
    again.OpenDocument(file);
    ASSERT_EQ(again.CurrentMode(), TMainMode::Layout);
    EXPECT_EQ(describe(again.Document().Document()), saved);
    TActionList::Instance().Clear();
}
