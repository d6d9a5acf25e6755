#pragma once
// Faces rendered into pictures at a chosen resolution (the resolution recorded in the
// picture): a catalogue paper's face with objects or as an empty face looks, and a face of
// an album sheet as it is shown or as it prints.

#include <QImage>

class TDOList;
class TFaceInfo;
class TLabelData;

// The face with `objects` (relative to the top-left of the face's outer rectangle) at
// `dpi`. Backgrounds among the objects take the face's shape and cover its outer rectangle.
QImage RenderPaperFace(const TFaceInfo& face, const TDOList& objects, int dpi);
// The face at `dpi` as it looks with nothing on it.
QImage RenderBlankFace(const TFaceInfo& face, int dpi);
// Face `face` of sheet `sheet` on the sheet's layout paper at `dpi`, which leaves the sheet
// current; with `asPrinted` as printing renders it (print limit, empty frames invisible).
QImage RenderSheetFace(TLabelData& data, int sheet, int face, int dpi, bool asPrinted);
