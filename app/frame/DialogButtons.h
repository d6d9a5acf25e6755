#pragma once
// The OK and Cancel buttons of the program's dialogs.

#include <QDialogButtonBox>

class QDialog;

// OK and Cancel captioned as the message form captions them ("OK", "キャンセル"), wired to
// accept and reject `dialog`, which owns them. The caller places the box in its layout.
QDialogButtonBox* OkCancelButtons(QDialog* dialog);
