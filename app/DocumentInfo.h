#pragma once
// The product and creator information of the open album, as the dialog
// "製品・作成者情報" edits it: copies of the document's three records; OK writes the
// changed ones back, and the texts that show their items follow.

#include "album/DocumentFields.h"

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

class QPlainTextEdit;
class TLabelData;
class TProductInfo;

class TDocumentInfoEdit {
public:
    // The records in the dialog's order.
    static constexpr std::array<TFieldType, 3> kRecords = {ftProduct, ftCreatorJapanese,
                                                           ftCreatorEnglish};

    explicit TDocumentInfoEdit(const TLabelData& document);
    ~TDocumentInfoEdit();

    int ItemCount(TFieldType record) const;
    QString FieldName(TFieldType record, int item) const;
    QStringList Lines(TFieldType record, int item) const;
    // Raises for an item the record does not have.
    void SetLines(TFieldType record, int item, const QStringList& lines);
    bool Changed(TFieldType record) const { return changed_[size_t(record)]; }

    // Writes the changed records into the document (which is then modified) and answers
    // the field types whose texts are to be refreshed: the product's, and both creator
    // types when either creator record changed.
    TFieldTypes Apply(TLabelData& document) const;

private:
    std::array<std::unique_ptr<TProductInfo>, 3> records_;
    std::array<bool, 3> changed_{};
};

// The dialog: one tab per record, one box of lines per item.
class TDocumentInfoDialog : public QDialog {
public:
    TDocumentInfoDialog(QWidget* parent, TDocumentInfoEdit& edit);
    // The box of an item, for tests.
    QPlainTextEdit* ItemBox(TFieldType record, int item) const;

private:
    TDocumentInfoEdit& edit_;
    std::array<std::vector<QPlainTextEdit*>, 3> boxes_;
};

// Answers the dialog instead of showing it while set (tests): true is OK.
std::function<bool(TDocumentInfoDialog&)>& DocumentInfoDialogHook();
// Shows the dialog; true when it was closed with OK.
bool RunDocumentInfoDialog(QWidget* parent, TDocumentInfoEdit& edit);
