/*
 * Implements the common part of a paper description: it declares the persisted properties, copies
 * one paper into another, and reports each face's settings. Face rectangles are kept in portrait
 * coordinates; when the paper is landscape, the face getters here rotate them before returning.
 * The per-face values themselves come from getters such as GetFaceRect and GetFaceMargin, and this
 * code only combines them.
 */
#include "paper/PaperInfo.h"

#include "document/Messages.h"
#include "document/stream/PropertyBuilder.h"
#include "paper/PaperErrors.h"
#include "platform/IntMath.h"

VELLUMO_DEFINE_PERSISTENT(TPaperInfo)

TPaperInfo::TPaperInfo() : purposes_(std::make_unique<TPurposeList>()) {}

TPaperInfo::~TPaperInfo() = default;

void TPaperInfo::DeclareProperties(PropertyBuilder<TPaperInfo>& p) {
    // Landscape comes first, so Width and Height read back into the same portrait fields.
    p.boolean("Landscape", &TPaperInfo::Landscape, &TPaperInfo::SetLandscape);
    p.integer("Width", &TPaperInfo::Width, &TPaperInfo::SetWidth);
    p.integer("Height", &TPaperInfo::Height, &TPaperInfo::SetHeight);
    p.string("PaperName", &TPaperInfo::PaperName, &TPaperInfo::SetPaperName);
    p.string("GroupName", &TPaperInfo::GroupName, &TPaperInfo::SetGroupName);
    p.boolean("ReadOnly", &TPaperInfo::ReadOnly, &TPaperInfo::SetReadOnly);
    // The purpose list is written only while StorePurposes is set; the catalogue's WritePaper
    // turns it on just for the time of writing.
    p.collection("PurposeList", &TPaperInfo::PurposeListPtr).storedIf(&TPaperInfo::StorePurposes);
}

void TPaperInfo::Assign(const TPersistent& source) {
    const auto* o = dynamic_cast<const TPaperInfo*>(&source);
    // A source that is no paper goes to the base class; assigning a paper to itself returns at
    // once.
    if (!o) return TComponent::Assign(source);
    if (o == this) return;
    portraitWidth_ = o->portraitWidth_;
    portraitHeight_ = o->portraitHeight_;
    paperName_ = o->paperName_;
    groupName_ = o->groupName_;
    readOnly_ = o->readOnly_;
    landscape_ = o->landscape_;
    purposes_->Assign(*o->purposes_);
    // Faces are copied only when both objects are of the very same class: a grid paper assigned
    // from a free paper takes its size, names and purposes but keeps its own faces.
    if (&o->ClassType() == &ClassType()) AssignFaces(*o);
}

std::unique_ptr<TPaperInfo> TPaperInfo::Clone() const {
    // The copy is created as the source's own class, so the Assign that follows also copies the
    // faces.
    std::unique_ptr<TPaperInfo> copy(static_cast<TPaperInfo*>(ClassType().create()));
    copy->Assign(*this);
    return copy;
}

void TPaperInfo::EnumStreamChildren(const std::function<void(TComponent&)>& proc) {
    for (int i = 0; i < ComponentCount(); ++i) proc(*Components(i));
}

QString TPaperInfo::GetFacePurpose(int i) const {
    return MapPurpose(GetStoredFacePurpose(i));
}

void TPaperInfo::CheckFaceIndex(int i) const {
    // Valid indices run from 0 to GetFaceCount() - 1; anything else raises EListError.
    if (i < 0 || i >= GetFaceCount()) throw EListError(msg::listIndexOutOfRange(i));
}

// Rotates a portrait rectangle into landscape: Left becomes old Top, Top becomes width minus old
// Right, Right becomes old Bottom, Bottom becomes width minus old Left. With width 2100,
// (100,200,500,800) turns into (200,1600,800,2000).
TRect TPaperInfo::ToLandscape(const TRect& r) const {
    const std::int64_t w = portraitWidth_;
    return {r.Top, platform::clamp32(w - r.Right), r.Bottom, platform::clamp32(w - r.Left)};
}

TRect TPaperInfo::GetFaceBounds(int i) const {
    const TRect f = GetFaceRect(i);
    // In 64 bits, saturated: margins are stored values.
    const std::int64_t m = GetFaceMargin(i);
    using platform::clamp32;
    // The rectangle grows by the margin on every side: margin 20 turns (100,200,500,800) into
    // (80,180,520,820), which is then rotated if the paper is landscape.
    const TRect b{clamp32(f.Left - m), clamp32(f.Top - m), clamp32(f.Right + m),
                  clamp32(f.Bottom + m)};
    return Landscape() ? ToLandscape(b) : b;
}

void TPaperInfo::GetFaceInfo(int i, TFaceInfo& info) const {
    info.FaceMargin = GetFaceMargin(i);
    info.FaceRect = GetFaceRect(i);
    info.FaceShape = GetFaceShape(i);
    info.FacePurpose = GetFacePurpose(i);
    info.CenterShape = GetCenterShape(i);
    info.RoundSize = GetRoundSize(i);
    const QSize cut = GetCutCenter(i);
    info.CutCenterWidth = cut.width();
    info.CutCenterHeight = cut.height();
    if (Landscape()) {
        info.FaceRect = ToLandscape(info.FaceRect);
        // A rotated hole's width becomes its height, so the two cut sizes trade places.
        std::swap(info.CutCenterWidth, info.CutCenterHeight);
    }
}
