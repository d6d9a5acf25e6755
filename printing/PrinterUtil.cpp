/*
 * Wraps the system spooler and the framework's current printer: which printers open, which one the
 * framework uses, job queries and page geometry in caller units. EnsureUsablePrinter and
 * RevalidateCurrentPrinter point the framework's printer at an openable queue, and several helpers
 * call them first. Paper checks combine the extents of a freshly built configuration with the
 * vendor extension's media list.
 */
#include "printing/PrinterUtil.h"

#include "platform/Exception.h"
#include "platform/Messages.h"
#include "printing/OXDI.h"
#include "printing/Printer.h"

#include <QFile>

namespace {

platform::Spooler& spooler() {
    return platform::systemSpooler();
}

bool select(const QString& name) {
    Printer().SetPrinter(name, GetDriverName(name), GetPortName(name), {});
    return Printer().PrinterIndex() >= 0;
}

}  // namespace

bool EnsureUsablePrinter() {
    try {
        QString def;
        for (const auto& p : spooler().printers())
            if (p.isDefault && def.isEmpty()) def = p.name;
        const QStringList& list = Printer().Printers();
        // The spooler's default is used only when the framework also lists it and it opens;
        // otherwise the first openable listed printer; an exception or no candidate gives false.
        if (!def.isEmpty() && list.contains(def) && CanOpenPrinter(def)) return select(def);
        for (const QString& name : list)
            if (CanOpenPrinter(name)) return select(name);
    } catch (const std::exception&) {
    }
    return false;
}

IPrinterConfigurationPtr NamedOrCurrentPrinterConfiguration(const QString& name) {
    if (!name.isEmpty()) return PrinterConfiguration(name, GetPortName(name));
    // Without a name, the framework's printer is made usable first; that result is not checked.
    EnsureUsablePrinter();
    return CurrentPrinterConfiguration();
}

bool RunPrinterSetup(QWidget* owner) {
    EnsureUsablePrinter();
    const auto configuration = CurrentPrinterConfiguration();
    if (!configuration || !configuration->ShowProperties(owner)) return false;
    configuration->ApplyToPrinter();
    return true;
}

bool RevalidateCurrentPrinter() {
    QString device, driver, port;
    QByteArray mode;
    // The settings are captured before the printer object is replaced, so they can be set on the
    // new one.
    Printer().GetPrinter(&device, &driver, &port, &mode);
    ReplacePrinter(std::make_unique<TPrinter>());
    // A successful restore returns false (printer unchanged); a vanished or unopenable printer, or
    // a throwing SetPrinter, falls back to EnsureUsablePrinter and returns true.
    if (!device.isEmpty() && Printer().Printers().contains(device) && CanOpenPrinter(device)) {
        try {
            Printer().SetPrinter(device, driver, port, mode);
            return false;
        } catch (const std::exception&) {
        }
    }
    EnsureUsablePrinter();
    return true;
}

void ListUsablePrinters(QStringList& strings) {
    for (const auto& p : spooler().printers())
        if (CanOpenPrinter(p.name)) strings << p.name;
}

namespace {
platform::SpoolerPrinterInfo openPrinter(const QString& printer) {
    const auto info = spooler().printer(printer);
    // A printer unknown to the spooler throws, so GetDriverName and GetPortName throw too.
    if (!info) throw Exception(msg::invalidPrinterName());
    return *info;
}
}  // namespace

QString GetDriverName(const QString& printer) {
    return openPrinter(printer).driver;
}
QString GetPortName(const QString& printer) {
    return openPrinter(printer).port;
}

// The vendor's queues. The driver extension we ship serves every printer the spooler
// knows, CUPS queues and the PDF printer alike, so every openable printer counts as the
// vendor's; a driver named as the vendor's counts as well. This is the one place that
// decides it.
bool IsOrvexPrinter(const QString& printer) {
    try {
        const auto info = openPrinter(printer);
        return info.driver.toUpper().contains(u"ORVEX") || !info.name.isEmpty();
    } catch (const std::exception&) {
        return false;
    }
}

bool CanOpenPrinter(const QString& printer) {
    try {
        return spooler().printer(printer).has_value();
    } catch (const std::exception&) {
        return false;
    }
}

// Every printer goes through the spooler.
bool IsSpooledPrinter(const IPrinterConfiguration&) {
    return true;
}

int GetJobStatus(const IPrinterConfiguration& printer, int jobId) {
    for (const auto& j : spooler().jobs(printer.DeviceName(), false))
        if (j.id == jobId) return JobStateOf(j.state).StatusBits;
    // A job no longer listed is reported as deleted.
    return JOB_STATUS_DELETED;
}

int GetNewestJobID(const IPrinterConfiguration& printer) {
    // With no jobs the result is 0; e.g. jobs (7, t=100), (9, t=100), (5, t=101): 9 beats 7 by id,
    // then 5 wins by time.
    int newest = 0;
    qint64 when = 0;
    for (const auto& j : spooler().jobs(printer.DeviceName(), true))
        // Submission times have a resolution of seconds: of two jobs sent within the
        // same second, the higher id is the newer.
        if (!newest || j.submitted > when || (j.submitted == when && j.id > newest))
            newest = j.id, when = j.submitted;
    return newest;
}

QRect GetPrintableRect(int u) {
    const TPrinter& p = Printer();
    const int dpi = p.Resolution();
    if (dpi <= 0) return {};
    const QRect r = p.PrintableRect();
    // Converts device pixels to u units per inch, rounding half up in 64 bits: at 600 dpi and
    // u=1000, pixel 300 gives (300000+300)/600 = 500.
    const auto cv = [&](int v) { return int((qint64(v) * u + dpi / 2) / dpi); };
    // Right and bottom are converted as exclusive edges, then 1 is taken off to give QRect's
    // inclusive corner.
    return QRect(QPoint(cv(r.left()), cv(r.top())),
                 QPoint(cv(r.right() + 1), cv(r.bottom() + 1)) - QPoint(1, 1));
}

QSize GetPhysicalPageSize(int u) {
    const TPrinter& p = Printer();
    const int dpi = p.Resolution();
    if (dpi <= 0) return {};
    const QSize s = p.PhysicalPage();
    return QSize(int((qint64(s.width()) * u + dpi / 2) / dpi),
                 int((qint64(s.height()) * u + dpi / 2) / dpi));
}

TPaperSizeRange GetPaperSizeRange(IPrinterConfiguration& configuration) {
    // Built from the device and port only, so configuration's own device mode is not used; the
    // inner block releases the extension before the extents are read.
    TPrinterConfiguration fresh(configuration.DeviceName(), configuration.PortName());
    {
        const IOXDIPtr ext = NewOXDI(fresh);
        if (ext->IsOpen()) {
            ext->Reopen();
            ext->Commit();
        }
    }
    TPaperSizeRange range;
    const QSize lo = fresh.PrinterHandle().minExtent(), hi = fresh.PrinterHandle().maxExtent();
    // An invalid or empty extent leaves that bound at its default.
    if (lo.isValid() && !lo.isEmpty()) range.minimum = lo;
    if (hi.isValid() && !hi.isEmpty()) range.maximum = hi;
    return range;
}

bool TPrinterPaperAnswers::Accepts(QSize size, bool photoAlbum) const {
    // Orientation does not matter: the short side is checked against the width bounds and the long
    // side against the height bounds, so 297x210 tests 210 and 297.
    const int s = std::min(size.width(), size.height()), l = std::max(size.width(), size.height());
    if (s < range.minimum.width() || s > range.maximum.width() || l < range.minimum.height() ||
        l > range.maximum.height())
        return false;
    return !photoAlbum || albumMedia;
}

namespace {

bool albumMediaOffered(IPrinterConfiguration& configuration) {
    const IOXDIPtr ext = NewOXDI(configuration);
    return ext->IsOpen() && ext->MediaList().contains(platform::kAlbumMediaType);
}

}  // namespace

TPrinterPaperAnswers PrinterPaperAnswers(IPrinterConfiguration& configuration) {
    return {GetPaperSizeRange(configuration), albumMediaOffered(configuration)};
}

bool IsPaperPrintable(QSize size, bool photoAlbum, IPrinterConfiguration& configuration) {
    // albumMedia is set true and Accepts is called without photoAlbum, so only the size is checked
    // there.
    const TPrinterPaperAnswers answers{GetPaperSizeRange(configuration), true};
    // The extension is asked only for papers that need it.
    return answers.Accepts(size, false) && (!photoAlbum || albumMediaOffered(configuration));
}
