#pragma once
// Message texts and captions of the content commands of the layout window: the figure,
// background and cover design choosers.

#include <QString>

namespace msg {

// "表表紙の作成(&F)..." and "裏表紙の作成(&B)...".
QString frontCoverCaption();
QString backCoverCaption();
// Window titles of the choosers.
QString figureChooserTitle();
QString backgroundChooserTitle();
QString coverChooserTitle();
// The chooser's button that removes the existing cover.
QString removeCoverButton();
// The history group of a background change.
QString backgroundChangeStep();

}  // namespace msg
