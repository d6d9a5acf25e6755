#pragma once
// Import and export of user papers as ".ppb" files: paper catalogue files that hold user
// papers only, each with its extras.

#include <QString>

class TPapersV2;

// Copies the user papers of `file` into `catalogue`.
void ImportUserPapers(TPapersV2& catalogue, const QString& file);
// Writes the user papers of `catalogue` as `file` (a catalogue file: an existing one keeps
// only them). The file is replaced through a sibling temporary, so a failed export leaves
// it intact.
void ExportUserPapers(TPapersV2& catalogue, const QString& file);
