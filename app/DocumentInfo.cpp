/*
 * Edits the album's three information records through copies. TDocumentInfoEdit copies each record
 * of the document at construction. SetLines changes only these copies and marks their record
 * changed, and Apply writes the changed ones back. TDocumentInfoDialog builds one tab per record
 * with one text box per item and forwards every text change to the edit at once. The edit
 * therefore already holds the final values when the dialog closes, and Cancel just leaves the
 * copies unused.
 */
#include "app/DocumentInfo.h"

#include "album/LabelData.h"
#include "app/Messages.h"
#include "app/frame/DialogButtons.h"
#include "app/frame/Messages.h"
#include "document/ProductInfo.h"
#include "platform/Exception.h"

#include <QFontMetrics>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The document's record for a field type (the document's records are its own members, so
// they are reached from a const document too).
TComponent& documentRecord(const TLabelData& document, TFieldType record) {
    switch (record) {
        case ftProduct:
            return document.ProductInfo();
        case ftCreatorJapanese:
            return document.CreatorInfoJ();
        case ftCreatorEnglish:
            // ftCreatorEnglish leaves the switch and gets the English creator record from the
            // return below, as any other value would.
            break;
    }
    return document.CreatorInfoE();
}

}  // namespace

TDocumentInfoEdit::TDocumentInfoEdit(const TLabelData& document) {
    for (TFieldType record : kRecords) {
        // Each copy is a fresh TProductInfo filled by Assign, so no edit touches the document
        // before Apply.
        auto copy = std::make_unique<TProductInfo>();
        copy->Assign(documentRecord(document, record));
        records_[size_t(record)] = std::move(copy);
    }
}

TDocumentInfoEdit::~TDocumentInfoEdit() = default;

int TDocumentInfoEdit::ItemCount(TFieldType record) const {
    return records_[size_t(record)]->Items().Count();
}

QString TDocumentInfoEdit::FieldName(TFieldType record, int item) const {
    return records_[size_t(record)]->Items().Items(item)->FieldName();
}

QStringList TDocumentInfoEdit::Lines(TFieldType record, int item) const {
    return records_[size_t(record)]->Items().Items(item)->Info().ToStringList();
}

void TDocumentInfoEdit::SetLines(TFieldType record, int item, const QStringList& lines) {
    // item is zero-based, but the message shows it one-based; for example, item 3 is reported as
    // 4.
    if (item < 0 || item >= ItemCount(record)) throw Exception(msg::noSuchInfoItem(item + 1));
    // Setting the same lines again does not mark the record changed, so a dialog whose text ends
    // as it started changes nothing.
    if (Lines(record, item) == lines) return;
    records_[size_t(record)]->Items().Items(item)->Info().Assign(lines);
    changed_[size_t(record)] = true;
}

TFieldTypes TDocumentInfoEdit::Apply(TLabelData& document) const {
    TFieldTypes refresh;
    for (TFieldType record : kRecords) {
        if (!Changed(record)) continue;
        // The document is writable here, but documentRecord takes a const one, so its result is
        // cast back before the copy is assigned.
        const_cast<TComponent&>(documentRecord(document, record)).Assign(*records_[size_t(record)]);
        document.SetModified(true);
        // A change to either creator record refreshes both creator types. For example, changing
        // only the English record yields {ftCreatorJapanese, ftCreatorEnglish}.
        if (record == ftProduct) {
            refresh.Add(ftProduct);
        } else {
            refresh.Add(ftCreatorJapanese);
            refresh.Add(ftCreatorEnglish);
        }
    }
    return refresh;
}

TDocumentInfoDialog::TDocumentInfoDialog(QWidget* parent, TDocumentInfoEdit& edit)
    : QDialog(parent), edit_(edit) {
    setWindowTitle(msg::documentInfoTitle());
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    // Box heights are derived from the line spacing of the dialog's font.
    const int lineHeight = QFontMetrics(font()).lineSpacing();
    for (TFieldType record : TDocumentInfoEdit::kRecords) {
        auto* scroll = new QScrollArea(tabs);
        scroll->setWidgetResizable(true);
        auto* page = new QWidget(scroll);
        auto* form = new QFormLayout(page);
        for (int i = 0; i < edit_.ItemCount(record); ++i) {
            auto* box = new QPlainTextEdit(page);
            box->setObjectName(QStringLiteral("item%1").arg(i + 1));
            box->setPlainText(edit_.Lines(record, i).join(u'\n'));
            // Two lines show; a longer value scrolls.
            box->setFixedHeight(lineHeight * 2 + 2 * box->frameWidth() + 8);
            box->setMinimumWidth(360);
            // Every text change reaches SetLines at once. record, i and box are captured by value,
            // so each box updates only its own item.
            connect(box, &QPlainTextEdit::textChanged, this, [this, record, i, box] {
                const QString text = box->toPlainText();
                // An empty box becomes an empty list rather than one empty line, so clearing a box
                // matches an item with no lines.
                edit_.SetLines(record, i, text.isEmpty() ? QStringList() : text.split(u'\n'));
            });
            form->addRow(edit_.FieldName(record, i), box);
            // Boxes are kept per record in item order so that ItemBox can find a box by its index.
            boxes_[size_t(record)].push_back(box);
        }
        scroll->setWidget(page);
        tabs->addTab(scroll, msg::documentInfoTab(int(record)));
    }
    layout->addWidget(tabs, 1);
    layout->addWidget(OkCancelButtons(this));
    resize(520, 520);
}

QPlainTextEdit* TDocumentInfoDialog::ItemBox(TFieldType record, int item) const {
    const auto& boxes = boxes_[size_t(record)];
    // An out-of-range item gives nullptr instead of throwing.
    return item >= 0 && item < int(boxes.size()) ? boxes[size_t(item)] : nullptr;
}

std::function<bool(TDocumentInfoDialog&)>& DocumentInfoDialogHook() {
    static std::function<bool(TDocumentInfoDialog&)> hook;
    return hook;
}

bool RunDocumentInfoDialog(QWidget* parent, TDocumentInfoEdit& edit) {
    TDocumentInfoDialog dialog(parent, edit);
    // While the hook is set, the dialog is built and its boxes are connected, but it is not shown;
    // the hook's answer stands for OK.
    if (DocumentInfoDialogHook()) return DocumentInfoDialogHook()(dialog);
    return dialog.exec() == QDialog::Accepted;
}
