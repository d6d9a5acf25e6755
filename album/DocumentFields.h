#pragma once
// Document fields: text objects that show an item of the document's product record or of
// one of its creator records (FieldNo counts the items from 1; 0 is plain text). After a
// record was edited, the texts that show its items take the item's lines again.

#include "objects/LOText.h"

#include <QStringList>
#include <initializer_list>
#include <optional>
#include <vector>

class TDrawObject;
class TLabelData;

// A set of field types.
class TFieldTypes {
public:
    TFieldTypes() = default;
    TFieldTypes(std::initializer_list<TFieldType> types) {
        for (TFieldType t : types) bits_ |= bit(t);
    }
    // What an edited product record refreshes, and what an edited creator record does
    // (both languages, as the two records are edited together).
    static TFieldTypes Product() { return {ftProduct}; }
    static TFieldTypes Creators() { return {ftCreatorJapanese, ftCreatorEnglish}; }

    bool Contains(TFieldType type) const { return (bits_ & bit(type)) != 0; }
    bool IsEmpty() const { return bits_ == 0; }
    void Add(TFieldType type) { bits_ |= bit(type); }
    bool operator==(const TFieldTypes&) const = default;

private:
    static unsigned bit(TFieldType type) { return 1u << unsigned(type); }
    unsigned bits_ = 0;
};

// The lines of item `fieldNo` (from 1) of the document's record for `type`; nothing when
// the record has no such item.
std::optional<QStringList> DocumentFieldLines(const TLabelData& document, TFieldType type,
                                              int fieldNo);

// Gives every field text among `objects` (texts inside groups too) whose type is in
// `types` the lines of its item. Texts on a draw site are recorded in the edit history,
// all of them as one step. Answers how many texts changed; a field whose item does not
// exist keeps its text.
int FillDocumentFields(const TLabelData& document, const std::vector<TDrawObject*>& objects,
                       TFieldTypes types);

// The same for every face of every sheet of the document; faces with a changed text are
// stored again. The current sheet stays selected. Answers how many texts changed.
int FillDocumentFieldsEverywhere(TLabelData& document, TFieldTypes types);
