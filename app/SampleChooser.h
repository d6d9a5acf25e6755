#pragma once
// The sample chooser "テンプレートから作成": the samples of a folder as thumbnails (or a
// detailed list), the thumbnail size chosen from 50, 100, 150 and 200 pixels. The chosen
// file is opened as a template by the caller.

#include "app/SampleList.h"

#include <QDialog>

class QComboBox;
class QListWidget;
class TAppFrame;

class TSampleChooser : public QDialog {
public:
    TSampleChooser(QWidget* parent, std::vector<TSampleEntry> entries, bool detailed);

    QListWidget* List() const { return list_; }
    QComboBox* SizeList() const { return size_; }
    bool Detailed() const { return detailed_; }
    void SetDetailed(bool detailed);
    // The chosen entry's file; empty when none is chosen.
    QString ChosenFile() const;

private:
    void fill();

    std::vector<TSampleEntry> entries_;
    bool detailed_;
    QListWidget* list_;
    QComboBox* size_;
};

// Shows the chooser over the samples of `folder` ("LabelDataViewStyle" keeps the view) and
// answers the chosen file, empty when cancelled.
QString ChooseSample(QWidget* parent, TAppFrame& frame, const QString& folder,
                     const std::function<bool(const TPaperInfo&)>& printable);
