/*
 * Small helpers over TCanvas: device queries, the screen resolution, copying drawing tools between
 * canvases, and factories that heap-allocate guard objects. TCanvasSaver snapshots pen, brush,
 * font, mix and copy mode on construction and puts them back on destruction, restoring a saved
 * canvas state level first when one was taken.
 */
#include "drawing/CanvasUtils.h"

#include <QGuiApplication>
#include <QScreen>

const platform::DeviceDescriptor& GetCanvasDC(const TCanvas& canvas) {
    return canvas.device();
}

int GetCanvasDPI(const TCanvas& canvas) {
    // The vertical resolution serves as the canvas DPI.
    return GetCanvasDC(canvas).dpiY;
}

bool IsPrinterCanvas(const TCanvas& canvas) {
    return GetCanvasDC(canvas).isPrinter();
}

int ScreenDPI() {
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    QScreen* s = gui ? QGuiApplication::primaryScreen() : nullptr;
    // Without a GUI application or a primary screen the result is 96; otherwise the logical
    // vertical DPI, rounded.
    return s ? int(std::lround(s->logicalDotsPerInchY())) : 96;
}

void CopyCanvasTools(TCanvas& dest, const TCanvas& source) {
    // Copy mode, font, pen and brush are copied; mix stays as it was.
    dest.tools().copyMode = source.tools().copyMode;
    dest.tools().font = source.tools().font;
    dest.tools().pen = source.tools().pen;
    dest.tools().brush = source.tools().brush;
}

TCanvasSaver::TCanvasSaver(TCanvas& canvas, bool saveState)
    : canvas_(canvas),
      pen_(canvas.tools().pen),
      brush_(canvas.tools().brush),
      font_(canvas.tools().font),
      mix_(canvas.tools().mix),
      copyMode_(canvas.tools().copyMode) {
    if (saveState) level_ = canvas.save();
}

TCanvasSaver::~TCanvasSaver() {
    // The state level goes back first, so the tool values recorded here are the ones left in
    // place.
    if (level_ > 0) canvas_.restore(level_);
    canvas_.tools().pen = pen_;
    canvas_.tools().brush = brush_;
    canvas_.tools().font = font_;
    canvas_.tools().mix = mix_;
    canvas_.tools().copyMode = copyMode_;
}

std::unique_ptr<TCanvasSaver> SaveCanvas(TCanvas& canvas, bool saveState) {
    return std::make_unique<TCanvasSaver>(canvas, saveState);
}
std::unique_ptr<TClipSaver> SaveClip(TCanvas& canvas) {
    return std::make_unique<TClipSaver>(canvas);
}
std::unique_ptr<TCanvasLocker> LockCanvas(TCanvas& canvas) {
    return std::make_unique<TCanvasLocker>(canvas);
}
std::unique_ptr<TBitmapCanvasProtector> ProtectBitmapCanvases() {
    return std::make_unique<TBitmapCanvasProtector>();
}

bool HasDIBSection(const TCanvas& canvas) {
    return !canvas.image().isNull();
}
