#pragma once
// Dragging an end point of a line (Shift makes it horizontal or vertical), and dragging
// out a new line from the press point.

#include "drawing/UniversalGhost.h"

class TLineGhost : public TUniversalGhost {
public:
    // Hit 0 drags the start point, 1 the end point.
    TLineGhost(TDrawObject& object, int hitCode);

    void Start(QPoint logical) override;
    void Move(Qt::KeyboardModifiers shift, QPoint delta) override;

protected:
    TLineGhost(TDrawObject& object, int hitCode, QString caption);
    QPoint start0_, end0_;
};

// The ghost owns the new line until it is applied.
class TLineCreateGhost : public TLineGhost {
public:
    explicit TLineCreateGhost(std::unique_ptr<TDrawObject> object);
    ~TLineCreateGhost() override;

    void Start(QPoint logical) override;
    void Apply(Qt::KeyboardModifiers shift) override;

private:
    std::unique_ptr<TDrawObject> owned_;
};
