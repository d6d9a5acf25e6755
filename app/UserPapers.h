#pragma once
// Import and export of user papers as ".ppb" files: paper catalogue files that hold user
// papers only, each with its extras.

#include <QString>

class TPapersV2;

// Copies the user papers of `file` into `catalogue`.
void ImportUserPapers(TPapersV2& catalogue, const QString& file);
// Writes the user papers of `catalogue` as `file`. The new file is written beside it and
// renamed over it, so a failed export leaves an existing file intact.
void ExportUserPapers(TPapersV2& catalogue, const QString& file);
