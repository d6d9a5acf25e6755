/*
 * Maps the first command-line word to an entry in a fixed table of commands and runs that entry's
 * handler with the remaining words. Each entry holds a name, a synopsis, optional notes and a
 * handler. runToolCommand finds the entry by exact name through findToolCommand and passes the
 * entry itself to its handler, so the handler can print its own usage through usageError. Usage
 * and unknown-command errors return 2 and success returns 0. plainArguments and parseCommandLine
 * wrap QCommandLineParser for handlers that read their words.
 */
#include "tools/corvane-tool/CommandTable.h"

#include "app/frame/Version.h"
#include "tools/corvane-tool/Tool.h"

namespace {

// Takes no words and no options. plainArguments fails on any option, because none are declared,
// and any positional word makes the list non-empty, so both cases end in the usage error with exit
// code 2.
int runVersion(const ToolCommand& command, const QStringList& args) {
    const auto words = plainArguments(command, args);
    if (!words || !words->isEmpty()) return usageError(command);
    // The macro is joined to the literal by string-literal concatenation, so it must expand to a
    // narrow string literal for this to compile.
    out(QStringLiteral("corvane-tool " VELLUMO_VERSION_STRING));
    return 0;
}

// Shared by runHelp and runToolCommand. It prints the offending name and then the full tool usage,
// and returns the same code 2 as usageError.
int unknownCommand(const QString& name) {
    err(QStringLiteral("不明なコマンドです: %1").arg(name));
    err(toolUsage());
    return 2;
}

// help: the usage of every command, or of the one named. The word is a command's name as
// it is, so that "help --version" names the --version command rather than an option.
int runHelp(const ToolCommand& command, const QStringList& args) {
    // Words are not run through QCommandLineParser here, so "help -x" looks up "-x" as a command
    // name and fails as an unknown command instead of an unknown option.
    if (args.size() > 1) return usageError(command);
    if (args.isEmpty()) {
        out(toolUsage());
        return 0;
    }
    // The match is exact and case-sensitive, so "help Macro" reports an unknown command.
    const ToolCommand* named = findToolCommand(args.front());
    if (!named) return unknownCommand(args.front());
    out(commandUsage(*named));
    return 0;
}

// The fields are positional: name, synopsis, notes, handler. The table order is the order in which
// toolUsage lists the commands. An empty notes value adds no extra line to commandUsage. Non-empty
// notes start with two spaces so they sit indented under the synopsis. If two entries shared a
// name, findToolCommand would only ever return the first.
constexpr ToolCommand kCommands[] = {
    {u"--version", u"--version", {}, runVersion},
    {u"help", u"help [COMMAND]", {}, runHelp},
    {u"macro", u"macro [--no-quote-strip] [--define NAME=VALUE]... TEXT", {}, runMacro},
    {u"settings", u"settings get NAME | set NAME VALUE | list", {}, runSettings},
    {u"history", u"history NAME list | add ENTRY | remove ENTRY | clear [--limit N]",
     u"  NAME: 履歴のマクロ名 (OpenFileHistory, LabelDataHistory, ...)", runHistory},
    {u"samples", u"samples [--printer NAME] [--folder DIR]",
     u"  ファイル名、シート、面、タイトルをタブ区切りで表示", runSamples},
    {u"env",
     u"env show | apply [--banding 0|1|2] [--hints on|off] [--disp-limit off|N] [--print-limit "
     u"off|N] [--cache on|off] [--cache-limit unlimited|N] [--proxy direct|HOST:PORT] "
     u"[--proxy-user U] [--proxy-password P] [--no-proxy-account]",
     {},
     runEnv},
    {u"doctor", u"doctor [FILE...]", {}, runDoctor},
    {u"cfb",
     u"cfb ls FILE | cat FILE PATH | put FILE PATH SRCFILE | mkdir FILE PATH | rm FILE PATH | mv "
     u"FILE FROM TO",
     {},
     runCfb},
    {u"stream", u"stream dump FILE | build [--resource NAME | --list] TEXTFILE OUTFILE",
     u"  FILE, TEXTFILE に - を指定すると標準入力、OUTFILE に - を指定すると標準出力", runStream},
    {u"papers",
     u"papers FILE [--extras] | export CATALOGUE OUT.ppb [NAME...] | import IN CATALOGUE | update "
     u"CATALOGUE UPDATE.ppr | companies CATALOGUE | match CATALOGUE NAME [--group GROUP] [--user] "
     u"| design CATALOGUE PAPER ALBUM.vld | check-update [--url U] [--proxy HOST:PORT|direct "
     u"[--proxy-user U --proxy-password P]] | fetch-update CATALOGUE [same options] | unpack "
     u"IN.ppz OUT.ppr | propose-name CATALOGUE | register CATALOGUE MODEL --name N --group G "
     u"--maker M --size WxH (--grid CxR [--face WxH] [--offset L,T] [--gap R,B] | --free "
     u"L,T,W,H...) [--purpose P] [--shape S] [--photo-size S] [--allow-overlap] | edit CATALOGUE "
     u"NAME [same options, all optional] | select CATALOGUE [--printer NAME] [--group G] [--photo-size S] [--sort "
     u"name|size] [--desc] | details CATALOGUE NAME [--orientation landscape|portrait] "
     u"[--reversal 0|1|2] | sizes CATALOGUE",
     {},
     runPapers},
    {u"products", u"products [FILE.cdb]", {}, runProducts},
    {u"photo-sizes", u"photo-sizes [FILE]",
     u"  名前、幅、高さ (0.1mm) をタブ区切りで表示 (FILE を省くとプログラムの AlbumPht.Dat)",
     runPhotoSizes},
    {u"paper", u"paper FILE NAME [--faces OUT.png]", {}, runPaper},
    {u"picture",
     u"picture info FILE | convert IN OUT [--size WxH] [--filter area|linear|cubic] [--rotate "
     u"DEG] [--blur R] | filter IN OUT [--clip L,T,R,B] [--blur N] [--light B,C] [--mono "
     u"0xBBGGRR] [--auto 0|1|2|3] [--print]",
     {},
     runPicture},
    {u"album",
     u"album new CATALOGUE PAPER OUT.vld [--cover PAPER] | info FILE | open-check FILE.vld "
     u"[--printer NAME] | export-picture FILE.vld --sheet N [--face F] OUT.bmp|OUT.jpg | put FILE --sheet N "
     u"[--face F] LIST | add FILE --sheet N [--face F] LIST | objects FILE --sheet N [--face F] "
     u"OUT | add-page FILE [--after N] | render FILE --sheet N [--face F] [--dpi D] OUT.png | "
     u"preview FILE --sheet N [--face F] OUT.png | fill FILE [--sheet N] PHOTO... | "
     u"insert-slot FILE --sheet N --frame K | delete-photo FILE --sheet N --frame K | correct "
     u"FILE --filter 0|1|2|3 [--sheet N] | render ... --print | fields FILE [--set "
     u"product|creator-ja|creator-en N TEXT] | apply-paper FILE.vld CATALOGUE "
     u"NAME [--orientation landscape|portrait] [--reversal 0|1|2] [--make-default] [--printer "
     u"NAME] | sheets FILE.vld | cell FILE.vld --item I [--size 120|180|240|380] OUT.png",
     {},
     runAlbum},
    {u"edit",
     u"edit FILE.vld [--sheet N] [--face F] [--answer yes|no] [--clipboard-text T] [--save] "
     u"SCRIPT|-",
     u"  verbs: select I...|all|none, cmd NAME, insert CLASS [text=...] [file=...] "
     u"[rect=L,T,R,B], undo, redo, repeat, history, dump, press X,Y [shift] [ctrl] [alt], "
     u"drag X,Y, release X,Y, key NAME, cancel, handles, move free|circle, "
     u"move parallel|rotate on|off, move steps 6|30|45|off, sheet N, page insert|delete, zoom "
     u"25..400|auto|in|out, photo-size same|default|register|number W,H|full|standard NAME "
     u"[swap], drop FILE..., status X,Y (one JSON line each)",
     runEdit},
    {u"exif", u"exif FILE", u"  Exif情報のテキストと撮影日を表示", runExif},
    {u"render",
     u"render CATALOGUE PAPERNAME [--face N] [--objects LISTFILE] [--dpi D] [--landscape] "
     u"OUT.png",
     {},
     runRender},
    {u"objects", u"objects bounds LIST | hit LIST X,Y",
     u"  bounds: 番号、クラス、左、上、右、下をタブ区切りで表示; hit: 最前面で当たる番号 (なければ -1)",
     runObjects},
    {u"jan", u"jan modules CODE | bars CODE --width W", {}, runJan},
    {u"print",
     u"print FILE.vld [--sheets LIST] | CATALOGUE PAPERNAME [--objects LISTFILE] [--landscape] "
     u"[--outline] [--trim]; both (--printer NAME | --pdf OUT.pdf) [--offset X,Y] "
     u"[--resolution DPI] [--banding 0|1|2] [--copies N]",
     {},
     runPrint},
    {u"fonts", u"fonts", u"  名前、ファミリ、ファイル、縦書きの有無をタブ区切りで表示", runFonts},
    {u"text",
     u"text convert [--half-to-full] [--minus-exc] [--digits-to-kanji] TEXT | layout [--font "
     u"NAME] [--size PT] [--align 0|1|2|3] [--width W] [--spacing S] [--vertical] TEXT | render "
     u"[--font NAME] [--size PT] [--align N] [--vertical] [--angle DEG] [--bulge B] [--dpi D] "
     u"--box L,T,R,B TEXT OUT.png",
     {},
     runText},
    {u"printers", u"printers",
     u"  名前、既定の印、ドライバ、状態、フチなし印刷と色合わせの可否をタブ区切りで表示",
     runPrinters},
    {u"printer",
     u"printer show NAME | ext NAME [--borderless on|off] [--media ID] [--quality N] | apply "
     u"NAME (--paper P [--catalogue CAT] | --size WxH | --document FILE.vld) [--landscape] "
     u"[--fullpaint] [--album-sheet] | quality DRIVER MEDIAID [--file Quality.dat] | area NAME "
     u"[--paper P [--catalogue CAT] [--fullpaint]]",
     {},
     runPrinter},
    {u"kvr",
     u"kvr inspect FILE | correct FILE OUT.png [--mode kvr|exif] [--print] [--profile ICC] | prt "
     u"IN OUT.bmp [--format 1|2|4]",
     {},
     runKvr},
    {u"thumbs", u"thumbs DIR --cache FILE.ic [--size 150]", {}, runThumbs},
    {u"cache", u"cache ls FILE.ic | prune --max MIB FILE.ic | clear FILE.ic", {}, runCache},
    {u"scan",
     u"scan list | acquire OUT.bmp [--device NAME] [--mode Gray|Color|Lineart] [--depth 1|8|16] "
     u"[--resolution DPI] [--source flatbed|adf] [--option NAME=VALUE]... [--multiple] [--log]",
     {},
     runScan},
    {u"decofont", u"decofont ls [DIR] | glyph DIR CHAR OUT.png [--font N]", {}, runDecofont},
    {u"ole", u"ole info FILE.vld --sheet N [--face F]", {}, runOle},
    {u"content",
     u"content ls figure|frame|background|illust|cover [--genre G] | find KIND FILE | id FILE | "
     u"file ID | ids FILE.ids | templates [--paper NAME] [--purpose P]",
     u"  --data DIR: the folder holding \"Data\" (default: the program's folder)", runContent},
};

}  // namespace

// Linear scan over the table. The returned pointer points into the static array, so it stays valid
// for the whole run. It returns nullptr when no name matches.
const ToolCommand* findToolCommand(QStringView name) {
    for (const ToolCommand& c : kCommands)
        if (c.name == name) return &c;
    return nullptr;
}

// Lists each synopsis on its own line, indented by two spaces, after a heading line. Notes are
// left out here and only appear in the single-command usage.
QString toolUsage() {
    QString text = QStringLiteral("使い方: corvane-tool <コマンド> [引数...]");
    for (const ToolCommand& c : kCommands) text.append(u"\n  ").append(c.synopsis);
    return text;
}

// The notes go on a new line only when they are non-empty, so commands without notes produce a
// single line.
QString commandUsage(const ToolCommand& command) {
    QString text = QStringLiteral("使い方: corvane-tool ");
    text.append(command.synopsis);
    if (!command.notes.isEmpty()) text.append(u'\n').append(command.notes);
    return text;
}

// Writes the command's own usage through err and returns 2, the code this file uses for every
// usage error.
int usageError(const ToolCommand& command) {
    err(commandUsage(command));
    return 2;
}

// Returns the parser's result. On false, the parser's error text holds the reason. Any options
// must be added to the parser before this call, because parsing checks words against the options
// declared at that moment.
bool parseCommandLine(QCommandLineParser& parser, const ToolCommand& command,
                      const QStringList& args) {
    // The parser takes the first word for the program's name.
    return parser.parse(QStringList{command.name.toString()} + args);
}

std::optional<QStringList> plainArguments(const ToolCommand& command, const QStringList& args) {
    QCommandLineParser parser;
    // After the first positional word, later words that start with "-" are kept as positional
    // words. For example, ["a", "--b"] yields {"a", "--b"}, while ["--b"] alone fails because no
    // option named b is declared.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    // A parse failure gives nullopt, which callers such as runVersion treat as a usage error. An
    // empty result list means the call had no words at all.
    if (!parseCommandLine(parser, command, args)) return std::nullopt;
    return parser.positionalArguments();
}

// Entry point for the whole argument list, with the program name already removed. An empty list
// prints the full usage and returns 2.
int runToolCommand(const QStringList& args) {
    if (args.isEmpty()) {
        err(toolUsage());
        return 2;
    }
    const ToolCommand* command = findToolCommand(args.front());
    if (!command) return unknownCommand(args.front());
    // mid(1) drops the command name. For example, ["help", "macro"] calls runHelp with ["macro"],
    // which prints the macro synopsis, while ["help"] calls it with an empty list and prints every
    // command.
    return command->run(*command, args.mid(1));
}
