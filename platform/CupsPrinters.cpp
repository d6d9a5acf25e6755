/*
 * Lists the print server's destinations through the spooler, downloads a queue's PPD from the CUPS
 * server, and reads PPD text to add "color" to the colour modes the server reported. The PPD is
 * scanned one line at a time: each "*ColorModel" line and the "*DefaultColorModel:" line are
 * classified by keyword substrings in their option names. A caller passes the result of
 * fetchQueuePpd, together with the server's reported modes, to colourModesWithPpd.
 */
#include "platform/CupsPrinters.h"

#include "platform/spooler/Spooler.h"

#include <cups/cups.h>
#include <sys/socket.h>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QUrl>

namespace platform {

namespace {

// PPDs beyond this size are not read.
constexpr qint64 kPpdLimit = qint64(8) << 20;

// A colour model's name tells grey from colour: grey ones name grey, black or mono
// (composite grey such as "CMYGray" included), colour ones name their colour space.
enum class Model { Grey, Colour, Other };
// Grey words are tested before colour words, so a composite name such as "CMYGray" contains "cmy"
// but still counts as Grey.
Model modelKind(QByteArrayView name) {
    const QByteArray n = name.toByteArray().toLower();
    for (const char* grey : {"gray", "grey", "black", "mono"})
        if (n.contains(grey)) return Model::Grey;
    for (const char* colour : {"rgb", "cmy", "color", "colour"})
        if (n.contains(colour)) return Model::Colour;
    return Model::Other;
}

// The option keyword of a main-keyword line: "*ColorModel RGB/Color: ..." gives "RGB".
QByteArrayView optionOf(QByteArrayView line, QByteArrayView keyword) {
    // The line must start with `keyword`. The scan stops at the translation slash or the colon, or
    // takes the whole rest if neither appears; trimming removes a trailing '\r'.
    QByteArrayView rest = line.sliced(keyword.size());
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != '/' && rest[end] != ':') ++end;
    return rest.first(end).trimmed();
}

}  // namespace

CupsPrinterList queryCupsPrinters() {
    CupsPrinterList out;
    for (const SpoolerPrinterInfo& p : makeCupsSpooler()->printers()) {
        out.printers << p.name;
        if (p.isDefault) out.defaultPrinter = p.name;
    }
    return out;
}

CupsColourModes colourModesWithPpd(const CupsColourModes& reported, const QByteArray& ppd) {
    static constexpr QByteArrayView kModel = "*ColorModel ";
    static constexpr QByteArrayView kDefault = "*DefaultColorModel:";
    bool colour = false, colourDefault = false;
    const QByteArrayView all(ppd);
    for (qsizetype start = 0; start < all.size();) {
        qsizetype end = all.indexOf('\n', start);
        // A last line without '\n' still gets read, up to the end of the text.
        if (end < 0) end = all.size();
        const QByteArrayView line = all.sliced(start, end - start);
        start = end + 1;
        if (line.startsWith(kModel)) {
            // One colour model anywhere is enough, and `colour` then stays true.
            colour = colour || modelKind(optionOf(line, kModel)) == Model::Colour;
        } else if (line.startsWith(kDefault)) {
            // If several default lines appear, the last one decides.
            colourDefault = modelKind(line.sliced(kDefault.size()).trimmed()) == Model::Colour;
        }
    }
    CupsColourModes out = reported;
    // An empty PPD, a PPD with no colour model, or a queue already reporting "color" returns the
    // reported modes and default unchanged.
    if (!colour || out.modes.contains(u"color")) return out;
    out.modes << QStringLiteral("color");
    if (colourDefault) out.defaultMode = QStringLiteral("color");
    return out;
}

QByteArray fetchQueuePpd(const QString& printer) {
    if (printer.isEmpty()) return {};
    // Blocking connection to the configured server with a 10000 ms timeout.
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                10000, nullptr);
    if (!http) return {};
    // The connection is closed on every return below.
    const auto close = qScopeGuard([http] { httpClose(http); });
    QTemporaryFile file;
    if (!file.open()) return {};
    // The queue name is percent-encoded: "My Printer" becomes "/printers/My%20Printer.ppd".
    const QByteArray resource = "/printers/" + QUrl::toPercentEncoding(printer) + ".ppd";
    if (cupsGetFd(http, resource.constData(), file.handle()) != HTTP_STATUS_OK) return {};
    // The temporary file is reopened by name, so reading starts at the beginning whatever position
    // cupsGetFd left the descriptor at.
    QFile written(file.fileName());
    // A PPD over 8 << 20 = 8388608 bytes yields an empty result, as a failed download does.
    if (!written.open(QIODevice::ReadOnly) || written.size() > kPpdLimit) return {};
    return written.readAll();
}

}  // namespace platform
