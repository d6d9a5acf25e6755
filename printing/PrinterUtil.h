#pragma once
// Small routines on printers and their job queues.

#include "printing/JobStates.h"
#include "printing/PrinterConfiguration.h"

#include <QRect>
#include <QStringList>

// Makes the default printer (else the first usable one) the framework's printer.
bool EnsureUsablePrinter();
// The configuration of the printer `name`; an empty name means the framework's printer
// (made usable first).
IPrinterConfigurationPtr NamedOrCurrentPrinterConfiguration(const QString& name);
// The system's printer set-up: the current printer's property dialog; on OK the
// framework's printer takes the chosen settings. True on OK.
bool RunPrinterSetup(QWidget* owner);
// Reads the printer list again; true when the current printer was lost and another chosen.
bool RevalidateCurrentPrinter();
void ListUsablePrinters(QStringList& strings);
QString GetDriverName(const QString& printer);  // raises for an unknown printer
QString GetPortName(const QString& printer);
// Whether the vendor's driver extension serves the printer (see the rule in the .cpp).
bool IsOrvexPrinter(const QString& printer);
bool CanOpenPrinter(const QString& printer);
bool IsSpooledPrinter(const IPrinterConfiguration& printer);
// JOB_INFO_1 status bits of a job; JOB_STATUS_DELETED (256) when it is not found.
int GetJobStatus(const IPrinterConfiguration& printer, int jobId);
int GetNewestJobID(const IPrinterConfiguration& printer);
QRect GetPrintableRect(int unitsPerInch);
QSize GetPhysicalPageSize(int unitsPerInch);

struct TPaperSizeRange {
    QSize minimum{1000, 1000};
    QSize maximum{2100, 2970};
};
TPaperSizeRange GetPaperSizeRange(IPrinterConfiguration& configuration);
// What a printer says about papers, asked once per printer: its paper size range and
// whether its driver extension offers the album media type.
struct TPrinterPaperAnswers {
    TPaperSizeRange range;
    bool albumMedia = false;
    // A paper of `size` (0.1 mm, either orientation); photo-album papers also need the
    // album media type.
    bool Accepts(QSize size, bool photoAlbum) const;
};
TPrinterPaperAnswers PrinterPaperAnswers(IPrinterConfiguration& configuration);
bool IsPaperPrintable(QSize size, bool photoAlbum, IPrinterConfiguration& configuration);
