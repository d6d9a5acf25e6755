/*
 * Registers the five shape classes for streaming, only once however often or from whichever thread
 * it is called.
 */
#include "objects/Shapes.h"

#include "document/stream/ClassRegistry.h"

#include <mutex>

void RegisterShapeClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterPersistentClass<TLOLine>();
        RegisterPersistentClass<TLOCurve>();
        RegisterPersistentClass<TLODecoLine>();
        RegisterPersistentClass<TLORect>();
        RegisterPersistentClass<TLOCircle>();
    });
}
