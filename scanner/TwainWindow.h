#pragma once
// The acquisition window ("TWAINからの取込み"), the source selection window and the scan
// options window that stands in for a source's own window. Each window is a thin widget
// over a class without widgets that the tests drive directly.

#include "scanner/Twain.h"

#include <QDialog>
#include <QImage>
#include <climits>

class QLabel;
class QPushButton;
class QComboBox;

// What the acquisition window does: acquires with its component, keeps the last picture
// delivered (scaled down to fit `loadLimit` square as a 24-bit picture when larger), and
// ends when the source is disabled: accepted with a picture, else cancelled.
class TwainAcquisition {
public:
    explicit TwainAcquisition(int loadLimit = INT_MAX);
    TwainAcquisition(const TwainAcquisition&) = delete;
    TwainAcquisition& operator=(const TwainAcquisition&) = delete;

    // Starts the acquisition; an error goes to the application's handler and ends it.
    void Start();
    // "中止": closes the source; a failure to close shows "TWAINのクローズに失敗しました!!".
    void Stop();

    bool Finished() const { return finished_; }
    bool Accepted() const { return finished_ && !picture_.isNull(); }
    const QImage& Picture() const { return picture_; }
    TTwain& Twain() { return twain_; }
    // Called once when the acquisition ends.
    std::function<void(bool accepted)> OnFinished;

private:
    void transferred(QIODevice* stream, bool canceled);
    void finish();

    TTwain twain_;
    int loadLimit_;
    QImage picture_;
    bool finished_ = false;
};

class TfrmTwain : public QDialog {
public:
    explicit TfrmTwain(QWidget* parent = nullptr, int loadLimit = INT_MAX);
    ~TfrmTwain() override;

    TwainAcquisition& Logic() { return logic_; }
    const QImage& Picture() const { return logic_.Picture(); }
    QPushButton* StopButton() const { return stop_; }

    // Esc (and the window's close) stop the source rather than leaving the window.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TwainAcquisition logic_;
    QLabel* text_;
    QPushButton* stop_;
    bool started_ = false;
};

// The caption of a source in the selection list.
QString SourceCaption(const TwSourceInfo& source);

class TwainSourceDialog : public QDialog {
public:
    TwainSourceDialog(const std::vector<TwSourceInfo>& sources, int current,
                      QWidget* parent = nullptr);
    int Chosen() const;

private:
    class QListWidget* list_;
};

// The options window's choices as captions and back: a mode, a depth, a resolution and a
// source among what the device offers.
class ScanOptionsModel {
public:
    explicit ScanOptionsModel(ScanChoices choices);
    QStringList ModeCaptions() const;
    QStringList DepthCaptions() const;
    QStringList ResolutionCaptions() const;
    QStringList SourceCaptions() const;
    // Indexes of the current settings in the lists (0 when not found).
    int ModeIndex() const;
    int DepthIndex() const;
    int ResolutionIndex() const;
    int SourceIndex() const;
    ScanSettings Settings(int mode, int depth, int resolution, int source) const;
    const ScanChoices& Choices() const { return choices_; }

private:
    ScanChoices choices_;
    std::vector<int> resolutions_;
};

class ScanOptionsDialog : public QDialog {
public:
    explicit ScanOptionsDialog(const ScanChoices& choices, QWidget* parent = nullptr);
    ScanSettings Settings() const;
    QComboBox* ModeBox() const { return mode_; }

private:
    ScanOptionsModel model_;
    QComboBox* mode_;
    QComboBox* depth_;
    QComboBox* resolution_;
    QComboBox* source_;
};

// Lets the manager ask through these windows (source choice, options window).
void InstallTwainDialogs(QWidget* parent);
