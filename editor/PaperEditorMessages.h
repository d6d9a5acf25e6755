/*
 * Declares the caption functions that PaperEditorMessages.cpp defines, one for each text on the
 * paper editor's pages, buttons and fields, in the namespace msg shared with the other caption
 * catalogues.
 */
#pragma once
// Captions of the paper editor's pages, each written once here. See the other catalogues
// (paper/Messages.h, editor/LayoutMessages.h, ...), all in namespace msg.

#include <QString>

namespace msg {

// Window titles, one per page; page 3 has a grid and a free variant.
QString page1Title();
QString page2Title();
QString gridPageTitle();
QString freePageTitle();
QString backButton();
QString wizardNextButton();
QString finishButton();
QString paperNameField();
QString purposeField();
QString sheetField();
QString paperWidthField();
QString paperHeightField();
QString makerField();
QString canReverseField();
QString paperMemoField();
QString fullPaintField();
// These captions keep a %s placeholder that the caller fills with a paper name, sheet or purpose.
QString modelPaperTitle();
QString modelForNew();
QString modelForEdit();
QString gridChoice();
QString freeChoice();
QString paperNameLine();
QString sheetLine();
QString purposeLine();
QString labelFixedField();
QString addPatternButton();
QString deletePatternButton();
QString columnsField();
QString rowsField();
QString gridFaceWidthField();
QString gridFaceHeightField();
QString freeFaceWidthField();
QString freeFaceHeightField();
QString bleedField();
QString shapeField();
QString fromLeftField();
QString fromTopField();
QString columnGapField();
QString rowGapField();
QString holeSizeField();
QString cornerSizeField();
QString addFaceButton();
QString deleteFaceButton();
QString noMouseMoveField();

}  // namespace msg
