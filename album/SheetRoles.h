#pragma once
// What each sheet of an album is: sheet 0 the front cover, sheet 1 the back cover, and the
// album's pages after them, page p (counted from 1) on sheet p + 1. Everything that turns
// page numbers into sheets, or asks whether a sheet is a cover, goes through these.

#include <algorithm>
#include <vector>

enum class SheetRole { FrontCover, BackCover, Page };

constexpr int kFrontCoverSheet = 0;
constexpr int kBackCoverSheet = 1;
// The sheet of page 1.
constexpr int kFirstPageSheet = 2;

constexpr int coverSheet(bool front) {
    return front ? kFrontCoverSheet : kBackCoverSheet;
}
constexpr int sheetOfPage(int page) {
    return page + 1;
}
constexpr int pageOfSheet(int sheet) {
    return sheet - 1;
}
constexpr bool isCover(int sheet) {
    return sheet == kFrontCoverSheet || sheet == kBackCoverSheet;
}
constexpr SheetRole sheetRole(int sheet) {
    return sheet == kFrontCoverSheet  ? SheetRole::FrontCover
           : sheet == kBackCoverSheet ? SheetRole::BackCover
                                      : SheetRole::Page;
}
// The pages of a document of `sheetCount` sheets.
constexpr int pageCountOf(int sheetCount) {
    return std::max(sheetCount - kFirstPageSheet, 0);
}
// Where work on pages starts: page 1, or the last sheet of a document without pages.
constexpr int firstPageOrLastSheet(int sheetCount) {
    return std::min(kFirstPageSheet, sheetCount - 1);
}

// The sheets printing takes when none are chosen: every page; a document without pages
// prints the sheets it has.
inline std::vector<int> defaultPrintSheets(int sheetCount) {
    std::vector<int> sheets;
    for (int i = sheetCount > kFirstPageSheet ? kFirstPageSheet : 0; i < sheetCount; ++i)
        sheets.push_back(i);
    return sheets;
}
