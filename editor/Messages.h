#pragma once
// Message texts and captions of the layout editor's windows, each written once here. See
// the other catalogues (drawing/Messages.h, ...), all in namespace msg.

#include <QString>

namespace msg {

// The property dialogs' titles.
QString textPropertiesTitle();
QString datePropertiesTitle();
QString imagePropertiesTitle();
QString illustrationPropertiesTitle();
QString photoPropertiesTitle();

// Their field labels.
QString labelText();
QString labelFont();
QString labelFontSize();
QString labelTextColour();
QString labelVertical();
QString labelDateFormat();
QString labelDatePreview();
QString labelDateUpdate();
QString labelFile();
QString labelPhotoFile();
QString labelEmptyFrame();
QString browseButton();
QString chooseColourButton();
QString chooseFileTitle();

// What the date field's Date becomes when the album is opened, printed or saved.
QString dateUpdateNever();
QString dateUpdateOnOpen();
QString dateUpdateOnPrint();
QString dateUpdateOnSave();
// A date format with the Japanese year, month and day signs.
QString japaneseDateFormat();

// The picture file filter's entries: "画像ファイル (*.bmp *.jpg ...)" and all files.
QString pictureFilesFilter(const QString& patterns);
QString allFilesFilter();
// An image object holding a picture that came from no file (pasted, scanned).
QString pictureWithoutFile();
// Why OK is not available.
QString fileNotFound(const QString& path);

}  // namespace msg
