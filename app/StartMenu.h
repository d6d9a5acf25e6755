#pragma once
// The start menu panel: New, Open, create from a sample, exit, and the usable printers with
// the current one selected. Choosing another printer is reported through OnPrinterChosen.

#include <QStringList>
#include <QWidget>
#include <functional>

class QListWidget;
class QPushButton;

// A printer as the start menu lists it: a name with a folder part ("\\server\queue") is
// shown as its last segment, " - " and the folder part with its backslashes removed.
QString PrinterDisplayName(const QString& printer);

class TStartMenuPanel : public QWidget {
public:
    explicit TStartMenuPanel(const QString& appName, QWidget* parent = nullptr);

    std::function<void()> OnNew, OnOpen, OnSample, OnExit;
    std::function<void(const QString& printer)> OnPrinterChosen;

    // Lists `printers` and selects `current` (without reporting a choice).
    void ShowPrinters(const QStringList& printers, const QString& current);
    const QStringList& Printers() const { return printers_; }

    QPushButton* NewButton() const { return new_; }
    QPushButton* OpenButton() const { return open_; }
    QPushButton* SampleButton() const { return sample_; }
    QPushButton* ExitButton() const { return exit_; }
    QListWidget* PrinterList() const { return list_; }

private:
    QPushButton *new_, *open_, *sample_, *exit_;
    QListWidget* list_;
    QStringList printers_;
    bool updating_ = false;
};
