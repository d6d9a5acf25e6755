#pragma once
// Message and caption texts of the main window and its helpers. Each text is written once,
// here; texts of lower folders live in their own catalogues, all in namespace msg.

#include <QString>

namespace msg {

QString askSaveChanges();
QString paperNotPrintable();
QString notAnAlbumFile();  // %s: the application title
QString askReplaceFile();  // %s: the file name
QString saveFailed();      // %s: the error's message
QString saveFailedPlain();
QString historyKeyMissing();
QString albumKitReminder();  // %d: pages
QString untitledDocument();
QString clearHistoryCaption();
QString userPapersImported();
QString userPapersSaved();
QString userPaperFilter();
QString pictureFilter();
QString importUserPapersTitle();
QString exportUserPapersTitle();
QString sampleChooserTitle();
QString offerWorkingCopy();  // %s: when the copy was last written

// Commands of the menus and the start menu.
QString newCommand();
QString openCommand();
QString sampleCommand();
QString printCommand();
QString exportPictureCommand();
QString exitCommand();

// The product and creator information: the command, the dialog's title and tabs (0
// product, 1 Japanese creator, 2 English creator), an item the record does not have.
QString documentInfoCommand();
QString documentInfoTitle();
QString documentInfoTab(int record);
QString noSuchInfoItem(int item);

// The help menu's extra items and the address dialog.
QString paperMaintenanceCommand();
QString updaterUrlCommand();
QString updaterUrlLabel();

}  // namespace msg
