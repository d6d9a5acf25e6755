/*
 * Builds an OK/Cancel button box for a dialog, captioned with the program's own button captions
 * and with the style icons removed, and connects accepted and rejected to the dialog's accept and
 * reject.
 */
#include "app/frame/DialogButtons.h"

#include "app/frame/MessageButtons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

QDialogButtonBox* OkCancelButtons(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    // Qt's own captions would follow Qt's translations, and carry icons in some styles.
    for (const auto& [which, kind] :
         {std::pair{QDialogButtonBox::Ok, mbOK}, std::pair{QDialogButtonBox::Cancel, mbCancel}}) {
        QPushButton* b = buttons->button(which);
        b->setText(buttonCaption(kind));
        b->setIcon({});
    }
    // The dialog is the box's parent, so it owns and deletes the box.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}
