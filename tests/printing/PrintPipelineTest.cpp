// The print pipeline: band plans, sheet selections, borderless compensation, the
// placement of faces on the PDF printer (portrait, landscape, borderless, offset, without
// banding), PWG raster for driverless queues, and the between-sheets decisions.
#include "FakeSpooler.h"
#include "PrintPlacement.h"
#include "paper/Papers.h"
#include "platform/IntMath.h"
#include "printing/JobMonitor.h"
#include "printing/PrintDialogLogic.h"
#include "printing/PrinterCanvas.h"
#include "printing/StretchPrintPage.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRunner.h"

#include <gtest/gtest.h>

// With equal unit and pixel resolutions one unit is one pixel. The 3000 rows exceed one band, and
// the plan splits them into two equal bands of 1500 rather than a full band plus a remainder.
TEST(BandPlan, BandsStayUnderThePixelLimitAndTileTheTarget) {
    // 2000 x 3000 pixels: 2621 rows a band, two bands of 1500 rows.
    auto plan = PlanBands({0, 0, 2000, 3000}, 254, 254);
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0].Height, 1500);
    EXPECT_EQ(plan[1].Height, 1500);
    // 2000 rows fit in a single band.
    EXPECT_EQ(PlanBands({0, 0, 2000, 2000}, 254, 254).size(), 1u);

    // Odd sizes at another resolution: heights add up, rectangles tile without gaps.
    const TRect target{37, 91, 37 + 4961, 91 + 7017};
    // The target is in units of 600 per inch, rendered at 360 dpi. Its 7017 units become
    // mulDiv(7017, 360, 600) rows, about 4210, more than one band holds.
    plan = PlanBands(target, 600, 360);
    ASSERT_GT(plan.size(), 1u);
    int rows = 0, top = target.Top;
    for (const auto& b : plan) {
        // Each band's width times height stays within kBandPixelLimit; the product is taken in 64
        // bits so it cannot overflow.
        EXPECT_LE(qint64(b.Width) * b.Height, kBandPixelLimit);
        // Bands follow one another from the target's top with no gap or overlap, and each spans
        // the target's full width.
        EXPECT_EQ(b.Rect.Top, top);
        EXPECT_EQ(b.Rect.Left, target.Left);
        EXPECT_EQ(b.Rect.Right, target.Right);
        top = b.Rect.Bottom;
        rows += b.Height;
    }
    EXPECT_EQ(top, target.Bottom);
    // The band heights sum to the scaled height of the whole target, so no row is lost to
    // rounding.
    EXPECT_EQ(rows, platform::mulDiv(target.Height(), 360, 600));

    // Nothing to render, or a face wider than the limit: no division by zero.
    EXPECT_TRUE(PlanBands({5, 5, 5, 900}, 300, 254).empty());
    EXPECT_TRUE(PlanBands({0, 0, 10, 10}, 0, 254).empty());
    // When a single row is already over the limit, three rows give three bands of one row each.
    plan = PlanBands({0, 0, kBandPixelLimit + 10, 3}, 254, 254);
    EXPECT_EQ(plan.size(), 3u);
}

TEST(PrintSpec, FlagsGrowAndSheetListsParse) {
    TPrintSpec spec;
    // A flag beyond the array reads as false.
    EXPECT_FALSE(spec.SheetFlag(7));
    // Setting sheet 4 grows the flags to five bytes.
    spec.SetSheetFlag(4, true);
    EXPECT_EQ(spec.SheetFlags.size(), 5);
    // SelectSheets adds to flags already set. Sheet 4 stays selected, so sheets 0, 2, 3 and 4 are
    // chosen: four in all, the last being 4.
    spec.SelectSheets(QStringLiteral("0,2-3"), 6);
    EXPECT_EQ(spec.SelectedSheetCount(), 4);
    EXPECT_EQ(spec.LastSelectedSheet(), 4);
    EXPECT_FALSE(spec.SheetFlag(1));
    // A reversed range throws, and so does a sheet number equal to the sheet count.
    EXPECT_THROW(spec.SelectSheets(QStringLiteral("3-1"), 6), Exception);
    EXPECT_THROW(spec.SelectSheets(QStringLiteral("6"), 6), Exception);
    // With AllFaces off, a face is selected only by its own flag.
    spec.AllFaces = false;
    EXPECT_FALSE(spec.FaceSelected(0));
    spec.SetFaceFlag(0, true);
    EXPECT_TRUE(spec.FaceSelected(0));
}

// At 300 dpi the result, -276 and -396, is three times the -92 and -132 traced below.
TEST(PrintSite, BorderlessCompensationOffset) {
    // Valid, size, offset (-20, -30), extent 4800 x 6800, enlarged 103 / 100.
    const TBorderlessRecord r{1, 48, -20, -30, 4800, 6800, 103, 103, 100, 100, 0, 0};
    // dx = -20 - (4944 - 4800) / 2 = -92, dy = -30 - (7004 - 6800) / 2 = -132, at 300 dpi.
    EXPECT_EQ(BorderlessOffset(r, 300), QPoint(-276, -396));
    // At the record's own resolution the denominator is used.
    EXPECT_EQ(BorderlessOffset(r, 103), QPoint(-92, -132));
    // Setting element 6, the first 103, to 100 leaves the other ratio at 103, yet no offset
    // results at all, not even the stored -20 and -30.
    TBorderlessRecord same = r;
    same[6] = 100;
    EXPECT_EQ(BorderlessOffset(same, 300), QPoint());
    // With a second argument of 1 the render resolution is 254, whatever the printer's 600; with 2
    // it is the printer's 600.
    EXPECT_EQ(PrintRenderResolution(TPrintSpec{}, 1, 600), 254);
    EXPECT_EQ(PrintRenderResolution(TPrintSpec{}, 2, 600), 600);
}

TEST(PrinterCanvas, RasterResolutionIsCapped) {
    // A4 at 600 dpi would be 139 MB of page raster.
    const int dpi = TPrinterCanvas::CanvasResolution({2100, 2970}, 600);
    EXPECT_LT(dpi, 600);
    EXPECT_LE(qint64(2100 * dpi / 254) * (2970 * dpi / 254), TPrinterCanvas::kMaxRasterPixels);
    EXPECT_EQ(TPrinterCanvas::CanvasResolution({2100, 2970}, 300), 300);
}

// The parameters are landscape, borderless and the banding override.
class PdfPlacement : public ::testing::TestWithParam<std::tuple<bool, bool, int>> {};

TEST_P(PdfPlacement, MarksLandWhereThePaperPutsThem) {
    const auto [landscape, borderless, banding] = GetParam();
    TempDir dir;
    const QString pdf = dir.file("out.pdf");
    choosePrinter(platform::pdfPrinterName(), borderless);
    Printer().SetOutputFile(pdf);
    // Each orientation gets its own print offset, in the paper's units.
    PlacementCase c{landscape, borderless, landscape ? QPoint(-37, 52) : QPoint(15, -8)};
    auto paper = markedPaper(landscape);
    std::vector<QPointF> expected;
    {
        // printMarks with the banding asked for.
        TPaperPrintDocument doc(*paper);
        // Each face gets one 40 x 40 unit mark, centred where markCentres puts that face's mark.
        doc.MakeFaceObjects = [&](int face) {
            std::vector<std::unique_ptr<TDrawObject>> v;
            const QPointF m = markCentres(*paper)[size_t(face)];
            v.push_back(std::make_unique<TPrintMark>(
                TRect{int(m.x()) - 20, int(m.y()) - 20, int(m.x()) + 20, int(m.y()) + 20}));
            return v;
        };
        TPrintSpec spec;
        // Only sheet 0 is printed.
        spec.SetSheetFlag(0, true);
        spec.PrintOffset = c.offset;
        TPrintSite site(doc, nullptr, spec);
        // Replaces the site's own banding choice with this case's value.
        site.BandingOverride = banding;
        site.Print();
        EXPECT_EQ(Printer().JobId(), 0);  // the PDF printer has no queue to wait for
        // Each expected position is the mark centre plus the offset. In landscape the point is
        // turned onto the upright A4 media, (x, y) becoming (y, 2970 - x), so a centre at (500,
        // 300) lands at (300, 2470).
        for (QPointF m : markCentres(*paper)) {
            m += QPointF(c.offset);
            expected.push_back(landscape ? QPointF(m.y(), 2970 - m.x()) : m);
        }
    }
    const QImage page = rasterisePdf(pdf, 300, dir.path());
    ASSERT_FALSE(page.isNull());
    // 2100 units at 300 dpi is about 2480 pixels, the portrait width even for landscape paper.
    EXPECT_NEAR(page.width(), 2100 * 300 / 254.0, 2);  // the media stays upright
    for (const QPointF& e : expected) {
        // Each found mark must lie within 2 of the expected centre on both axes.
        const QPointF found = findMark(page, 300, e);
        EXPECT_NEAR(found.x(), e.x(), 2.0) << "mark at " << e.x() << "," << e.y();
        EXPECT_NEAR(found.y(), e.y(), 2.0) << "mark at " << e.x() << "," << e.y();
    }
}

// All four pairs of orientation and borderless with banding 1, plus portrait with banding 0 and
// landscape with banding 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, PdfPlacement,
    ::testing::Values(std::make_tuple(false, false, 1), std::make_tuple(true, false, 1),
                      std::make_tuple(false, true, 1), std::make_tuple(true, true, 1),
                      std::make_tuple(false, false, 0), std::make_tuple(true, false, 2)));

namespace {

// A spooler whose printers keep what they are sent, each job with its own id.
class RecordingSpooler : public FakeSpooler {
public:
    // A job collects its bytes until finish, which files them with the spooler and returns the
    // job's id.
    struct Doc : platform::SpoolerDocument {
        Doc(RecordingSpooler& s, int id) : s(s), id(id) {}
        void write(const QByteArray& b) override { bytes += b; }
        int finish() override {
            s.sent.push_back(bytes);
            return id;
        }
        int jobId() const override { return id; }
        RecordingSpooler& s;
        int id;
        QByteArray bytes;
    };
    std::unique_ptr<platform::SpoolerDocument> startJob(const QString& name, const QString& t,
                                                        const platform::SpoolerOptions& o,
                                                        const QString& f) override {
        // The base call keeps FakeSpooler's own records, such as lastOptions, which the PWG test
        // reads.
        FakeSpooler::startJob(name, t, o, f);
        formats << f;
        // lastId starts at 100 and is raised before use, so jobs are numbered 101, 102 and so on.
        return std::make_unique<Doc>(*this, ++lastId);
    }
    std::vector<QByteArray> sent;
    QStringList formats;
    int lastId = 100;
};

// Sheets of blank faces on a one-face A4 paper.
class SheetsDocument : public IPrintDocument {
public:
    explicit SheetsDocument(int sheets) : sheets_(sheets), paper_(markedPaper(false)) {}
    TPaperInfo& Paper() override { return *paper_; }
    int SheetCount() override { return sheets_; }
    void SetCurrentSheet(int) override {}
    bool SheetHasKvr(int) override { return false; }
    // Every face reports objects and gets one mark, so each selected sheet has something to send.
    bool HasFaceObjects(int) override { return true; }
    std::vector<std::unique_ptr<TDrawObject>> FaceObjects(int) override {
        std::vector<std::unique_ptr<TDrawObject>> v;
        v.push_back(std::make_unique<TPrintMark>(TRect{200, 200, 300, 300}));
        return v;
    }

private:
    int sheets_;
    std::unique_ptr<TPaperInfo> paper_;
};

struct SheetRun {
    std::vector<int> asked;  // job ids the handler saw
    std::vector<int> sent;   // sheets handed over
};

// Prints sheets of marks to a recording photo printer with the given selection and gives reply to
// every between-sheets question. It returns the job ids asked about and the sheets sent.
SheetRun runSheets(int sheets, const QString& selection, uint8_t reply,
                   TPhasedProgressBase* progress = nullptr) {
    RecordingSpooler spooler;
    spooler.addPhotoPrinter(QStringLiteral("Photo"));
    choosePrinter(QStringLiteral("Photo"), false);
    SheetsDocument doc(sheets);
    TPrintSpec spec;
    spec.SelectSheets(selection, sheets);
    TPrintSite site(doc, progress, spec);
    SheetRun run;
    // The handler sees each finished job's id and sets the reply byte the site then acts on.
    site.OnSheetDone = [&](int id, uint8_t& r) {
        run.asked.push_back(id);
        r = reply;
    };
    site.Print();
    run.sent = site.SheetsSent();
    // There is one spooled document per sheet sent: each sheet is its own job.
    EXPECT_EQ(spooler.sent.size(), run.sent.size());
    // The chosen printer is dropped before the local spooler is destroyed at return.
    ReplacePrinter(nullptr);
    return run;
}

}  // namespace

TEST(JobPerSheet, WaitsFollowEverySelectedSheetButTheLast) {
    // With three sheets, questions follow jobs 101 and 102 but not 103, the last.
    auto run = runSheets(3, QStringLiteral("0-2"), 0);
    EXPECT_EQ(run.sent, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(run.asked, (std::vector<int>{101, 102}));
    // The last selected sheet is not the document's last: still no wait after it.
    run = runSheets(4, QStringLiteral("0-1"), 0);
    // A single question, after job 101 of sheet 0.
    EXPECT_EQ(run.asked, (std::vector<int>{101}));
    // Only the document's last sheet: nothing to wait for.
    run = runSheets(4, QStringLiteral("3"), 0);
    EXPECT_TRUE(run.asked.empty());
    // "残りページをすべてスプール": no further waits; "印刷中止": nothing more is sent.
    run = runSheets(4, QStringLiteral("0-3"), SheetDoneReply(TWaitResult::SpoolAll));
    EXPECT_EQ(run.asked.size(), 1u);
    EXPECT_EQ(run.sent.size(), 4u);
    // Answering Abort to sheet 0's question means only sheet 0 goes out.
    run = runSheets(4, QStringLiteral("0-3"), SheetDoneReply(TWaitResult::Abort));
    EXPECT_EQ(run.sent, (std::vector<int>{0}));

    // The run's progress only moves forward and every phase it begins ends.
    struct Recorder : TPhasedProgressBase {
        // Records every value the run's progress reports.
        void Changed(int value) override { values.push_back(value); }
        std::vector<int> values;
    } progress;
    runSheets(3, QStringLiteral("0-2"), 0, &progress);
    ASSERT_FALSE(progress.values.empty());
    // The values never decrease.
    EXPECT_TRUE(std::is_sorted(progress.values.begin(), progress.values.end()));
    EXPECT_GE(progress.values.back(), 5000);
    EXPECT_LE(progress.values.back(), 10000);
    // Depth 0 means every phase that was begun was also ended.
    EXPECT_EQ(progress.Depth(), 0);
}

TEST(JobMonitor, WaitEndsWhenTheJobLeavesTheQueue) {
    FakeSpooler spooler;
    auto& p = spooler.addPhotoPrinter(QStringLiteral("Photo"));
    choosePrinter(QStringLiteral("Photo"), false);
    // Two queued jobs, with ids 7 and 9.
    p.jobs = {{7, QStringLiteral("a"), 5, 0}, {9, QStringLiteral("b"), 3, 0}};
    TPrintJobIDPeeker peeker;
    EXPECT_EQ(peeker.GetJobID(), 9);  // no id recorded: the newest in the queue
    // Once a sheet's job id has been recorded, that id is returned.
    peeker.SheetSent(7);
    EXPECT_EQ(peeker.GetJobID(), 7);
    TPrintJobWait wait(7);
    // Job 7 is still queued in state 5, so the wait goes on.
    EXPECT_FALSE(wait.Poll());
    // Changing its state to 9 ends the wait.
    p.jobs[0].state = 9;
    EXPECT_TRUE(wait.Poll());
    p.jobs.clear();  // deleted by the user
    // A job no longer in the queue at all also ends the wait.
    EXPECT_TRUE(TPrintJobWait(9).Poll());
    ReplacePrinter(nullptr);
}

TEST(PwgOutput, DriverlessQueuesGetRasterWithTheMarks) {
    RecordingSpooler spooler;
    auto& p = spooler.addPhotoPrinter(QStringLiteral("Everywhere"));
    // A driver name of the IPP Everywhere kind makes this a driverless queue.
    p.info.driver = QStringLiteral("Test Photo - IPP Everywhere");
    // Sets the printer's default resolution; readPwgPage reports the resolution actually used.
    p.caps.defaultResolution = QSize(300, 300);
    choosePrinter(QStringLiteral("Everywhere"), false);
    // Landscape paper, so the marks are turned onto the upright media as in the PDF test.
    auto paper = markedPaper(true);
    TPaperPrintDocument doc(*paper);
    doc.MakeFaceObjects = [&](int face) {
        std::vector<std::unique_ptr<TDrawObject>> v;
        const QPointF m = markCentres(*paper)[size_t(face)];
        v.push_back(std::make_unique<TPrintMark>(
            TRect{int(m.x()) - 20, int(m.y()) - 20, int(m.x()) + 20, int(m.y()) + 20}));
        return v;
    };
    TPrintSpec spec;
    spec.SetSheetFlag(0, true);
    TPrintSite(doc, nullptr, spec).Print();
    ASSERT_EQ(spooler.sent.size(), 1u);
    // The job is PWG raster and carries no orientation option; the width check below shows the
    // page is laid out upright.
    EXPECT_EQ(spooler.formats.front(), QStringLiteral("image/pwg-raster"));
    for (const auto& [name, value] : spooler.lastOptions)
        EXPECT_NE(name, QStringLiteral("orientation-requested"));

    int dpi = 0;
    const QImage page = readPwgPage(spooler.sent.front(), &dpi);
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(page.width(), 2100 * dpi / 254.0, 2);
    for (QPointF m : markCentres(*paper)) {
        // The same turn as in the PDF test: (x, y) becomes (y, 2970 - x).
        const QPointF e(m.y(), 2970 - m.x());
        const QPointF found = findMark(page, dpi, e);
        EXPECT_NEAR(found.x(), e.x(), 2.0);
        EXPECT_NEAR(found.y(), e.y(), 2.0);
    }
    ReplacePrinter(nullptr);
}

TEST(PrintTool, PrintsCatalogueFacesToPdf) {
    TempDir dir;
    // The catalogue built beside the binaries, and one of its disc label papers.
    const QString catalogue = QStringLiteral(VELLUMO_BIN_DIR "/corvane.ppr");
    const QString disc = QStringLiteral("CD/DVDラベル 2面 内径41mm");
    const QString pdf = dir.file("disc.pdf");
    // Prints the paper's faces to a PDF with outlines, moved 10 units right and 10 up.
    const ToolRun r =
        RunTool(QStringLiteral(VELLUMO_TOOL),
                {"print", catalogue, disc, "--pdf", pdf, "--outline", "--offset", "10,-10"}, dir);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The PDF printer reports job 0, as in the placement test.
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("job 0: completed"));
    TPapers papers;
    papers.Open(catalogue, true);
    TFaceInfo face;
    papers.Papers(papers.IndexOfPaper(disc))->GetFaceInfo(0, face);
    // The first face's outer rectangle locates the outline.
    const TRect outer = face.OuterRect();
    const QImage page = rasterisePdf(pdf, 254, dir.path());
    ASSERT_FALSE(page.isNull());
    // The outline's leftmost point, moved by the offset (one pixel a unit at 254 dpi).
    const int y = (outer.Top + outer.Bottom) / 2 - 10, x = outer.Left + 10;
    int darkest = 255;
    // Taking the darkest of seven pixels across x allows for the line's width and for rounding.
    for (int dx = -3; dx <= 3; ++dx) darkest = std::min(darkest, qGray(page.pixel(x + dx, y)));
    EXPECT_LT(darkest, 128);
    // Twenty pixels further left the page is white.
    EXPECT_EQ(qGray(page.pixel(x - 20, y)), 255);
    // The same command without --pdf exits non-zero.
    EXPECT_NE(RunTool(QStringLiteral(VELLUMO_TOOL), {"print", catalogue, disc}, dir).code, 0);
}

TEST(PrintTool, PrintedAlbumLooksLikeItsRendering) {
    TempDir dir;
    const QString tool = QStringLiteral(VELLUMO_TOOL);
    const QString catalogue = QStringLiteral(VELLUMO_BIN_DIR "/corvane.ppr");
    const QString album = dir.file("a.vld");
    // A new album on the two-photo album paper.
    ASSERT_EQ(
        RunTool(tool, {"album", "new", catalogue, "フォトアルバム用紙 A4 写真2枚", album}, dir)
            .code,
        0);
    // The empty photo frame shows on screen but never prints.
    const QString text = dir.write("l.txt", R"(list 3
object TLOAlbumPhoto
  Left = 800
  Top = 100
  Width = 900
  Height = 500
end
object TLOCircle
  Left = 100
  Top = 150
  Width = 600
  Height = 400
  FillColor.Color = clRed
  FillInside = True
end
object TLOWizardText
  Left = 200
  Top = 700
  Width = 1200
  Height = 300
  Text.Strings = ('Album 2026')
  Font.Name = 'IPAPGothic'
  Font.Size = 45
end
)");
    const QString list = dir.file("l.lst");
    // The text is built into an object list, which is then put on sheet 2, face 0, the first page.
    ASSERT_EQ(RunTool(tool, {"stream", "build", "--list", text, list}, dir).code, 0);
    ToolRun r = RunTool(tool, {"album", "put", album, "--sheet", "2", "--face", "0", list}, dir);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString pdf = dir.file("a.pdf"), png = dir.file("r.png");
    // The whole album is printed to PDF.
    r = RunTool(tool, {"print", album, "--pdf", pdf}, dir);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("job 0: completed"));
    // Sheet 2 is rendered at 50 dpi with --print, to compare against what the printer got.
    ASSERT_EQ(
        RunTool(tool, {"album", "render", album, "--sheet", "2", "--dpi", "50", "--print", png},
                dir)
            .code,
        0);
    // The PDF is rasterised at the same 50 dpi.
    const QImage printed = rasterisePdf(pdf, 50, dir.path()), rendered(png);
    ASSERT_FALSE(printed.isNull());
    ASSERT_FALSE(rendered.isNull());
    // Same picture, the rendering without the media's last partial pixel.
    ASSERT_LE(std::abs(printed.width() - rendered.width()), 1);
    ASSERT_LE(std::abs(printed.height() - rendered.height()), 1);
    qint64 diff = 0, inked = 0, silver = 0;
    const int w = std::min(printed.width(), rendered.width()),
              h = std::min(printed.height(), rendered.height());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int a = qGray(printed.pixel(x, y)), b = qGray(rendered.pixel(x, y));
            diff += std::abs(a - b);
            // Dark pixels of the rendering count as inked; at least 200 of them show there is a
            // real picture to compare.
            inked += b < 200;
            // Counts printed pixels that are exactly 0xC0 grey.
            silver += printed.pixel(x, y) == qRgb(0xC0, 0xC0, 0xC0);
        }
    EXPECT_LT(silver, 50);  // no empty-frame placeholder on paper
    EXPECT_GT(inked, 200);
    // The mean grey difference per pixel must stay under 4 of 255.
    EXPECT_LT(double(diff) / (w * h), 4.0);
}

TEST(PrintDialog, PageChoicesSelectSheetsAndTheSizeQuestion) {
    // Covers and five pages.
    const TPrintDialogLogic logic(7, true, true);
    EXPECT_EQ(logic.CoverItems(), (QStringList{"表表紙+裏表紙", "表表紙のみ", "裏表紙のみ"}));
    TPrintSpec spec;
    TPrintDialogState s;
    // A default state prints every page, sheets 2 to 6.
    logic.Apply(s, spec);
    EXPECT_EQ(spec.SheetFlags, QByteArray("\0\0\1\1\1\1\1", 7));
    s.Choice = TPageChoice::Range;
    s.FirstPage = -4;
    s.LastPage = 9;
    s.Offset = {1200, -5};
    // Clamp pulls the range into pages 1 to 5 and the x offset down to 999; y -5 already lies in
    // range.
    logic.Clamp(s);
    EXPECT_EQ(s.FirstPage, 1);
    EXPECT_EQ(s.LastPage, 5);
    EXPECT_EQ(s.Offset, QPoint(999, -5));
    s.FirstPage = 2;
    s.LastPage = 3;
    // Apply rebuilds the flags rather than adding to them. Pages 2 and 3 leave only sheets 3 and 4
    // set, in five bytes.
    logic.Apply(s, spec);
    EXPECT_EQ(spec.SheetFlags, QByteArray("\0\0\0\1\1", 5));
    EXPECT_EQ(spec.PrintOffset, QPoint(999, -5));
    // Last page 3 now comes before first page 4.
    s.FirstPage = 4;  // an empty range cannot start
    EXPECT_FALSE(logic.CanStart(s));
    s.Choice = TPageChoice::Covers;
    // Cover item 2, back cover only, flags sheet 1 alone.
    s.CoverItem = 2;
    logic.Apply(s, spec);
    EXPECT_EQ(spec.SheetFlags, QByteArray("\0\1", 2));
    // Only a back cover: one item, and no covers at all disables the choice.
    EXPECT_EQ(TPrintDialogLogic(3, false, true).CoverItems(), QStringList{"裏表紙のみ"});
    // With neither cover designed, the cover choice is disabled.
    EXPECT_FALSE(TPrintDialogLogic(3, false, false).CoversEnabled());

    // Differences of 1 and 11 units count as the same size; 20 units on one side count as
    // different.
    EXPECT_FALSE(PaperSizeDiffers({2099, 2981}, {2100, 2970}));
    EXPECT_TRUE(PaperSizeDiffers({2100, 2990}, {2100, 2970}));
}
