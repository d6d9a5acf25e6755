#pragma once
// Acquiring a picture from a scanner into a new image object: what the editor's
// "acquire from scanner" command does.

#include <QImage>
#include <memory>

class QWidget;
class TLOImage;

// An image object holding `picture`, marked as acquired from a scanner.
std::unique_ptr<TLOImage> MakeTwainImage(const QImage& picture);

// Lets the user choose a source, shows the acquisition window and returns the new image
// object; null when the user cancelled anywhere. Errors are reported through the
// application's handler.
std::unique_ptr<TLOImage> AcquireTwainImage(QWidget* parent);
