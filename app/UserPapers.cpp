#include "app/UserPapers.h"

#include "paper/PapersV2.h"

void ImportUserPapers(TPapersV2& catalogue, const QString& file) {
    TPapersV2 source;
    source.Open(file, true);
    catalogue.MergeFrom(source, true, {}, false);
}

void ExportUserPapers(TPapersV2& catalogue, const QString& file) {
    // An existing file is emptied in memory and written back whole by Close, which
    // replaces it through a sibling temporary: a failure leaves the old file as it was.
    TPapersV2 target;
    target.Open(file, false);
    while (target.Count() > 0) target.DeletePaper(0);
    target.MergeFrom(catalogue, true, {}, false);
    target.Close();
}
