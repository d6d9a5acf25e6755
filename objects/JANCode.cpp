/*
 * Encodes 8- and 13-digit JAN codes into module patterns and draws them. layoutOf places the guard
 * and digit patterns at module offsets. JANModules flattens these into a bit string, JANBars into
 * scaled bar ranges, and TJANCode::Draw into turned polygons with optional digits below.
 * TLOJANCode holds the code, angle, font and flags: its setters invalidate the object and report
 * changes, and each Paint builds a fresh TJANCode over the unturned bounds.
 */
#include "objects/JANCode.h"

#include "document/stream/ClassRegistry.h"
#include "document/stream/PropertyBuilder.h"
#include "drawing/ObjectSite.h"
#include "drawing/Transformer.h"
#include "objects/RotatedRect.h"
#include "platform/IntMath.h"
#include "platform/canvas/Fonts.h"
#include "platform/canvas/TextFont.h"
#include "platform/canvas/TextOut.h"

#include <algorithm>
#include <array>
#include <climits>
#include <mutex>

VELLUMO_DEFINE_PERSISTENT(TLOJANCode)

namespace {

// The odd (L) patterns; even (G) patterns are the R patterns reversed, R patterns the L
// patterns inverted.
constexpr const char* kOdd[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                  "0110001", "0101111", "0111011", "0110111", "0001011"};
// The parity of the six left digits of a 13-digit code, chosen by its first digit.
constexpr const char* kParity[10] = {"OOOOOO", "OOEOEE", "OOEEOE", "OOEEEO", "OEOOEE",
                                     "OEEOOE", "OEEEOO", "OEOEOE", "OEOEEO", "OEEOEO"};
// The resolution fonts are set up for here; platformFont converts point sizes with it.
constexpr int kUnitDPI = 254;

// Inverts the L pattern: digit 0, "0001101", becomes "1110010".
QString rightPattern(int digit) {
    QString r = QString::fromLatin1(kOdd[digit]);
    for (QChar& c : r) c = c == u'1' ? u'0' : u'1';
    return r;
}

// 'O' gives the L pattern and 'E' the inverted pattern reversed. For digit 1 that is "0011001" →
// "1100110" → "0110011". Any other parity gives the R pattern.
QString pattern(int digit, char parity) {
    if (parity == 'O') return QString::fromLatin1(kOdd[digit]);
    QString r = rightPattern(digit);
    if (parity == 'E') std::reverse(r.begin(), r.end());
    return r;
}

// Where each part of the symbol lies: the digits' patterns and which are guards.
struct Layout {
    // module is the offset of the piece's first module from the symbol's left edge, quiet zone
    // included.
    struct Piece {
        int module;
        QString bits;
        bool guard;
        int digit;  // index into the code whose text goes under it; -1 for guards
    };
    std::vector<Piece> pieces;
    // Total width in modules, both quiet zones included.
    int modules = 0;
};

// Expects a drawable code, because each digitValue is used as an array index. Counting 7 quiet, 3
// guard, 6×7 digits, 5 centre, 6×7 digits, 3 guard and 7 quiet gives 109 modules for 13 digits;
// with 4 digits a side, 8 digits give 81.
Layout layoutOf(const QString& code) {
    Layout l;
    const bool long13 = code.size() == 13;
    const int leftCount = long13 ? 6 : 4;
    const int first = long13 ? 1 : 0;
    const QString parity =
        long13 ? QString::fromLatin1(kParity[code[0].digitValue()]) : QStringLiteral("OOOO");
    int m = 7;
    l.pieces.push_back({m, QStringLiteral("101"), true, -1});
    m += 3;
    for (int i = 0; i < leftCount; ++i, m += 7)
        l.pieces.push_back({m, pattern(code[first + i].digitValue(), char(parity[i].unicode())),
                            false, first + i});
    l.pieces.push_back({m, QStringLiteral("01010"), true, -1});
    m += 5;
    for (int i = 0; i < leftCount; ++i, m += 7)
        l.pieces.push_back({m, rightPattern(code[first + leftCount + i].digitValue()), false,
                            first + leftCount + i});
    l.pieces.push_back({m, QStringLiteral("101"), true, -1});
    m += 3;
    l.modules = m + 7;
    return l;
}

// The height is the point size scaled to kUnitDPI and negated: 12 pt gives about −42. Underline
// and strike-out are dropped from the digits' style.
platform::Font platformFont(const TFont& font) {
    platform::Font f;
    f.name = font.Name();
    f.pixelsPerInch = kUnitDPI;
    f.height = -platform::mulDiv(font.Size(), kUnitDPI, 72);
    f.styles = font.Style() & ~(platform::fsUnderline | platform::fsStrikeOut);
    f.color = font.Color();
    platform::FontRegistry& fonts = platform::FontRegistry::instance();
    // An unusable face is replaced by the first usable fallback name. If none is usable, the last
    // fallback name is used.
    if (!fonts.isUsable(f.name)) {
        const QStringList& fallback = platform::fallbackFaceNames();
        f.name = fallback.back();
        for (const QString& name : fallback)
            if (fonts.isUsable(name)) {
                f.name = name;
                break;
            }
    }
    return f;
}

}  // namespace

bool JANCodeDrawable(const QString& code) {
    if (code.size() != 8 && code.size() != 13) return false;
    // Only ASCII '0' to '9' pass, so other Unicode digits are rejected.
    return std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString JANModules(const QString& code) {
    if (!JANCodeDrawable(code)) return {};
    const Layout l = layoutOf(code);
    // Starting all light leaves the quiet zones light; the pieces overwrite only their own
    // modules.
    QString bits(l.modules, u'0');
    for (const Layout::Piece& p : l.pieces)
        for (int i = 0; i < p.bits.size(); ++i) bits[p.module + i] = p.bits[i];
    return bits;
}

// Each run of dark modules becomes one bar. At width 218 and 109 modules, the first guard's dark
// module 7 gives [14, 16). An undrawable code gives no bars.
std::vector<std::pair<int, int>> JANBars(const QString& code, int width) {
    std::vector<std::pair<int, int>> bars;
    const QString bits = JANModules(code);
    const int n = int(bits.size());
    for (int m = 0; m < n;) {
        if (bits[m] != u'1') {
            ++m;
            continue;
        }
        const int from = m;
        while (m < n && bits[m] == u'1') ++m;
        bars.emplace_back(platform::mulDiv(from, width, n), platform::mulDiv(m, width, n));
    }
    return bars;
}

// -------------------------------------------------------------------------- the painter

TJANCode::TJANCode(TCanvas& canvas, const QString& code, const TRect& rect, bool showFrame,
                   bool showNumber, int angle)
    : canvas_(canvas),
      code_(code),
      rect_(rect),
      showFrame_(showFrame),
      showNumber_(showNumber),
      angle_(angle) {}

// Scales a module index across rect_, which is the inner rectangle once a frame is drawn. Draw
// sets modules_ before any bar or digit uses this.
int TJANCode::left(int module) const {
    return rect_.Left + platform::mulDiv(module, rect_.Right - rect_.Left, modules_);
}

// The right and bottom corners are pulled in by one unit, so the polygon covers exactly the
// rectangle's cells. It is then turned about the symbol's centre.
void TJANCode::polygon(const TRect& r) {
    std::array<QPoint, 4> c{QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Top),
                            QPoint(r.Right - 1, r.Bottom - 1), QPoint(r.Left, r.Bottom - 1)};
    TRotator rot;
    rot.SetCenter(centre_);
    rot.SetAngle(angle_);
    for (QPoint& p : c) rot.TransformPoint(p);
    canvas_.polygon({c.begin(), c.end()});
}

void TJANCode::pattern(int module, const QString& bits, bool guard) {
    int bottom = rect_.Bottom;
    // With digits shown, digit bars stop textHeight_ + 2 above the bottom and guard bars only half
    // the text height + 2 above it, so the guards reach down between the digits. For a text height
    // of 40 that is 42 and 22.
    if (showNumber_) bottom -= guard ? textHeight_ / 2 + 2 : textHeight_ + 2;
    bottom = std::max(bottom, rect_.Top);  // a symbol lower than its digits keeps no bars
    for (int i = 0; i < bits.size();) {
        if (bits[i] != u'1') {
            ++i;
            continue;
        }
        const int from = i;
        while (i < bits.size() && bits[i] == u'1') ++i;
        if (bottom > rect_.Top) polygon({left(module + from), rect_.Top, left(module + i), bottom});
    }
}

// Places a digit in its 7-module cell. Only the anchor point is turned here; the turning of the
// glyph comes from the escapement set in Draw.
void TJANCode::digit(int module, QChar c) {
    const platform::TextFont font(canvas_.tools().font);
    const QSize extent = font.extent(QString(c));
    const int cellLeft = left(module);
    const int cell = left(module + 7) - cellLeft;
    const int t = extent.width();
    int x = cellLeft + 1;
    // A narrower glyph is centred. One as wide as the cell, or one whose centring offset rounds to
    // 0, starts one unit inside the cell.
    if (t < cell && (cell - t) / 2 != 0) x = cellLeft + (cell - t) / 2;
    QPoint p(x, rect_.Bottom - textHeight_ - 1);
    TRotator rot;
    rot.SetCenter(centre_);
    rot.SetAngle(angle_);
    rot.TransformPoint(p);
    platform::textOut(canvas_, QPointF(p), QString(c));
}

void TJANCode::Draw() {
    // A code of another length, or with other characters than digits, draws nothing: the
    // patterns exist for digits only.
    if (!JANCodeDrawable(code_)) return;
    platform::CanvasStateKeeper keep(canvas_);
    // The sums are formed in 64 bits so that coordinates near the int limits do not overflow.
    centre_ = {int((std::int64_t(rect_.Left) + rect_.Right) / 2),
               int((std::int64_t(rect_.Top) + rect_.Bottom) / 2)};
    if (showNumber_) {
        platform::Font& f = canvas_.tools().font;
        // Escapement is in tenths of a degree against the turn: angle 90 gives 2700 and −90 gives
        // 900. The text height is measured only after this, in the turned font.
        f.escapement = f.orientation = 3600 - (angle_ * 10 % 3600 + 3600) % 3600;
        textHeight_ = platform::TextFont(f).extent(QStringLiteral("0")).height();
    }
    auto& tools = canvas_.tools();
    tools.mix = platform::Rop2::CopyPen;
    tools.brush = platform::Brush{platform::BrushStyle::Solid, clWhite, {}};
    // A frame is a 3-wide black edge inside the rectangle; without a frame the background gets no
    // visible edge.
    tools.pen = showFrame_ ? platform::Pen{platform::PenStyle::InsideFrame, 3, clBlack}
                           : platform::Pen{platform::PenStyle::InsideFrame, 0, clWhite};
    // The white background covers the whole rectangle before any inset.
    polygon(rect_);
    // The frame's inset keeps the bars and digits clear of the frame line.
    if (showFrame_) {
        rect_.Left += 10;
        rect_.Top += 10;
        rect_.Right -= 10;
        rect_.Bottom -= 10;
    }
    const Layout layout = layoutOf(code_);
    modules_ = layout.modules;
    // If the inset leaves no room, only the background and frame are drawn. modules_ is already
    // set before this check.
    if (rect_.Right <= rect_.Left || rect_.Bottom <= rect_.Top) return;
    tools.pen = platform::Pen{platform::PenStyle::Solid, 0, clBlack};
    tools.brush = platform::Brush{platform::BrushStyle::Solid, clBlack, {}};
    tools.backgroundMode = platform::BackgroundMode::Transparent;
    // The first digit of a 13-digit code has no bars, so it is written at module 0, in the left
    // quiet zone.
    if (showNumber_ && code_.size() == 13) digit(0, code_[0]);
    for (const Layout::Piece& p : layout.pieces) {
        pattern(p.module, p.bits, p.guard);
        if (showNumber_ && p.digit >= 0) digit(p.module, code_[p.digit]);
    }
}

// --------------------------------------------------------------------------- the object

TLOJANCode::TLOJANCode(TComponent* owner)
    : TLORectBase(owner),
      font_(std::make_unique<TPointBasedFont>()),
      colour_(std::make_unique<TColorSpec>()) {
    // Font edits notify the object through this hook; fontChanged repaints and refreshes the
    // site's bounds.
    font_->OnChange = [this] { fontChanged(); };
    // New objects start 300 by 100 logical units.
    SetLogBounds({0, 0, 300, 100});
}

TLOJANCode::~TLOJANCode() {
    // The hook is cleared before the members are destroyed, so the font no longer calls back into
    // this object.
    font_->OnChange = nullptr;
}

void TLOJANCode::DeclareProperties(PropertyBuilder<TLOJANCode>& p) {
    p.integer(
        "Angle", [](const TLOJANCode& o) { return o.Angle(); },
        [](TLOJANCode& o, int v) { o.SetAngle(v); });
    p.string("JANCode", &TLOJANCode::JANCode, &TLOJANCode::SetJANCode);
    p.persistent("Font", [](const TLOJANCode& o) { return o.font_.get(); });
    p.boolean("ShowNumber", &TLOJANCode::ShowNumber, &TLOJANCode::SetShowNumber).noDefault();
    p.boolean("ShowFrame", &TLOJANCode::ShowFrame, &TLOJANCode::SetShowFrame).noDefault();
}

void TLOJANCode::fontChanged() {
    Changed();
    Invalidate();
    if (TObjectSite* site = Site()) site->UpdateObjectBounds(*this);
}

// Invalidating before and after the change repaints both the old and the new turned area. The site
// recomputes the bounds because they depend on the angle.
void TLOJANCode::SetAngle(int degrees) {
    if (degrees == angle_) return;
    Invalidate();
    angle_ = degrees;
    Changed();
    if (TObjectSite* site = Site()) site->UpdateObjectBounds(*this);
    Invalidate();
}

// Codes are stored without checking; one that JANCodeDrawable rejects paints nothing at all.
void TLOJANCode::SetJANCode(const QString& code) {
    if (code == code_) return;
    code_ = code;
    Invalidate();
    Changed();
}

void TLOJANCode::SetShowNumber(bool value) {
    if (value == showNumber_) return;
    showNumber_ = value;
    Changed();
    Invalidate();
}

void TLOJANCode::SetShowFrame(bool value) {
    if (value == showFrame_) return;
    showFrame_ = value;
    Changed();
    Invalidate();
}

// The colour also goes to the font, which is what the digits are painted with.
void TLOJANCode::SetLineColor(const TColorSpec& spec) {
    colour_->Assign(spec);
    font_->SetColor(spec.Color());
}

void TLOJANCode::SetLogBounds(const TRect& rect) {
    TLORectBase::SetLogBounds(rect);
    if (TObjectSite* site = Site()) site->UpdateObjectBounds(*this);
}

// The font is converted on each paint. The painter gets the unturned bounds and does the turning
// by angle_ itself.
void TLOJANCode::Paint() {
    TCanvas& canvas = Canvas();
    platform::CanvasStateKeeper keep(canvas);
    canvas.tools().font = platformFont(*font_);
    TJANCode(canvas, code_, LogBounds(), showFrame_, showNumber_, angle_).Draw();
}

TRect TLOJANCode::GetBounds() const {
    return RotatedBounds(LogBounds(), angle_);
}

int TLOJANCode::HitTest(QPoint logical) {
    return RotatedRectContains(LogBounds(), angle_, logical) ? 1 : 0;
}

// width and height are the wanted size of the turned bounds, so a turned object scales its own
// size by their ratio. If a 300×100 box at 90° has bounds 100×300, an enclosing size of 200×600
// sets it to 600×200.
void TLOJANCode::SetEnclosingSize(int width, int height) {
    const TRect r = LogBounds();
    int w = width, h = height;
    if (angle_ % 360 != 0) {
        // Scaled with the bounds; a box without width or height keeps that size.
        const TRect b = GetBounds();
        const std::int64_t bw = std::int64_t(b.Right) - b.Left;
        const std::int64_t bh = std::int64_t(b.Bottom) - b.Top;
        w = bw > 0 && bw <= INT32_MAX ? platform::mulDiv(Width(), width, int(bw)) : Width();
        h = bh > 0 && bh <= INT32_MAX ? platform::mulDiv(Height(), height, int(bh)) : Height();
    }
    SetLogBounds({r.Left, r.Top, platform::wrapSum(r.Left, w), platform::wrapSum(r.Top, h)});
}

// Starting at the last corner makes the four lines close the outline.
void TLOJANCode::DrawOutline(TCanvas& canvas) {
    const std::array<QPoint, 4> c = RotatedCorners(LogBounds(), angle_);
    canvas.moveTo(c[3]);
    for (const QPoint& p : c) canvas.lineTo(p);
}

void* TLOJANCode::QueryFacet(const QUuid& id) {
    if (id == IDORotate::FacetId()) return static_cast<IDORotate*>(this);
    if (id == IDOFont::FacetId()) return static_cast<IDOFont*>(this);
    if (id == IDOLineColor::FacetId()) return static_cast<IDOLineColor*>(this);
    return TLORectBase::QueryFacet(id);
}

// The copy goes through the setters, so each change notifies and repaints. A source that is not a
// JAN code copies only the base properties.
void TLOJANCode::AssignProperties(const TDrawObject& source) {
    TLORectBase::AssignProperties(source);
    const auto* other = dynamic_cast<const TLOJANCode*>(&source);
    if (!other) return;
    SetAngle(other->angle_);
    SetJANCode(other->code_);
    font_->Assign(*other->font_);
    SetShowNumber(other->showNumber_);
    SetShowFrame(other->showFrame_);
}

void RegisterJANCodeClass() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterPersistentClass<TLOJANCode>(); });
}
