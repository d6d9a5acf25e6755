#pragma once
// The help menu's extra items shown with the setting "EnableSpecialMenu": the address of
// the paper update description ("PPRUpdaterURL") and the component viewer, which shows the
// stored form of the current face's objects and of the document's information records.

#include <QDialog>
#include <functional>
#include <optional>

class QPlainTextEdit;
class TLabelData;

// The address the update uses now: the setting, else the built-in one.
QString UpdaterUrlForEditing();
// Stores the address trimmed; an empty text clears the setting, so the built-in address
// applies again.
void StoreUpdaterUrl(const QString& url);
// Answers the address dialog instead of showing it while set (tests): the new text, or
// nothing for Cancel.
std::function<std::optional<QString>(const QString& current)>& UpdaterUrlDialogHook();
// "用紙更新情報のURL変更...": true when an address was stored.
bool EditUpdaterUrl(QWidget* parent);

// The text form of the current sheet's face `face` (its stored objects, back-most first)
// followed by the product record and the Japanese and English creator records.
QString ComponentViewText(TLabelData& document, int face);

// "Component Viewer": a window with the text, read only.
class TComponentViewer : public QDialog {
public:
    TComponentViewer(QWidget* parent, const QString& text);
    QString Text() const;

private:
    QPlainTextEdit* text_;
};
