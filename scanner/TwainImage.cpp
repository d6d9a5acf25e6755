/*
 * Builds an editor image object from a scanned picture and runs the whole acquisition: install the
 * dialogs as interface hooks, let the user pick a source, show the acquisition window, and wrap
 * the picture it returns.
 */
#include "scanner/TwainImage.h"

#include "app/frame/AppFrame.h"
#include "imaging/picture/PictureEx.h"
#include "imaging/picture/SafetyBitmap.h"
#include "objects/ImageObject.h"
#include "scanner/TwainWindow.h"

std::unique_ptr<TLOImage> MakeTwainImage(const QImage& picture) {
    auto object = std::make_unique<TLOImage>();
    TPictureEx source;
    source.SetGraphic(std::make_unique<TSafetyBitmap>(picture));
    object->SetPicture(&source);
    object->SetImageSource(isTwain);
    return object;
}

std::unique_ptr<TLOImage> AcquireTwainImage(QWidget* parent) {
    try {
        InstallTwainDialogs(parent);
        TTWainSelectDialog select;
        // A cancelled selection returns null before any window opens.
        if (!select.Execute()) return nullptr;
        TfrmTwain window(parent);
        if (window.exec() != QDialog::Accepted) return nullptr;
        return MakeTwainImage(window.Picture());
    } catch (const std::exception& e) {
        // Errors are reported and then give a null result, just as a cancel does.
        if (TAppFrame* frame = TAppFrame::Current()) frame->HandleException(e);
        return nullptr;
    }
}
