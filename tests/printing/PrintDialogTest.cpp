// The print dialog "印刷" and the print command's progress window, driven on the offscreen
// platform against the built-in PDF printer: the dialog's choices become the run, and
// closing the progress window aborts a run in progress.
#include "album/LabelData.h"
#include "app/frame/AppFrame.h"
#include "paper/MatrixPaperInfo.h"
#include "paper/PapersV2.h"
#include "platform/spooler/DevMode.h"
#include "platform/spooler/Spooler.h"
#include "printing/Messages.h"
#include "printing/OXDI.h"
#include "printing/PaperPrintSetting.h"
#include "printing/PrintDialog.h"
#include "printing/PrintProgressWindow.h"
#include "printing/Printer.h"
#include "printing/PrinterSettingsDialog.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>

namespace {

// An album of four pages on a two-photo album paper, with both covers.
std::unique_ptr<TLabelData> album() {
    // Builds six sheets on one two-face album paper. With both covers flagged, sheets 0 and 1 are
    // the covers and sheets 2 to 5 are the four pages, as the dialog's four page items show.
    auto data = std::make_unique<TLabelData>();
    TMatrixPaperInfo paper;
    paper.SetPaperName(QStringLiteral("フォトアルバム用紙 A4 写真2枚"));
    paper.SetGroupName(QStringLiteral("フォトアルバム用紙"));
    paper.SetPortraitSize(2100, 2970);
    paper.FaceWidth = 1500;
    paper.FaceHeight = 1100;
    paper.FaceCountX = 1;
    paper.FaceCountY = 2;
    paper.LeftOffset = 400;
    paper.TopOffset = 250;
    for (int s = 0; s < 6; ++s) {
        // AddSheet runs only for sheets that do not exist yet, so any sheets the new document
        // already has are reused rather than added again.
        if (s >= data->SheetCount()) data->AddSheet();
        data->SelectSheet(s);
        data->SetSheetPaper(paper);
    }
    data->FrontCover = data->BackCover = true;
    // Sheet 2 is the first page. LastPrint at 0 lets each test check that a completed run sets it
    // and an aborted run leaves it alone.
    data->SelectSheet(2);
    data->LastPrint = 0;  // never printed
    return data;
}

// Counts the pages of a PDF with the pdfinfo tool. It returns -1 when the tool does not finish
// within 30 seconds or prints no "Pages:" line, so a failure never matches an expected count.
int pdfPages(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(30000)) return -1;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
    return -1;
}

struct PdfPrinterFixture {
    TempDir dir;
    TAppFrame frame;
    QStringList messages;
    PdfPrinterFixture() {
        // Records every message text and answers with the default button, picked by index d among
        // the offered buttons, so no question blocks a run.
        frame.OnMessageBox = [this](const QString& text, const TMsgDlgButtons& b, int d, int) {
            messages << text;
            return b.at(size_t(d));
        };
        // A fresh TPrinter for each test keeps the printer, output file and abort state from
        // carrying over between tests; the destructor removes it again.
        ReplacePrinter(std::make_unique<TPrinter>());
    }
    ~PdfPrinterFixture() { ReplacePrinter(nullptr); }
};

}  // namespace

TEST(PrintDialogWindow, ChoicesBecomeTheRunSettings) {
    PdfPrinterFixture fx;
    auto data = album();
    TPrintDialogState remembered;
    // Every page index gets the same grey 40 x 60 picture, so the dialog's previews need no
    // rendering.
    TPrintDialog dialog(nullptr, *data, remembered, [](int) {
        QImage i(40, 60, QImage::Format_RGB32);
        i.fill(Qt::gray);
        return i;
    });
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("印刷"));
    // Every page by default: four pages, named by page number.
    ASSERT_EQ(dialog.SheetList()->count(), 4);
    EXPECT_EQ(dialog.SheetList()->item(0)->text(), QStringLiteral("1ページ"));
    // With both covers designed there are three cover items: both covers, front only and back
    // only.
    EXPECT_EQ(dialog.CoverList()->count(), 3);
    // Pages 2 to 3; a range that ends before it starts cannot print.
    dialog.RangeButton()->setChecked(true);
    dialog.FirstPageEdit()->setValue(3);
    dialog.LastPageEdit()->setValue(2);
    EXPECT_FALSE(dialog.StartButton()->isEnabled());
    dialog.FirstPageEdit()->setValue(2);
    dialog.LastPageEdit()->setValue(9);
    EXPECT_EQ(dialog.LastPageEdit()->value(), 4);  // limited to the last page
    dialog.LastPageEdit()->setValue(3);
    ASSERT_TRUE(dialog.StartButton()->isEnabled());
    // Only the range's pages are listed now, pages 2 and 3.
    ASSERT_EQ(dialog.SheetList()->count(), 2);
    EXPECT_EQ(dialog.SheetList()->item(1)->text(), QStringLiteral("3ページ"));
    // The edits take millimetres and the offset is kept in tenths: left -2.0 becomes x -20 and top
    // 1.5 becomes y 15, as PrintOffset shows below.
    dialog.FromTopEdit()->setValue(1.5);
    dialog.FromLeftEdit()->setValue(-2.0);
    dialog.CopiesEdit()->setValue(2);
    const int pdf = dialog.PrinterList()->findText(platform::pdfPrinterName());
    ASSERT_GE(pdf, 0);
    dialog.PrinterList()->setCurrentIndex(pdf);
    const QString out = fx.dir.file("album.pdf");
    // The PDF printer writes to this file, which the page count below reads.
    Printer().SetOutputFile(out);

    // The run has finished by the time the click returns, so the checks below see its PDF and
    // LastPrint.
    dialog.StartButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const TPrintSpec& spec = dialog.Spec();
    // Page n is sheet n + 1, so pages 2 and 3 set sheets 3 and 4. The flags stop at the last
    // chosen sheet: five bytes, for sheets 0 to 4.
    EXPECT_EQ(spec.SheetFlags, QByteArray("\0\0\0\1\1", 5));
    EXPECT_EQ(spec.Copies, 2);
    EXPECT_EQ(spec.PrintOffset, QPoint(-20, 15));
    EXPECT_EQ(spec.Resolution, 360);  // album sheet paper, banded
    // The paper notice, and no size question: the printer has A4.
    EXPECT_EQ(fx.messages, QStringList{msg::albumSheetPaperNotice()});
    EXPECT_EQ(pdfPages(out), 4);  // two sheets, two copies each
    EXPECT_GT(data->LastPrint, 0);
    // The choices outlive the dialog.
    EXPECT_EQ(remembered.Choice, TPageChoice::Range);
    EXPECT_EQ(remembered.FirstPage, 2);
    EXPECT_EQ(remembered.Offset, QPoint(-20, 15));
    // Built from the remembered state alone, with no preview source, the new dialog restores the
    // range and lists the same two pages.
    TPrintDialog again(nullptr, *data, remembered);
    EXPECT_TRUE(again.RangeButton()->isChecked());
    EXPECT_EQ(again.SheetList()->count(), 2);
}

TEST(PrintProgressWindow, ShowsProgressAndClosingAbortsTheRun) {
    PdfPrinterFixture fx;
    auto data = album();
    // The PDF printer is chosen directly, with no dialog, and the output file below receives the
    // run.
    Printer().SetPrinter(platform::pdfPrinterName(), {}, {}, {});
    const QString out = fx.dir.file("aborted.pdf");
    Printer().SetOutputFile(out);
    TPrintSpec spec;
    // Sheets 2 to 5 are the four pages.
    spec.SelectSheets(QStringLiteral("2-5"), data->SheetCount());
    int shown = -1;
    bool closed = false;
    // Once the bar has moved: note it, then close the window.
    QTimer closer;
    // A zero-interval timer fires on each pass of the event loop that keeps running while
    // RunPrintCommand prints. That is how the progress window can be found and closed mid-run;
    // closed stops a second close.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = dynamic_cast<TPrintProgressWindow*>(w);
                window && window->isVisible() && window->Bar()->value() > 0 && !closed) {
                shown = window->Bar()->value();
                // close() returns whether the window accepted closing; shown keeps the bar's value
                // at that moment.
                closed = window->close();
            }
    });
    closer.start(0);
    // An aborted run returns false.
    EXPECT_FALSE(RunPrintCommand(nullptr, *data, spec));
    EXPECT_TRUE(closed);
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 10000);
    EXPECT_TRUE(Printer().Aborted());
    EXPECT_FALSE(Printer().Printing());
    EXPECT_EQ(data->LastPrint, 0);  // nothing was handed over
    // The aborted run leaves no output file behind.
    EXPECT_FALSE(QFile::exists(out));
    // Stopped so the closer's handler no longer runs during the second run.
    closer.stop();

    // Left alone, the same run prints every sheet and the bar moves on.
    int highest = 0;
    QTimer watch;
    // Keeps the highest bar value seen on any progress window during the uninterrupted run.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = dynamic_cast<TPrintProgressWindow*>(w))
                highest = std::max(highest, window->Bar()->value());
    });
    watch.start(0);
    // Same spec and output path: the file that was absent after the abort now holds all four
    // pages, one copy each.
    EXPECT_TRUE(RunPrintCommand(nullptr, *data, spec));
    EXPECT_GT(highest, 0);
    EXPECT_EQ(pdfPages(out), 4);
    EXPECT_GT(data->LastPrint, 0);
}

TEST(PrintDialogWindow, AsksForAMediaTypeOnPapersThatNeedOne) {
    PdfPrinterFixture fx;
    Printer().SetPrinter(platform::pdfPrinterName(), {}, {}, {});
    // A postcard document never printed: its media type must be picked first.
    TLabelData data;
    TMatrixPaperInfo card;
    card.SetPaperName(QStringLiteral("はがき フチあり"));
    card.SetGroupName(QStringLiteral("はがき"));
    card.SetPortraitSize(1000, 1480);
    card.FaceWidth = 1000, card.FaceHeight = 1480, card.FaceCountX = card.FaceCountY = 1;
    for (int s = 0; s < 3; ++s) {
        if (s >= data.SheetCount()) data.AddSheet();
        data.SelectSheet(s);
        data.SetSheetPaper(card);
    }
    data.SelectSheet(2);
    TPrintDialogState remembered;
    TPrintDialog dialog(nullptr, data, remembered);
    TOrvexFrame* frame = dialog.MediaFrame();
    // With a media type still to pick, the media frame is enabled.
    ASSERT_TRUE(frame->isEnabled());
    EXPECT_EQ(frame->title(), QStringLiteral("ベリオンかんたんプリント設定"));
    EXPECT_EQ(frame->MediaList()->currentIndex(), -1);  // nothing shown as chosen yet
    Printer().SetOutputFile(fx.dir.file("card.pdf"));
    // Starting without a media type shows the selectMediaType message and leaves the dialog
    // unaccepted.
    dialog.StartButton()->click();
    EXPECT_EQ(fx.messages, QStringList{msg::selectMediaType()});
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // Picking the album media in the list lets it print, with the paper and media written
    // into the printer.
    const int album = frame->MediaList()->findText(QStringLiteral("ｱﾙﾊﾞﾑ用紙"));
    ASSERT_GE(album, 0);
    frame->MediaList()->setCurrentIndex(album);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // test emits it to act as the user.
    emit frame->MediaList()->activated(album);
    EXPECT_TRUE(frame->MediaChosen());
    // Cleared so the next check sees only the messages of the second start.
    fx.messages.clear();
    dialog.StartButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(fx.messages.isEmpty()) << fx.messages.join(u'|').toStdString();
    QByteArray mode;
    // Reads back the device mode bytes the accepted run wrote into the printer, then checks their
    // media type and paper size fields.
    Printer().GetPrinter(nullptr, nullptr, nullptr, &mode);
    EXPECT_EQ(platform::devmode::u32(mode, platform::devmode::MediaType), 337u);
    EXPECT_EQ(platform::devmode::i16(mode, platform::devmode::PaperSize), 43);
}

TEST(PrinterSettingsDialog, PrinterPaperOrientationAndTheVendorPage) {
    PdfPrinterFixture fx;
    Printer().SetPrinter(platform::pdfPrinterName(), {}, {}, {});
    TPapersV2 catalogue;
    // The catalogue is read from the folder of the test executable.
    catalogue.Open(QCoreApplication::applicationDirPath() + "/corvane.ppr", true);
    TPaperPrintSetting setting(TPaperPrintSetting::CatalogueTable(catalogue));
    const TPaperInfo& sheet =
        *catalogue.Papers(catalogue.IndexOfPaper(QStringLiteral("フォトアルバム用紙 A4 写真2枚")));
    // The dialog opens for the two-photo album paper of the catalogue.
    TPrinterSettingsDialog dialog(nullptr, setting, sheet, true, false);
    dialog.resize(520, 440);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("プリンタの設定"));
    EXPECT_EQ(dialog.PrinterList()->currentText(), platform::pdfPrinterName());
    QStringList printers = dialog.Logic().Printers();
    // The logic's printer list is in sorted order.
    EXPECT_TRUE(std::is_sorted(printers.begin(), printers.end()));
    // The paper applied: A4 portrait, album media on the vendor page.
    EXPECT_EQ(dialog.PaperList()->currentText(), QStringLiteral("A4"));
    EXPECT_TRUE(dialog.PortraitButton()->isChecked());
    // The album paper selects the vendor page, with the album media chosen on it.
    EXPECT_EQ(dialog.Pages()->currentIndex(), int(TPrinterSettingsLogic::Page::Orvex));
    TOrvexFrame* frame = dialog.OrvexFrame();
    EXPECT_EQ(frame->MediaList()->currentText(), QStringLiteral("ｱﾙﾊﾞﾑ用紙"));
    // isVisibleTo(frame) tests visibility within the frame, whatever the state of the frame's own
    // ancestors.
    EXPECT_TRUE(frame->QualitySlider()->isVisibleTo(frame));  // two levels: the slider
    EXPECT_EQ(frame->QualitySlider()->maximum(), 2);
    EXPECT_TRUE(frame->BorderlessBox()->isVisibleTo(frame));
    // A screenshot is saved only when VELLUMO_SHOT_DIR names a folder.
    const QString shots = qEnvironmentVariable("VELLUMO_SHOT_DIR");
    if (!shots.isEmpty()) dialog.grab().save(shots + "/printer-settings.png");

    // The user-defined size names its millimetres; landscape writes orientation 2.
    const int user = dialog.PaperList()->findText(QStringLiteral("ユーザー定義(210 x 297mm)"));
    // On failure the message lists every paper item.
    EXPECT_GE(user, 0) << dialog.Logic().PaperItems().join(u'|').toStdString();
    dialog.LandscapeButton()->click();
    EXPECT_TRUE(dialog.LandscapeButton()->isChecked());
    // Landscape goes into the dialog's working device mode at once, before accept.
    EXPECT_EQ(dialog.Logic().Configuration()->DeviceMode()->Short(platform::devmode::Orientation),
              2);
    // Accepting hands that device mode to the printer, where orientation 2 and the unchanged media
    // type read back.
    dialog.accept();
    QByteArray mode;
    Printer().GetPrinter(nullptr, nullptr, nullptr, &mode);
    EXPECT_EQ(platform::devmode::i16(mode, platform::devmode::Orientation), 2);
    EXPECT_EQ(platform::devmode::u32(mode, platform::devmode::MediaType), 337u);
    EXPECT_TRUE(fx.messages.isEmpty());

    // Without the extension the page says so.
    SetOxsetLibraryPath(QStringLiteral("/nonexistent/OXSET32.so"));
    TPrinterSettingsDialog plain(nullptr, setting, sheet, true, false);
    SetOxsetLibraryPath({});
    EXPECT_EQ(plain.Pages()->currentIndex(), int(TPrinterSettingsLogic::Page::Other));
}

TEST(OrvexFrameLogic, QualityDisplay) {
    TOrvexData d;
    d.QualityLevels = 3;
    d.QualityPosition = 2;
    // Three levels with a position in them give the slider.
    EXPECT_EQ(TOrvexFrameLogic::DisplayOf(d), TQualityDisplay::Slider);
    d.QualityLevels = 1;
    // A single level gives no recommended settings.
    EXPECT_EQ(TOrvexFrameLogic::DisplayOf(d), TQualityDisplay::NoRecommendedSettings);
    d.QualityPosition = 0;  // a custom mode of the driver
    EXPECT_EQ(TOrvexFrameLogic::DisplayOf(d), TQualityDisplay::DetailedSettings);
    // Borderless shows only when the logic is built with true, even though the data offers it.
    EXPECT_FALSE(TOrvexFrameLogic(false).BorderlessVisible({.BorderlessOffered = true}));
    EXPECT_TRUE(TOrvexFrameLogic(true).BorderlessVisible({.BorderlessOffered = true}));
}
