#pragma once
// TLOCreator: the designer through which the editor inserts new objects by name. It maps
// the editor's creation names to classes (through the class registry, so that a class
// becomes creatable once it is registered as a draw object), gives new objects their
// creation defaults, and places them on the site: at once, after their property dialog,
// or dragged out by the user. Every insertion is one history step.

#include "drawing/DODesigner.h"

#include <QString>
#include <functional>

class TDrawObject;

class TLOCreator : public TDODesigner {
public:
    // The longest text taken from the clipboard for a new text object.
    static constexpr int kMaxPastedText = 32768;

    enum class Placement { AtOnce, EditFirst, DragOut, EditThenDrag };

    // The class name a creation name makes.
    static QString ClassFor(const QString& creationName);
    static Placement PlacementFor(const QString& creationName);
    // True when the name makes an object now (its class is a draw object class).
    static bool CanCreate(const QString& creationName);

    std::unique_ptr<TDrawObject> NewObject(const QString& className) override;
    bool CreateObject(TDrawSite* site, const QString& className) override;

    // The editor's hook for every new object before it is placed (tool settings, menus).
    static std::function<void(TDrawObject&)>& NewObjectHook();
};

// Registers the creator with the designers (once).
void RegisterObjectCreator();
