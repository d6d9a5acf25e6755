#pragma once
// corvane-tool: shared pieces of the subcommands.

#include <QImage>
#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <optional>

class TdataMain;
class TLabelData;
class TPapersV2;
struct ToolCommand;

// Output as UTF-8 lines.
void out(const QString& line);
void err(const QString& line);
// The message of `e` (after "CONTEXT: " when a context is given) and, for a stream error
// that knows where reading stopped, a line with that offset below it.
void errException(const std::exception& e, const QString& context = {});

// An album opened as the program opens a file (with the product database's records), and
// saved as the program saves it.
std::unique_ptr<TLabelData> openAlbum(const QString& fileName);
void saveAlbum(TLabelData& data, const QString& fileName);

// The data module configured as the program in this tool's folder would be.
TdataMain& toolDataModule();
// Decorated strings draw from the program's glyph folder, found as the program finds it.
void useProgramGlyphFolder();

// Subcommands: each takes its table entry and the arguments after its name, and returns
// the exit code.
int runMacro(const ToolCommand& command, const QStringList& args);
int runSettings(const ToolCommand& command, const QStringList& args);
int runDoctor(const ToolCommand& command, const QStringList& args);
int runCfb(const ToolCommand& command, const QStringList& args);
int runStream(const ToolCommand& command, const QStringList& args);
int runPapers(const ToolCommand& command, const QStringList& args);
int runPaper(const ToolCommand& command, const QStringList& args);
// papers export / import / update / companies / match (PaperMergeCommand.cpp).
bool isPapersSubcommand(const QString& word);
int runPapersSubcommand(const ToolCommand& command, const QStringList& args);
// The lines of `papers FILE --extras` below paper `i`: one per extra it has.
void listPaperExtras(const TPapersV2& papers, int i);
// papers propose-name / register / edit (PaperEditCommand.cpp).
bool isPaperEditSubcommand(const QString& word);
int runPaperEditCommand(const ToolCommand& command, const QStringList& args);
// papers select / details / sizes, photo-sizes, album apply-paper (PaperSelectCommand.cpp).
bool isPaperSelectSubcommand(const QString& word);
int runPaperSelectSubcommand(const ToolCommand& command, const QStringList& args);
int runPhotoSizes(const ToolCommand& command, const QStringList& args);
int albumApplyPaper(const ToolCommand& command, const QStringList& args);
// papers check-update / fetch-update / unpack (UpdateCommand.cpp).
bool isPaperUpdateSubcommand(const QString& word);
int runPaperUpdateCommand(const ToolCommand& command, const QStringList& args);
int runEnv(const ToolCommand& command, const QStringList& args);
int runProducts(const ToolCommand& command, const QStringList& args);
int runPicture(const ToolCommand& command, const QStringList& args);
int runRender(const ToolCommand& command, const QStringList& args);
int runContent(const ToolCommand& command, const QStringList& args);
int runObjects(const ToolCommand& command, const QStringList& args);
int runJan(const ToolCommand& command, const QStringList& args);
int runPrint(const ToolCommand& command, const QStringList& args);
int runAlbum(const ToolCommand& command, const QStringList& args);
int runFonts(const ToolCommand& command, const QStringList& args);
int runText(const ToolCommand& command, const QStringList& args);
int runPrinters(const ToolCommand& command, const QStringList& args);
int runPrinter(const ToolCommand& command, const QStringList& args);
int runKvr(const ToolCommand& command, const QStringList& args);
int runThumbs(const ToolCommand& command, const QStringList& args);
int runCache(const ToolCommand& command, const QStringList& args);
int runScan(const ToolCommand& command, const QStringList& args);
int runDecofont(const ToolCommand& command, const QStringList& args);
int runOle(const ToolCommand& command, const QStringList& args);
int runPictureFilter(const ToolCommand& command, const QStringList& args);
int runExif(const ToolCommand& command, const QStringList& args);
int runEdit(const ToolCommand& command, const QStringList& args);
int runHistory(const ToolCommand& command, const QStringList& args);
int runSamples(const ToolCommand& command, const QStringList& args);

// Picture files by OUT's extension: BMP, PNG, JPEG or CBM; an unknown one raises.
void checkImageFileName(const QString& outPath);
void writeImageFile(const QImage& img, const QString& outPath, std::optional<QRgb> keyColour = {});
// A PNG file as QImage writes it (with the image's resolution), replacing OUT safely.
void writePngFile(const QImage& img, const QString& outPath);
// Raises "オプションの値が不正です: WHAT".
[[noreturn]] void badOption(const QString& what);
