/*
 * Refreshes field texts from the document's product and creator records. recordOf picks the record
 * for a field type, and DocumentFieldLines reads one item's lines from it. FillDocumentFields
 * walks objects and their groups, compares each field text with its item and sets the differing
 * ones, with one history record per placed object. FillDocumentFieldsEverywhere loads every face
 * of every sheet, fills it and saves back only the faces that changed.
 */
#include "album/DocumentFields.h"

#include "album/LabelData.h"
#include "album/Messages.h"
#include "document/ProductInfo.h"
#include "drawing/ActionList.h"
#include "drawing/DOGroup.h"
#include "drawing/DOList.h"
#include "paper/PaperInfo.h"

#include <QScopeGuard>

namespace {

// A record that is not a TProductInfo gives null, so its fields keep their text.
const TProductInfo* recordOf(const TLabelData& document, TFieldType type) {
    switch (type) {
        case ftProduct:
            return dynamic_cast<const TProductInfo*>(&document.ProductInfo());
        case ftCreatorJapanese:
            return dynamic_cast<const TProductInfo*>(&document.CreatorInfoJ());
        case ftCreatorEnglish:
            return dynamic_cast<const TProductInfo*>(&document.CreatorInfoE());
    }
    return nullptr;
}

// Groups are walked recursively, so texts nested at any depth are collected.
void collectTexts(TDrawObject* object, std::vector<TLOText*>& texts) {
    if (auto* text = dynamic_cast<TLOText*>(object)) {
        texts.push_back(text);
    } else if (auto* group = dynamic_cast<TDOGroup*>(object)) {
        for (TDrawObject* child : group->Children()) collectTexts(child, texts);
    }
}

}  // namespace

std::optional<QStringList> DocumentFieldLines(const TLabelData& document, TFieldType type,
                                              int fieldNo) {
    const TProductInfo* record = recordOf(document, type);
    // fieldNo counts from 1, so item fieldNo - 1 is read; fieldNo 3 on a record with two items
    // gives nothing.
    if (!record || fieldNo < 1 || fieldNo > record->Items().Count()) return std::nullopt;
    return record->Items().Items(fieldNo - 1)->Info().ToStringList();
}

int FillDocumentFields(const TLabelData& document, const std::vector<TDrawObject*>& objects,
                       TFieldTypes types) {
    int changed = 0;
    // The history group is opened only when the first placed object changes, so a call that
    // changes nothing, or only objects off the site, adds no step; it lives until the function
    // returns.
    std::optional<THistoryGroup> step;
    for (TDrawObject* object : objects) {
        std::vector<TLOText*> texts;
        collectTexts(object, texts);
        // Updates are gathered before any text is set, so the change record below is made while
        // the object still shows its old text.
        std::vector<std::pair<TLOText*, QStringList>> updates;
        for (TLOText* text : texts) {
            if (text->FieldNo() == 0 || !types.Contains(text->FieldType())) continue;
            auto lines = DocumentFieldLines(document, text->FieldType(), text->FieldNo());
            // A text already showing its item's lines is skipped and not counted.
            if (lines && *lines != text->Text()->ToStringList())
                updates.emplace_back(text, std::move(*lines));
        }
        if (updates.empty()) continue;
        // One record per placed object (a group records its texts with it).
        std::unique_ptr<TDOChangeAction> record;
        if (object->IsOnSite()) {
            if (!step) step.emplace(msg::documentFieldsStep());
            record = std::make_unique<TDOChangeAction>(*object);
        }
        for (auto& [text, lines] : updates) text->SetLines(lines);
        // When the changed texts sit inside a group, the top object is told it changed as well.
        if (object != updates.front().first) object->Changed();
        if (record) TDOChangeAction::Commit(std::move(record));
        changed += int(updates.size());
    }
    return changed;
}

int FillDocumentFieldsEverywhere(TLabelData& document, TFieldTypes types) {
    // An empty set returns at once without selecting any sheet.
    if (types.IsEmpty()) return 0;
    const int current = document.CurrentSheet();
    const auto reselect = qScopeGuard([&] { document.SelectSheet(current); });
    int changed = 0;
    for (int sheet = 0; sheet < document.SheetCount(); ++sheet) {
        document.SelectSheet(sheet);
        // A paper that reports no faces still has face 0 tried.
        const int faces = std::max(1, document.SheetPaper().GetFaceCount());
        for (int face = 0; face < faces; ++face) {
            if (!document.HasFaceObjects(face)) continue;
            TDOList list;
            // The guard frees the loaded objects on every exit, including the continue below and
            // exceptions.
            const auto free = qScopeGuard([&] { list.FreeAll(); });
            document.LoadFaceObjects(face, list);
            const int n = FillDocumentFields(document, list.Items(), types);
            if (n == 0) continue;
            list.Reverse();  // front-most first
            // SaveFaceObjects also marks the document modified and rebuilds this face's preview.
            document.SaveFaceObjects(face, list);
            changed += n;
        }
    }
    return changed;
}
