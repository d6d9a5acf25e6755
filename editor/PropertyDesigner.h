#pragma once
// The designer that edits objects through their property dialogs (PropertyDialogs.h):
// text objects, date fields, images and illustrations, album photos. The creator asks it
// before it places a new object of these kinds; a double click asks it for a placed one.

#include "drawing/DODesigner.h"

#include <QString>

class QWidget;

class TPropertyEditorDesigner : public TDODesigner {
public:
    // Handles the kinds above (not scanned images: the scanner fills those). Opens the
    // dialog over the active window; `flag` becomes false when the user confirmed and the
    // values were applied, and stays true when cancelled.
    bool Edit(TDrawObject* object, bool& flag) override;

    // Whether a property dialog edits `object`.
    static bool Handles(const TDrawObject& object);
    // Whether a property dialog edits the objects the creator makes under `creationName`
    // ("TLOText", "TLOBitmapPaste", ...); false for a name that makes nothing.
    static bool HandlesCreation(const QString& creationName);
};

// Registers the designer with the designer list (once); later than the creator, as the
// property editors come after it.
void RegisterPropertyEditors();
