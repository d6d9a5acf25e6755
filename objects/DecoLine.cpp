#include "objects/DecoLine.h"

#include "document/stream/PropertyBuilder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

VELLUMO_DEFINE_PERSISTENT(TLODecoLine)

TLODecoLine::TLODecoLine(TComponent* owner)
    : TLOLine(owner), image_(std::make_unique<TPictureEx>()) {
    image_->Notify().AddListener(&Listener());
}

TLODecoLine::~TLODecoLine() {
    image_->Notify().RemoveListener(&Listener());
}

void TLODecoLine::DeclareProperties(PropertyBuilder<TLODecoLine>& p) {
    p.persistent("Image", &TLODecoLine::Image);
}

void TLODecoLine::SetLineWidth(int width) {
    TLOLine::SetLineWidth(std::max(width, 1));
}

int TLODecoLine::CopyCount() const {
    if (image_->Empty() || lineWidth_ <= 0) return 0;
    const double length = std::hypot(double(start_.x()) - end_.x(), double(start_.y()) - end_.y());
    const std::int64_t l = std::llround(std::min(length, 4.0e9));
    const std::int64_t pw = image_->Width(), ph = image_->Height();
    if (l <= 0 || pw <= 0 || ph <= 0) return 0;
    // Each copy keeps at least one unit of the line.
    const std::int64_t n = (l * ph) / (pw * std::int64_t(lineWidth_));
    return int(std::clamp<std::int64_t>(n, 1, std::min<std::int64_t>(l, INT32_MAX)));
}

std::array<QPointF, 4> TLODecoLine::Band() const {
    const QPointF s(start_), e(end_);
    const QPointF d = e - s;
    const double len = std::hypot(d.x(), d.y());
    const double half = (double(lineWidth_) + 4) / 2;
    const QPointF n = len > 0 ? QPointF(-d.y() / len, d.x() / len) * half : QPointF(0, half);
    return {s - n, e - n, e + n, s + n};
}

const QImage& TLODecoLine::opaquePicture() {
    if (opaque_.isNull() && !image_->Empty()) {
        QImage picture = image_->Graphic()->ToImage().convertToFormat(QImage::Format_ARGB32);
        QImage flat(picture.size(), QImage::Format_RGB32);
        flat.fill(0xFFFFFFFF);
        for (int y = 0; y < picture.height(); ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            auto* to = reinterpret_cast<QRgb*>(flat.scanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                // Transparent parts become white; the picture is drawn as it is elsewhere.
                const int a = qAlpha(from[x]);
                const auto mix = [a](int c) { return (c * a + 255 * (255 - a)) / 255; };
                to[x] = qRgb(mix(qRed(from[x])), mix(qGreen(from[x])), mix(qBlue(from[x])));
            }
        }
        opaque_ = flat;
    }
    return opaque_;
}

void TLODecoLine::Paint() {
    // The strip of copies is not built as a bitmap of the line's logical size (a stored
    // length could ask for gigabytes): every device pixel of the band within the clip box
    // looks its colour up in the copy it falls on. The band is the segment widened by
    // width + 4 with flat ends; the strip, `width` high, is stretched over it.
    const int n = CopyCount();
    if (n == 0) return;
    const QImage& picture = opaquePicture();
    if (picture.isNull()) return;
    TCanvas& canvas = Canvas();
    const std::array<QPointF, 4> band = Band();
    const auto toDev = [&canvas](QPointF p) {
        const platform::Mapping& m = canvas.mapping();
        const bool text = m.mode == platform::MapMode::Text;
        const double sx = text ? 1.0 : double(m.viewportExtent.width()) / m.windowExtent.width();
        const double sy = text ? 1.0 : double(m.viewportExtent.height()) / m.windowExtent.height();
        return QPointF((p.x() - m.windowOrigin.x()) * sx + m.viewportOrigin.x(),
                       (p.y() - m.windowOrigin.y()) * sy + m.viewportOrigin.y());
    };
    std::array<QPointF, 4> dev;
    for (int i = 0; i < 4; ++i) dev[size_t(i)] = toDev(band[size_t(i)]);
    double x0 = dev[0].x(), x1 = x0, y0 = dev[0].y(), y1 = y0;
    for (const QPointF& p : dev) {
        x0 = std::min(x0, p.x());
        x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
    }
    // Only the part of the band on the picture is visited, however long the line is.
    const QRect page = canvas.image().rect();
    const auto clampTo = [](double v, int lo, int hi) {
        return int(std::clamp(v, double(lo), double(hi)));
    };
    const QRect area(QPoint(clampTo(std::floor(x0), page.left(), page.right() + 1),
                            clampTo(std::floor(y0), page.top(), page.bottom() + 1)),
                     QPoint(clampTo(std::ceil(x1), page.left() - 1, page.right()),
                            clampTo(std::ceil(y1), page.top() - 1, page.bottom())));
    if (area.isEmpty()) return;
    QRegion visible(area);
    if (canvas.hasClip()) visible &= *canvas.clipRegion();
    if (visible.isEmpty()) return;
    // Device point -> strip coordinates (u along the line, v across), an affine map.
    const QPointF o = dev[0], ax = dev[1] - dev[0], ay = dev[3] - dev[0];
    const double det = ax.x() * ay.y() - ax.y() * ay.x();
    if (std::abs(det) < 1e-9) return;
    const double length = std::hypot(double(start_.x()) - end_.x(), double(start_.y()) - end_.y());
    const int pw = picture.width(), ph = picture.height();
    QImage& target = canvas.image();
    for (const QRect& r : visible) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(target.scanLine(y));
            for (int x = r.left(); x <= r.right(); ++x) {
                const QPointF q = QPointF(x + 0.5, y + 0.5) - o;
                const double s = (q.x() * ay.y() - q.y() * ay.x()) / det;  // 0..1 along
                const double t = (ax.x() * q.y() - ax.y() * q.x()) / det;  // 0..1 across
                if (s < 0 || s >= 1 || t < 0 || t >= 1) continue;
                const double u = s * length;
                const double v = t * lineWidth_;  // the strip is stretched over the band
                const int copy = std::min(n - 1, int(u * n / length));
                const double from = length * copy / n, to = length * (copy + 1) / n;
                const int px = std::clamp(int((u - from) / (to - from) * pw), 0, pw - 1);
                const int py = std::clamp(int(v / lineWidth_ * ph), 0, ph - 1);
                const QRgb colour = reinterpret_cast<const QRgb*>(picture.constScanLine(py))[px];
                // The key colour of decorations is see-through.
                if ((colour & 0xFFFFFF) == kDecorationKey) continue;
                line[x] = colour;
            }
        }
    }
}

void TLODecoLine::DrawOutline(TCanvas& canvas) {
    const std::array<QPointF, 4> band = Band();
    std::vector<QPoint> pts;
    for (const QPointF& p : band) pts.push_back(p.toPoint());
    canvas.polygon(pts);
}

void TLODecoLine::Notify(TPersistent* sender, const QUuid& aspect) {
    if (aspect == asChanged && sender == image_.get()) {
        opaque_ = QImage();
        Changed();
        Invalidate();
    }
    TLOLine::Notify(sender, aspect);
}

void TLODecoLine::AssignProperties(const TDrawObject& source) {
    TLOLine::AssignProperties(source);
    if (const auto* other = dynamic_cast<const TLODecoLine*>(&source))
        image_->Assign(*other->image_);
}
