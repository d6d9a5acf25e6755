#pragma once
// Content from the content libraries put on the face the layout editor shows: a figure
// or a background as a new object (one step of the edit history), and a cover built from
// a cover design. No widgets: the choosers are passed in, so tests answer them directly.

#include "imaging/FaceInfo.h"

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

class TDrawObject;
class TLabelData;
class TLayoutEditor;

// Inserts a figure (an alpha mask of `file`) at its picture's size in the middle of the
// visible face, filled with `fill` when given. Raises when the file cannot be read.
TDrawObject* PlaceFigure(TLayoutEditor& editor, const QString& file,
                         std::optional<QColor> fill = std::nullopt);
// The colour a figure's preview shows it in: the average of its pixels that are not near
// white; nothing when the preview cannot be read or is all white.
std::optional<QColor> FigureColour(const QString& previewFile);

// Gives every background of the face the tiled pattern of `file`, as one history group;
// on a face without a background inserts a new one with it. Raises when the file cannot
// be read.
void PlaceBackground(TLayoutEditor& editor, const QString& file);

// An item of a content browser: the file placed on the page and its preview.
struct TContentChoice {
    QString file;
    QString preview;
};

// What the cover design chooser answered.
struct TCoverChoice {
    enum class Result { Cancel, Design, Remove };
    Result result = Result::Cancel;
    QString file;  // the design: an album file, its sheet and face
    int sheet = 0;
    int face = 0;
};
// Gets the face a design must fit and whether removing the existing cover is offered.
using TCoverChooser = std::function<TCoverChoice(const TFaceInfo& filter, bool canRemove)>;

// The face a cover design must fit: face 0 of the current sheet's layout paper with the
// purpose of the front or back cover.
TFaceInfo CoverFaceFilter(const TLabelData& data, bool front);

// Builds the front or back cover from the design the chooser picks (its objects scaled
// to the cover's face), or removes the cover when asked to, then shows the cover or the
// page it leaves. An existing cover is only replaced after the question was answered
// with yes. False when nothing changed.
bool ApplyCoverDesign(TLayoutEditor& editor, bool front, const TCoverChooser& choose);
