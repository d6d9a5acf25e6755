/*
 * Provides the single process-wide move settings, created on first use.
 */
#include "drawing/MoveSettings.h"

TMoveSettings& TMoveSettings::Instance() {
    static TMoveSettings settings;
    return settings;
}
