// Placement through the private print server: the marked paper printed on the file: queue
// (PDF through the server's filters), the cups-pdf queue (PostScript turned back into PDF by
// Ghostscript) and the driverless queue (PWG raster, kept by ippeveprinter) lands where the
// paper puts its faces.
#include "PrintPlacement.h"
#include "printing/PrinterUtil.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QThread>

namespace {

// Empty unless the private print server's wrapper script set the variable, which is why each test
// asserts on it before doing anything else.
QString cupsDir() {
    return qEnvironmentVariable("VELLUMO_CUPS_DIR");
}

// The width check expects 2100 tenths of a millimetre (210 mm) at the given resolution; at 300 dpi
// that is 2100 * 300 / 254 ≈ 2480 pixels, within 3. Each mark must then be found within 2 pixels
// of where it was expected, in both x and y.
void expectMarks(const QImage& page, int dpi, const std::vector<QPointF>& expected) {
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(page.width(), 2100 * dpi / 254.0, 3);
    for (const QPointF& e : expected) {
        const QPointF found = findMark(page, dpi, e);
        EXPECT_NEAR(found.x(), e.x(), 2.0) << "mark at " << e.x() << "," << e.y();
        EXPECT_NEAR(found.y(), e.y(), 2.0) << "mark at " << e.x() << "," << e.y();
    }
}

// Generous: the filters run under the sanitizers beside other tests, and the ipp backend
// polls its printer at growing intervals.
void waitForJob(const QString& printer, int job) {
    TPrinterConfiguration config(printer, {});
    // Polls at most 900 times, 100 ms apart, so a job gets about 90 seconds; the assertion below
    // reports the job's final state if it never printed.
    for (int i = 0; i < 900 && GetJobStatus(config, job) != JOB_STATUS_PRINTED; ++i)
        QThread::msleep(100);
    ASSERT_EQ(GetJobStatus(config, job), JOB_STATUS_PRINTED);
}

}  // namespace

TEST(CupsPlacement, FileQueuePortraitLandscapeBorderless) {
    ASSERT_FALSE(cupsDir().isEmpty()) << "run through with-private-cupsd.sh";
    TempDir scratch;
    // Runs all four combinations of orientation and borderless against the same queue.
    for (const bool landscape : {false, true})
        for (const bool borderless : {false, true}) {
            SCOPED_TRACE(landscape ? "landscape" : "portrait");
            SCOPED_TRACE(borderless ? "borderless" : "bordered");
            // The printer is chosen again in every pass so that the borderless flag of this
            // combination takes effect before the marks are printed.
            choosePrinter(QStringLiteral("VellumoFile"), borderless);
            const auto expected = printMarks({landscape, borderless, QPoint(12, -21)});
            ASSERT_GT(Printer().JobId(), 0);
            // The file queue writes every job to the same file, so without this wait the read
            // below could pick up the previous pass's output.
            waitForJob(QStringLiteral("VellumoFile"), Printer().JobId());
            expectMarks(
                rasterisePdf(cupsDir() + QStringLiteral("/out/file.prn"), 300, scratch.path()), 300,
                expected);
        }
    // Clears the chosen printer so later tests do not inherit this queue.
    ReplacePrinter(nullptr);
}

TEST(CupsPlacement, CupsPdfQueuePortraitAndLandscape) {
    ASSERT_FALSE(cupsDir().isEmpty()) << "run through with-private-cupsd.sh";
    TempDir scratch;
    const QDir out(cupsDir() + QStringLiteral("/cups-pdf"));
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        // Lists the PDFs already present, so the one this job adds can be told apart by its name.
        const QStringList before = out.entryList({QStringLiteral("*.pdf")}, QDir::Files);
        choosePrinter(QStringLiteral("VellumoPdf"), false);
        const auto expected = printMarks({landscape, false, QPoint(-15, 30)});
        ASSERT_GT(Printer().JobId(), 0);
        waitForJob(QStringLiteral("VellumoPdf"), Printer().JobId());
        QString added;
        // Looks for the new file for up to 30 seconds after the job reports printed, sleeping
        // after each unsuccessful scan.
        for (int i = 0; i < 300 && added.isEmpty(); ++i, QThread::msleep(100))
            for (const QString& f : out.entryList({QStringLiteral("*.pdf")}, QDir::Files))
                if (!before.contains(f)) added = out.filePath(f);
        ASSERT_FALSE(added.isEmpty()) << "cups-pdf wrote no file";
        expectMarks(rasterisePdf(added, 300, scratch.path()), 300, expected);
    }
    ReplacePrinter(nullptr);
}

TEST(CupsPlacement, DriverlessQueueGetsRaster) {
    ASSERT_FALSE(cupsDir().isEmpty()) << "run through with-private-cupsd.sh";
    const QDir kept(cupsDir() + QStringLiteral("/ipp"));
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        const QStringList before = kept.entryList({QStringLiteral("*.pwg")}, QDir::Files);
        choosePrinter(QStringLiteral("VellumoIpp"), false);
        const auto expected = printMarks({landscape, false, {}});
        waitForJob(QStringLiteral("VellumoIpp"), Printer().JobId());
        QStringList now;
        for (int i = 0; i < 300; ++i, QThread::msleep(100)) {
            now = kept.entryList({QStringLiteral("*.pwg")}, QDir::Files);
            // Stops as soon as the number of files grows; the loop below then picks out the name
            // that was not there before.
            if (now.size() > before.size()) break;
        }
        QString added;
        for (const QString& f : now)
            if (!before.contains(f)) added = kept.filePath(f);
        ASSERT_FALSE(added.isEmpty());
        QFile f(added);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        int dpi = 0;
        // The resolution comes from the raster itself and is passed on, so mark positions and the
        // width check use the page's own dpi.
        const QImage page = readPwgPage(f.readAll(), &dpi);
        expectMarks(page, dpi, expected);
    }
    ReplacePrinter(nullptr);
}
