#pragma once
// Message texts and command captions of the drawing engine, each written once here. See
// the other catalogues (document/Messages.h, ...), all in namespace msg.

#include <QString>

namespace msg {

// The history: closing a group that was never opened.
QString groupLevelInvalid();
// A record made for an object that is not on a draw site.
QString invalidCast();

// Undo and redo command captions; the filled ones name the step.
QString undoCaption();
QString redoCaption();
QString undoCaptionOf(const QString& step);
QString redoCaptionOf(const QString& step);
QString undoPlain();  // the layout editor's menu captions before the first update
QString redoPlain();

// The captions of the history steps the standard commands make.
QString stepCut();
QString stepPaste();
QString stepClear();
QString stepToFront();
QString stepToBack();
QString stepLock();
QString stepUnlock();
QString stepSettings();
QString stepAdd();
QString stepGroup();
QString stepUngroup();
QString stepSplitText();
// The steps of interactive operations with the mouse.
QString stepMove();
QString stepResize();
QString stepRotate();
QString stepMoveResize();
QString stepDragCopy();

// The standard command captions and hints.
QString captionCut();
QString captionCopy();
QString captionPaste();
QString captionClear();
QString captionSelectAll();
QString captionToFront();
QString captionToBack();
QString hintToFront();
QString hintToBack();
QString captionLock();
QString captionUnlock();
QString captionDoPrint();
QString captionDontPrint();
QString captionProperty();
QString captionVertText();
QString captionHorzText();
QString captionRight90();
QString caption180();
QString captionLeft90();
QString captionPhotoAuto();
QString captionPhotoNone();
QString captionPhotoRight90();
QString captionPhoto180();
QString captionPhotoLeft90();
QString captionGroup();
QString captionUngroup();
QString captionSplitText();
QString commandCategory();

// Asked before a fixed album photo is deleted.
QString fixedPhotoDelete();

}  // namespace msg
