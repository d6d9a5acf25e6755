// A queue's colour modes completed from its PPD: colour models make a queue the server
// reports as monochrome a colour one.
#include "platform/CupsPrinters.h"

#include <gtest/gtest.h>

namespace {

using platform::colourModesWithPpd;
using platform::CupsColourModes;

const QByteArray kColourPpd =
    "*PPD-Adobe: \"4.3\"\r\n"
    "*OpenUI *ColorModel: PickOne\r\n"
    "*ColorModel FastGray/Fast Grayscale: \"\"\r\n"
    "*ColorModel Gray/Grayscale: \"\"\r\n"
    "*ColorModel RGB/Color: \"\"\r\n"
    "*DefaultColorModel: RGB\r\n"
    "*CloseUI: *ColorModel\r\n";

}  // namespace

TEST(ColourModes, ColourModelsOfThePpdAddColour) {
    const CupsColourModes mono{{QStringLiteral("monochrome")}, QStringLiteral("monochrome")};
    const CupsColourModes colour = colourModesWithPpd(mono, kColourPpd);
    EXPECT_EQ(colour.modes, (QStringList{QStringLiteral("monochrome"), QStringLiteral("color")}));
    EXPECT_EQ(colour.defaultMode, QStringLiteral("color"));

    // A grey default keeps the server's default; CMYK is a colour model as well.
    QByteArray cmyk = kColourPpd;
    cmyk.replace("RGB/Color", "CMYK/Colour")
        .replace("*DefaultColorModel: RGB", "*DefaultColorModel: Gray");
    const CupsColourModes greyDefault = colourModesWithPpd(mono, cmyk);
    EXPECT_TRUE(greyDefault.modes.contains(u"color"));
    EXPECT_EQ(greyDefault.defaultMode, QStringLiteral("monochrome"));

    // Only grey models (composite grey included), no PPD, or a PPD without colour models
    // leave the reported modes; so does a queue already reported as colour.
    QByteArray grey = kColourPpd;
    grey.replace("RGB/Color", "CMYGray/Composite Gray").replace("Model: RGB", "Model: Gray");
    EXPECT_EQ(colourModesWithPpd(mono, grey).modes, mono.modes);
    EXPECT_EQ(colourModesWithPpd(mono, {}).modes, mono.modes);
    EXPECT_EQ(colourModesWithPpd(mono, "*PPD-Adobe: \"4.3\"\n*ColorDevice: True\n").modes,
              mono.modes);
    const CupsColourModes both{{QStringLiteral("color"), QStringLiteral("monochrome")},
                               QStringLiteral("monochrome")};
    const CupsColourModes same = colourModesWithPpd(both, kColourPpd);
    EXPECT_EQ(same.modes, both.modes);
    EXPECT_EQ(same.defaultMode, both.defaultMode);
    // An option of another keyword that merely starts alike counts for nothing.
    EXPECT_EQ(colourModesWithPpd(mono, "*ColorModelX RGB/Color: \"\"\n").modes, mono.modes);
}
