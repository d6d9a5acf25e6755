#pragma once
// The facets text objects answer besides those of rectangular objects: line feed slant,
// letter colour, alignment and font. The curve, vertical writing and automatic sizing
// facets, which edit commands use too, are in drawing/Facets.h with the others.

#include "drawing/Facets.h"

class TColorSpec;
class TFont;

class IDOFeedAngle {
public:
    VELLUMO_FACET_ID("{48E9E8E1-73B6-438B-959C-BA33B35B36CC}")
    virtual int FeedAngle() const = 0;
    virtual void SetFeedAngle(int degrees) = 0;

protected:
    ~IDOFeedAngle() = default;
};

class IDOAlign {
public:
    VELLUMO_FACET_ID("{9AFC62B3-4C39-4082-8F48-FA5EEBD9505F}")
    virtual int Align() const = 0;
    virtual void SetAlign(int value) = 0;

protected:
    ~IDOAlign() = default;
};

class IDOFont {
public:
    VELLUMO_FACET_ID("{EEBC45D0-56A1-40DC-8FF5-CE9BD41C7C76}")
    virtual TFont* Font() const = 0;
    virtual void SetFont(const TFont& font) = 0;

protected:
    ~IDOFont() = default;
};

// The fill colour facet of closed shapes; text objects decline it.
inline const QUuid& FillColorFacetId() {
    static const QUuid id(QStringLiteral("{8341E320-DC9F-4299-9CA7-816FB9152B1D}"));
    return id;
}
