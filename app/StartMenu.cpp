/*
 * Builds the start panel: a large title, four command buttons in grid column 0 and the printer
 * list spanning rows 0 to 3 in column 1, centred by stretches. Each button calls its callback only
 * when one is set. The list shows display names, but a chosen row is looked up in printers_ so
 * that OnPrinterChosen receives the full printer name. ShowPrinters raises updating_ so that its
 * own selection changes are not reported.
 */
#include "app/StartMenu.h"

#include "app/Messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

QString PrinterDisplayName(const QString& printer) {
    // Splits at the last backslash; "\\srv\queue" has it at 5, the folder "\\srv" loses its
    // backslashes, and the result is "queue - srv".
    const int slash = int(printer.lastIndexOf(u'\\'));
    // A name without a backslash is shown unchanged.
    if (slash < 0) return printer;
    QString folder = printer.left(slash);
    folder.remove(u'\\');
    return printer.mid(slash + 1) + QStringLiteral(" - ") + folder;
}

namespace {
QString plain(QString caption) {
    // Menu captions without their "..." for the big buttons; the accelerator stays.
    if (caption.endsWith(QStringLiteral("..."))) caption.chop(3);
    return caption;
}
}  // namespace

TStartMenuPanel::TStartMenuPanel(const QString& appName, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StartMenu"));
    auto* outer = new QVBoxLayout(this);
    outer->addStretch();
    auto* title = new QLabel(appName, this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    outer->addWidget(title);
    auto* grid = new QGridLayout;
    const auto button = [this](const QString& caption) {
        auto* b = new QPushButton(plain(caption), this);
        b->setMinimumSize(240, 48);
        return b;
    };
    new_ = button(msg::newCommand());
    open_ = button(msg::openCommand());
    sample_ = button(msg::sampleCommand());
    // The exit caption leaves "$(AppName)" in place, so it is replaced here.
    exit_ = button(QString(msg::exitCommand()).replace(QStringLiteral("$(AppName)"), appName));
    grid->addWidget(new_, 0, 0);
    grid->addWidget(open_, 1, 0);
    grid->addWidget(sample_, 2, 0);
    grid->addWidget(exit_, 3, 0);
    auto* printerBox = new QVBoxLayout;
    printerBox->addWidget(new QLabel(QStringLiteral("プリンタ:"), this));
    list_ = new QListWidget(this);
    list_->setMinimumWidth(280);
    printerBox->addWidget(list_);
    grid->addLayout(printerBox, 0, 1, 4, 1);
    grid->setHorizontalSpacing(24);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addLayout(grid);
    row->addStretch();
    outer->addLayout(row);
    outer->addStretch();
    connect(new_, &QPushButton::clicked, this, [this] {
        if (OnNew) OnNew();
    });
    connect(open_, &QPushButton::clicked, this, [this] {
        if (OnOpen) OnOpen();
    });
    connect(sample_, &QPushButton::clicked, this, [this] {
        if (OnSample) OnSample();
    });
    connect(exit_, &QPushButton::clicked, this, [this] {
        if (OnExit) OnExit();
    });
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Clearing the list reports row -1, and ShowPrinters runs with updating_ set, so neither
        // case reaches the callback.
        if (updating_ || row < 0 || row >= printers_.size() || !OnPrinterChosen) return;
        OnPrinterChosen(printers_[row]);
    });
}

void TStartMenuPanel::ShowPrinters(const QStringList& printers, const QString& current) {
    // clear and setCurrentRow both emit currentRowChanged; the flag silences them.
    updating_ = true;
    printers_ = printers;
    list_->clear();
    for (const QString& p : printers) list_->addItem(PrinterDisplayName(p));
    // indexOf gives -1 when `current` is not listed, which leaves no row selected.
    list_->setCurrentRow(int(printers.indexOf(current)));
    updating_ = false;
}
