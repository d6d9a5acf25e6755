#pragma once
// How a dragged object moves: the process-wide settings that the layout window's commands
// change and that a move ghost copies when it is created.

struct TMoveSettings {
    // Along the circle about the site centre and its diameters (a disc face); off: free.
    bool Circular = false;
    // Only horizontally or vertically.
    bool ParallelOnly = false;
    // In a circular move, the object turns with its angle about the centre.
    bool RotateWithMove = false;
    // In a circular move, the angle advances in steps of StepAngle degrees.
    bool Phased = false;
    // 6, 30 or 45.
    int StepAngle = 30;

    // The one set of the program.
    static TMoveSettings& Instance();
};
