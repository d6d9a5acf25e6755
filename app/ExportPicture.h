#pragma once
// Export of a face as a picture file: the face rendered at 254 dots per inch (one pixel per
// 0.1 mm), written as a bitmap, or as JPEG when the name ends in ".jpg"/".jpeg". The file
// is replaced through a sibling temporary file, so a failed export keeps the old one.

#include <QString>

class TLabelData;

void ExportFacePicture(TLabelData& data, int sheet, int face, const QString& fileName);
