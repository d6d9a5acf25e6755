#pragma once
// What the paste-special commands can take from the clipboard: text, a bitmap, a metafile
// (enhanced or Windows, as other programs offer them) or an embedded object.

class QMimeData;

struct TPasteKinds {
    bool text = false;
    bool bitmap = false;
    bool metafile = false;
    bool ole = false;
};

// The kinds `data` holds; a metafile counts only when its bytes read as one.
TPasteKinds PasteKindsOf(const QMimeData* data);
