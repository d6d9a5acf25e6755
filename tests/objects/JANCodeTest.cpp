// JAN barcodes: module patterns and parity, bar positions at exact pixels, digits and bar
// heights, frames, turning, and the codes that draw nothing.
#include "objects/JANCode.h"

#include <gtest/gtest.h>

namespace {

struct Page {
    explicit Page(int w = 1200, int h = 400, QRgb fill = 0xFF808080)
        : image(w, h, QImage::Format_RGB32), canvas(image) {
        image.fill(fill);
    }
    QRgb at(int x, int y) const { return image.pixel(x, y) & 0xFFFFFF; }
    QImage image;
    TCanvas canvas;
};

// The check digit of the first 12 (or 7) digits, as the EAN standard defines it: weights 1
// and 3 from the left for 13 digits, 3 and 1 for 8.
int checkDigit(const QString& digits) {
    int sum = 0;
    const bool eight = digits.size() == 7;
    for (int i = 0; i < digits.size(); ++i)
        sum += digits[i].digitValue() * ((i % 2 == 0) == eight ? 3 : 1);
    return (10 - sum % 10) % 10;
}

}  // namespace

TEST(JANCode, ModulesFollowTheParityOfTheFirstDigit) {
    const QString code = QStringLiteral("4901234567894");
    ASSERT_EQ(checkDigit(code.left(12)), 4);
    const QString m = JANModules(code);
    ASSERT_EQ(m.size(), 109);
    EXPECT_EQ(m.left(7), QStringLiteral("0000000"));
    EXPECT_EQ(m.mid(7, 3), QStringLiteral("101"));
    // First digit 4: parity O E O O E E for the six left digits 9 0 1 2 3 4.
    EXPECT_EQ(m.mid(10, 7), QStringLiteral("0001011"));  // 9, odd (L)
    EXPECT_EQ(m.mid(17, 7), QStringLiteral("0100111"));  // 0, even (G)
    EXPECT_EQ(m.mid(24, 7), QStringLiteral("0011001"));  // 1, odd
    EXPECT_EQ(m.mid(31, 7), QStringLiteral("0010011"));  // 2, odd
    EXPECT_EQ(m.mid(38, 7), QStringLiteral("0100001"));  // 3, even
    EXPECT_EQ(m.mid(45, 7), QStringLiteral("0011101"));  // 4, even
    EXPECT_EQ(m.mid(52, 5), QStringLiteral("01010"));
    EXPECT_EQ(m.mid(57, 7), QStringLiteral("1001110"));  // 5, R
    EXPECT_EQ(m.mid(92, 3), QStringLiteral("101"));
    EXPECT_EQ(m.right(7), QStringLiteral("0000000"));
    // L patterns hold an odd number of dark modules, G and R patterns an even one.
    const QString parity = QStringLiteral("OEOOEE");
    for (int d = 0; d < 12; ++d) {
        const QString digit = m.mid(d < 6 ? 10 + 7 * d : 57 + 7 * (d - 6), 7);
        const bool odd = d < 6 && parity[d] == u'O';
        EXPECT_EQ(digit.count(u'1') % 2, odd ? 1 : 0) << d;
    }

    const QString eight = QStringLiteral("49123456");
    ASSERT_EQ(checkDigit(eight.left(7)), 6);
    const QString m8 = JANModules(eight);
    ASSERT_EQ(m8.size(), 81);
    EXPECT_EQ(m8.mid(10, 7), QStringLiteral("0100011"));  // 4, always odd
    EXPECT_EQ(m8.mid(38, 5), QStringLiteral("01010"));

    EXPECT_TRUE(JANModules(QStringLiteral("490123456789")).isEmpty());    // 12 digits
    EXPECT_TRUE(JANModules(QStringLiteral("49012345678A4")).isEmpty());   // not a digit
    EXPECT_TRUE(JANModules(QStringLiteral("４901234567894")).isEmpty());  // a wide digit
}

TEST(JANCode, BarsOnExactPixelsWithoutGreys) {
    const QString code = QStringLiteral("4901234567894");
    const auto bars = JANBars(code, 1090);
    ASSERT_FALSE(bars.empty());
    EXPECT_EQ(bars.front(), std::make_pair(70, 80));  // one module per 10 units

    Page p;
    TJANCode(p.canvas, code, {0, 0, 1090, 300}, false, false, 0).Draw();
    for (const int y : {0, 150, 299}) {
        EXPECT_EQ(p.at(69, y), 0xFFFFFFu) << y;
        EXPECT_EQ(p.at(70, y), 0u) << y;
        EXPECT_EQ(p.at(79, y), 0u) << y;
        EXPECT_EQ(p.at(80, y), 0xFFFFFFu) << y;
    }
    EXPECT_EQ(p.at(1090, 150), 0x808080u);  // nothing beyond the rectangle
    // Without digits the first digit's modules stay empty and nothing is grey.
    for (int x = 0; x < 1090; ++x) {
        const QRgb c = p.at(x, 200);
        EXPECT_TRUE(c == 0 || c == 0xFFFFFF) << x;
        if (x < 70) {
            EXPECT_EQ(c, 0xFFFFFFu) << x;
        }
    }
    // Each bar of the row is one of the computed ranges.
    for (const auto& [from, to] : bars)
        for (int x = from; x < to; ++x) EXPECT_EQ(p.at(x, 10), 0u) << x;
}

TEST(JANCode, DigitsShortenBarsGuardsReachFurther) {
    Page p;
    p.canvas.tools().font.name = QStringLiteral("IPAGothic");
    p.canvas.tools().font.height = -60;
    const QString code = QStringLiteral("4901234567894");
    TJANCode(p.canvas, code, {0, 0, 1090, 300}, false, true, 0).Draw();
    const auto barEnd = [&](int x) {  // the first light pixel below the bar's top
        for (int y = 0; y < 300; ++y)
            if (p.at(x, y) != 0) return y;
        return 300;
    };
    const int guard = barEnd(75);      // the start guard's first bar
    const int digitBar = barEnd(135);  // modules 13..14 of the digit 9 (L: 0001011)
    EXPECT_GT(guard, digitBar + 15);
    EXPECT_LT(guard, 299);
    // Text under the digit bars: some dark pixels below digitBar in the first digit's cell.
    bool text = false;
    for (int y = digitBar + 4; y < 300 && !text; ++y)
        for (int x = 0; x < 70 && !text; ++x) text = qGray(p.image.pixel(x, y)) < 128;
    EXPECT_TRUE(text);

    // A symbol lower than its digits: bars get no negative height, nothing leaves the box.
    Page low;
    low.canvas.tools().font = p.canvas.tools().font;
    TJANCode(low.canvas, code, {0, 100, 1090, 110}, false, true, 0).Draw();
    for (int y = 0; y < 100; ++y) EXPECT_EQ(low.at(75, y), 0x808080u) << y;
}

TEST(JANCode, FrameShrinksTheSymbol) {
    Page p;
    TJANCode(p.canvas, QStringLiteral("4901234567894"), {0, 0, 1090, 300}, true, false, 0).Draw();
    EXPECT_EQ(p.at(0, 150), 0u);  // the 3-unit frame
    EXPECT_EQ(p.at(5, 150), 0xFFFFFFu);
    const int first = 10 + (7 * 1070 + 54) / 109;  // MulDiv rounds
    EXPECT_EQ(p.at(first, 150), 0u);
    EXPECT_EQ(p.at(first - 1, 150), 0xFFFFFFu);
}

TEST(JANCode, CodesThatCannotBeDrawnDrawNothing) {
    for (const QString& code : {QStringLiteral("490123456789"), QStringLiteral("49012345678A4"),
                                QStringLiteral(""), QStringLiteral("4912345-")}) {
        Page p;
        TJANCode(p.canvas, code, {0, 0, 1090, 300}, true, true, 0).Draw();
        for (int y = 0; y < 300; y += 7)
            for (int x = 0; x < 1090; x += 7)
                ASSERT_EQ(p.at(x, y), 0x808080u) << code.toStdString();
    }
    EXPECT_FALSE(TLOJANCode::AcceptsCode(QStringLiteral("49012345678A4")));
    EXPECT_TRUE(TLOJANCode::AcceptsCode(QStringLiteral("49123456")));
}

TEST(JANCode, ObjectTurnsBarsAndBounds) {
    TLOJANCode jan;
    EXPECT_EQ(jan.LogBounds(), (TRect{0, 0, 300, 100}));
    EXPECT_TRUE(jan.ShowNumber());
    EXPECT_FALSE(jan.ShowFrame());
    jan.SetLogBounds({100, 500, 1190, 700});
    jan.SetJANCode(QStringLiteral("4901234567894"));
    jan.SetShowNumber(false);
    jan.SetAngle(90);
    EXPECT_EQ(jan.GetBounds(), (TRect{545, 55, 745, 1145}));
    EXPECT_EQ(jan.HitTest({645, 100}), 1);
    EXPECT_EQ(jan.HitTest({300, 400}), 0);
    Page p(1300, 1200);
    jan.PaintTo(p.canvas);
    // The symbol's left edge is now at the top (y 55): the start guard's first bar runs
    // across at y 125..134.
    EXPECT_EQ(p.at(645, 130), 0u);
    EXPECT_EQ(p.at(560, 130), 0u);
    EXPECT_EQ(p.at(645, 138), 0xFFFFFFu);
    EXPECT_EQ(p.at(645, 120), 0xFFFFFFu);

    // Enclosing size of a turned symbol without a box keeps the size.
    TLOJANCode flat;
    flat.SetLogBounds({0, 0, 0, 0});
    flat.SetAngle(30);
    flat.SetEnclosingSize(500, 200);
    EXPECT_EQ(flat.Width(), 0);
    EXPECT_EQ(flat.Height(), 0);
    TLOJANCode plain;
    plain.SetEnclosingSize(500, 200);
    EXPECT_EQ(plain.LogBounds(), (TRect{0, 0, 500, 200}));

    // The line-colour facet colours the digits.
    TColorSpec red;
    red.SetColor(0x0000FF);
    QueryFacet<IDOLineColor>(&jan)->SetLineColor(red);
    EXPECT_EQ(jan.Font()->Color(), 0x0000FF);
}
