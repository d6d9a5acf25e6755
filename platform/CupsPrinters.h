#pragma once
// The printers the print server (CUPS) offers, as far as start-up needs them, and what the
// server's queues say about colour.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

struct CupsPrinterList {
    QString defaultPrinter;  // empty when the server names no default
    QStringList printers;    // every destination, in the server's order
};

// Asks CUPS for its destinations. A machine without a reachable server gives an empty list.
CupsPrinterList queryCupsPrinters();

// A queue's colour modes (print-color-mode keywords) and its default one.
struct CupsColourModes {
    QStringList modes;
    QString defaultMode;
};

// The modes the server reports for a queue, completed from the queue's PPD: the server
// derives them from the PPD's colour-device flag alone, so a colour printer whose PPD
// lacks the flag but offers colour models (RGB, CMYK, ...) would pass for a monochrome
// one. Such a queue gains "color", and it becomes the default when the PPD's default
// model is a colour one. An empty or unreadable PPD changes nothing.
CupsColourModes colourModesWithPpd(const CupsColourModes& reported, const QByteArray& ppd);

// The PPD the server keeps for a queue; empty when it has none or cannot be asked.
QByteArray fetchQueuePpd(const QString& printer);

}  // namespace platform
