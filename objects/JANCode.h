#pragma once
// JAN (EAN-13 and EAN-8) barcodes: the module patterns, the painter that draws a symbol
// into a turned rectangle, and the layout object TLOJANCode.

#include "drawing/LORectBase.h"
#include "imaging/color/ColorFill.h"
#include "objects/PointBasedFont.h"
#include "objects/TextFacets.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

// The modules across a symbol ('1' dark, '0' light), quiet zones of 7 modules on both
// sides included: 109 for 13 digits, 81 for 8. Empty for any other length or for
// characters other than decimal digits.
QString JANModules(const QString& code);
// The dark bars of the symbol drawn `width` units wide: [from, to) of each run of dark
// modules, module m covering MulDiv(m, width, N) .. MulDiv(m + 1, width, N).
std::vector<std::pair<int, int>> JANBars(const QString& code, int width);
// True for 8 or 13 decimal digits: the codes a barcode can draw.
bool JANCodeDrawable(const QString& code);

// Draws one symbol: bars black on white without anti-aliasing, optionally a frame and the
// digits in the canvas's font, everything turned by `angle` about the rectangle's centre.
class TJANCode {
public:
    TJANCode(TCanvas& canvas, const QString& code, const TRect& rect, bool showFrame,
             bool showNumber, int angle);
    void Draw();

private:
    void polygon(const TRect& r);
    void pattern(int module, const QString& bits, bool guard);
    void digit(int module, QChar c);
    int left(int module) const;

    TCanvas& canvas_;
    QString code_;
    TRect rect_;
    bool showFrame_;
    bool showNumber_;
    int angle_;
    int modules_ = 0;
    int textHeight_ = 0;
    QPoint centre_;
};

class TLOJANCode : public TLORectBase, public IDORotate, public IDOFont, public IDOLineColor {
    VELLUMO_PERSISTENT(TLOJANCode, TLORectBase)
public:
    explicit TLOJANCode(TComponent* owner = nullptr);
    ~TLOJANCode() override;

    static void DeclareProperties(PropertyBuilder<TLOJANCode>& p);

    int Angle() const override { return angle_; }
    void SetAngle(int degrees) override;
    const QString& JANCode() const { return code_; }
    void SetJANCode(const QString& code);
    // What a property editor offers: false for codes the barcode cannot draw.
    static bool AcceptsCode(const QString& code) { return JANCodeDrawable(code); }
    TFont* Font() const override { return font_.get(); }
    void SetFont(const TFont& font) override { font_->Assign(font); }
    bool ShowNumber() const { return showNumber_; }
    void SetShowNumber(bool value);
    bool ShowFrame() const { return showFrame_; }
    void SetShowFrame(bool value);
    // IDOLineColor: the colour of the digits.
    TColorSpec* LineColor() const override { return colour_.get(); }
    void SetLineColor(const TColorSpec& spec) override;

    void SetLogBounds(const TRect& rect) override;
    void Paint() override;
    int HitTest(QPoint logical) override;
    TRect GetBounds() const override;
    void SetEnclosingSize(int width, int height) override;
    void DrawOutline(TCanvas& canvas) override;
    void* QueryFacet(const QUuid& id) override;

protected:
    void AssignProperties(const TDrawObject& source) override;

private:
    void fontChanged();

    int angle_ = 0;
    QString code_;
    std::unique_ptr<TPointBasedFont> font_;
    bool showNumber_ = true;
    bool showFrame_ = false;
    std::unique_ptr<TColorSpec> colour_;
};

void RegisterJANCodeClass();
