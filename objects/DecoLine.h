#pragma once
// The decorated line: a picture repeated along a line, stretched over the band the line's
// width spans; the picture's key colour is see-through.

#include "imaging/picture/PictureEx.h"
#include "objects/ShapeLines.h"

#include <QImage>
#include <array>
#include <memory>

class TLODecoLine : public TLOLine {
    VELLUMO_PERSISTENT(TLODecoLine, TLOLine)
public:
    explicit TLODecoLine(TComponent* owner = nullptr);
    ~TLODecoLine() override;

    static void DeclareProperties(PropertyBuilder<TLODecoLine>& p);

    // Pixels of the decoration in this colour are see-through.
    static constexpr QRgb kDecorationKey = 0xF0F0F0;

    TPictureEx* Image() const { return image_.get(); }
    void SetLineWidth(int width) override;

    // How many copies of the decoration run along the line: (length × picture height) div
    // (picture width × width), at least 1 and at most the length; 0 when nothing is drawn
    // (no picture, no length or no width).
    int CopyCount() const;
    // The band the decoration is mapped onto: the segment widened by width + 4 with flat
    // ends, corners in the order start-left, end-left, end-right, start-right.
    std::array<QPointF, 4> Band() const;

    void Paint() override;
    void DrawOutline(TCanvas& canvas) override;
    void Notify(TPersistent* sender, const QUuid& aspect) override;

protected:
    void AssignProperties(const TDrawObject& source) override;
    void geometryChanged() override { opaque_ = QImage(); }

private:
    const QImage& opaquePicture();

    std::unique_ptr<TPictureEx> image_;
    QImage opaque_;  // the decoration made non-transparent, 32 bits
};
