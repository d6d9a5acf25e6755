// The built-in PDF printer: each job's document (a PDF) becomes one file, written beside
// the target and renamed over it when the job finishes.
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/spooler/Spooler.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {
namespace {

// Sizes in 1/100 mm; each is offered with 3 mm margins and without borders.
struct Size {
    const char* name;
    const char* label;
    int width, length;
};
// Each entry yields two media in capabilities, one with kMargin on every side and one borderless,
// so these 13 sizes give 26 entries.
constexpr Size kSizes[] = {
    {"iso_a3_297x420mm", "A3", 29700, 42000},
    {"iso_a4_210x297mm", "A4", 21000, 29700},
    {"iso_a5_148x210mm", "A5", 14800, 21000},
    {"iso_a6_105x148mm", "A6", 10500, 14800},
    {"jis_b4_257x364mm", "B4 (JIS)", 25700, 36400},
    {"jis_b5_182x257mm", "B5 (JIS)", 18200, 25700},
    {"jis_b6_128x182mm", "B6 (JIS)", 12800, 18200},
    {"jpn_hagaki_100x148mm", "Postcard", 10000, 14800},
    {"oe_photo-l_3.5x5in", "L", 8890, 12700},
    {"na_5x7_5x7in", "2L", 12700, 17780},
    {"na_index-4x6_4x6in", "4x6", 10160, 15240},
    {"na_letter_8.5x11in", "Letter", 21590, 27940},
    {"na_legal_8.5x14in", "Legal", 21590, 35560},
};
constexpr int kMargin = 300;

// Streams a job's bytes into a FileReplacement opened at construction. write and finish turn file
// errors into printJobFailed exceptions that carry the file error's message, and finish returns
// the job number the spooler gave.
class PdfDocument : public SpoolerDocument {
public:
    PdfDocument(const QString& path, int job) : file_(start(path)), job_(job) {}
    void write(const QByteArray& bytes) override {
        try {
            file_->write(bytes);
        } catch (const FileError& e) {
            throw Exception(msg::printJobFailed(e.message()));
        }
    }
    int finish() override {
        try {
            file_->commit();
        } catch (const FileError& e) {
            throw Exception(msg::printJobFailed(e.message()));
        }
        return job_;
    }

private:
    // Creates the target's directory first so the replacement can be made beside the target; a
    // failed mkpath reports the directory path as its failure text.
    static std::unique_ptr<FileReplacement> start(const QString& path) {
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            throw Exception(msg::printJobFailed(QFileInfo(path).absolutePath()));
        try {
            return std::make_unique<FileReplacement>(path);
        } catch (const FileError& e) {
            throw Exception(msg::printJobFailed(e.message()));
        }
    }

    std::unique_ptr<FileReplacement> file_;  // an unfinished job leaves no file behind
    int job_;
};

// Serves one printer, the one named by pdfPrinterName(); any other name gives nullopt or
// invalidPrinterName. No job list is kept, so cancelJob always refuses and jobs is always empty.
class PdfFileSpooler : public Spooler {
public:
    // printer() with its own name always returns a value, so the dereference holds.
    std::vector<SpoolerPrinterInfo> printers() override { return {*printer(pdfPrinterName())}; }

    std::optional<SpoolerPrinterInfo> printer(const QString& name) override {
        if (name != pdfPrinterName()) return std::nullopt;
        return SpoolerPrinterInfo{name, false, QStringLiteral("Vellumo PDF"),
                                  QStringLiteral("idle"), QStringLiteral("file:")};
    }

    // Defaults are A4, quality 4, colour and 300 dpi. Custom sizes range from 1000 x 1000 to
    // 100000 x 200000, in the same 1/100 mm units: 10 mm square up to 1 m by 2 m.
    SpoolerCapabilities capabilities(const QString& name) override {
        if (name != pdfPrinterName()) throw Exception(msg::invalidPrinterName());
        SpoolerCapabilities c;
        for (const Size& s : kSizes) {
            const QString n = QString::fromLatin1(s.name), l = QString::fromLatin1(s.label);
            c.media.push_back({n, l, s.width, s.length, kMargin, kMargin, kMargin, kMargin});
            c.media.push_back({n, l, s.width, s.length, 0, 0, 0, 0});
        }
        c.defaultMedia = QStringLiteral("iso_a4_210x297mm");
        c.qualities = {4, 5};
        c.defaultQuality = 4;
        c.colorModes = {QStringLiteral("color")};
        c.defaultColorMode = c.colorModes.front();
        c.resolutions = {QSize(300, 300), QSize(600, 600)};
        c.defaultResolution = QSize(300, 300);
        c.customSizes = true;
        c.customMin = QSize(1000, 1000);
        c.customMax = QSize(100000, 200000);
        return c;
    }

    // Only PDF input is accepted.
    std::unique_ptr<SpoolerDocument> startJob(const QString& printerName, const QString& title,
                                              const SpoolerOptions& options,
                                              const QString& format) override {
        if (printerName != pdfPrinterName()) throw Exception(msg::invalidPrinterName());
        if (format != u"application/pdf") throw Exception(msg::printJobFailed(format));
        QString path;
        // When output-file appears more than once, the last one wins.
        for (const auto& [name, value] : options)
            if (name == u"output-file") path = value;
        // Without output-file, the title names a file in the Documents folder, with slashes
        // replaced so it stays one name. Title "a/b" gives a_b.pdf, and an empty title gives
        // Vellumo.pdf.
        if (path.isEmpty()) {
            QString base = title;
            base.replace(u'/', u'_');
            if (base.isEmpty()) base = QStringLiteral("Vellumo");
            path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u'/' +
                   base + QStringLiteral(".pdf");
        }
        // Job numbers count up from 1 within each PdfFileSpooler.
        return std::make_unique<PdfDocument>(path, ++lastJob_);
    }

    bool cancelJob(const QString&, int) override { return false; }
    std::vector<SpoolerJobInfo> jobs(const QString&, bool) override { return {}; }

private:
    int lastJob_ = 0;
};

// CUPS first, then the PDF printer; a name goes to the spooler that knows it.
class SystemSpooler : public Spooler {
public:
    // A CUPS queue bearing the PDF printer's name is dropped, so the name appears once and always
    // means the built-in printer, as of() routes it.
    std::vector<SpoolerPrinterInfo> printers() override {
        std::vector<SpoolerPrinterInfo> out = cups_->printers();
        std::erase_if(out, [](const SpoolerPrinterInfo& p) { return p.name == pdfPrinterName(); });
        out.push_back(*pdf_->printer(pdfPrinterName()));
        return out;
    }
    std::optional<SpoolerPrinterInfo> printer(const QString& name) override {
        return of(name).printer(name);
    }
    SpoolerCapabilities capabilities(const QString& name) override {
        return of(name).capabilities(name);
    }
    std::unique_ptr<SpoolerDocument> startJob(const QString& p, const QString& title,
                                              const SpoolerOptions& options,
                                              const QString& format) override {
        return of(p).startJob(p, title, options, format);
    }
    bool cancelJob(const QString& p, int jobId) override { return of(p).cancelJob(p, jobId); }
    std::vector<SpoolerJobInfo> jobs(const QString& p, bool activeOnly) override {
        return of(p).jobs(p, activeOnly);
    }

private:
    // Routing is by name alone: any name other than the PDF printer's, known or not, goes to
    // cups_.
    Spooler& of(const QString& name) { return name == pdfPrinterName() ? *pdf_ : *cups_; }
    // Both spoolers are made when the SystemSpooler is constructed, cups_ first by declaration
    // order.
    std::unique_ptr<Spooler> cups_ = makeCupsSpooler();
    std::unique_ptr<Spooler> pdf_ = makePdfFileSpooler();
};

// While set, systemSpooler returns this in place of the built-in spooler. It is not owned, so the
// caller keeps it alive until it is replaced or cleared with nullptr.
Spooler* installed = nullptr;

}  // namespace

std::unique_ptr<Spooler> makePdfFileSpooler() {
    return std::make_unique<PdfFileSpooler>();
}

// The built-in SystemSpooler is created on the first call even when a spooler is installed.
Spooler& systemSpooler() {
    static SystemSpooler system;
    return installed ? *installed : system;
}

void installSpooler(Spooler* spooler) {
    installed = spooler;
}

// Every name check in this file compares against this value.
QString pdfPrinterName() {
    return msg::pdfPrinterName();
}

}  // namespace platform
