#pragma once
// Message texts and captions of the layout window. Each text is written once, here; texts
// shared with lower folders live in their catalogues, all in namespace msg.

#include <QString>

namespace msg {

// Questions and messages.
QString deleteCoverQuestion();
QString deletePageQuestion();
QString noSupportedImages();
QString placeImagesQuestion();
// With "$(AppName)" to expand.
QString someImagesUnsupportedQuestion();
// The history group of the photo-size commands.
QString photoSizeStep();

// Status bar patterns: "マウス(%s,%s)", "位置(%s,%s),サイズ(%s,%s)", and the two flags.
QString statusMouse();
QString statusBounds();
QString statusLocked();
QString statusNotPrinted();

// Menus of the layout window.
QString menuEdit();
QString menuInsert();
QString menuPasteSpecial();
QString menuView();
QString menuZoom();
QString menuLayout();
QString menuMove();
QString menuPage();
QString menuPhotoSize();

// Insertion commands by creation name; empty for an unknown name.
QString insertCaption(const QString& creationName);
QString pasteTextCaption();
QString pasteBitmapCaption();
QString pasteMetafileCaption();
QString pasteOleCaption();

// Zoom, layout and page commands.
QString zoomAutoCaption();
QString zoomInCaption();
QString zoomOutCaption();
QString alignCaption();
QString orderCaption();
QString positionSizeCaption();
QString gridSettingsCaption();
QString snapToGridCaption();
QString snapToGuidesCaption();
QString pageInsertCaption();
QString pageDeleteCaption();

// Move settings.
QString freeMoveCaption();
QString circularMoveCaption();
QString parallelOnlyCaption();
QString rotateWithMoveCaption();
QString phasedMoveCaption();
// 6, 30 or 45 degrees.
QString stepAngleCaption(int degrees);

// Photo sizes and the number dialog.
QString sameSizeCaption();
QString defaultSizeCaption();
QString numberSizeCaption();
QString fullSizeCaption();
QString standardSizeCaption();
QString registerSizeCaption();
QString numberSizeDialogCaption();
QString defaultSizeLabel();
QString currentSizeLabel();
QString leftLabel();
QString topLabel();
QString widthLabel();
QString heightLabel();

// The photo panel's album commands (until the photo panel exists).
QString insertSlotCaption();
QString deletePhotoCaption();
QString fillFromFilesCaption();
QString photoPanelCaption();
QString imageFileFilter();

// The alignment, ordering and grid dialogs. Their titles and history steps are the
// commands' captions without the accelerator and the dots.
QString plainCaption(const QString& caption);
QString horizontalGroup();
QString verticalGroup();
QString alignNone();
QString alignLeft();
QString alignCentre();
QString alignRight();
QString alignTop();
QString alignBottom();
QString alignToFace();
QString spreadEqual();
QString spreadFixed();
QString spreadGap();
QString showGrid();
QString gridAsLines();
QString gridSize();
QString showGuides();

// Adjusting all photos: the waiting texts and the message without photos.
QString batchAdjustCaption();
QString collectingPhotos();
QString savingChangedPhotos();
QString noPhotoSet();

}  // namespace msg
