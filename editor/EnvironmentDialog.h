#pragma once
// TfrmEnvironment: the environment settings dialog with its three tabs over a
// TEnvironmentModel, and the entry point the main window calls.

#include "editor/EnvironmentModel.h"

#include <QDialog>
#include <functional>

class QAbstractButton;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class TThumbnailCache;

class TfrmEnvironment : public QDialog {
public:
    enum Tab { EnvironmentTab = 0, InternetTab = 1, CacheTab = 2 };

    explicit TfrmEnvironment(QWidget* parent = nullptr);

    TEnvironmentModel& Model() { return model_; }
    // Shows the model's values (after Load or a change of the model).
    void ShowModel();
    void ShowTab(int tab);
    // "クリア" empties the image cache through this.
    std::function<void()> ClearImageCache;

    // OK: the fields into the model, the model into the settings.
    void accept() override;

private:
    void build();
    void takeFields();
    void updateEnabled();

    TEnvironmentModel model_;
    bool showing_ = false;
    QTabWidget* tabs_ = nullptr;
    QAbstractButton *showHint_ = nullptr, *hideHint_ = nullptr;
    QAbstractButton* banding_[3] = {};
    QAbstractButton *dispNone_ = nullptr, *dispLimit_ = nullptr;
    QAbstractButton *printNone_ = nullptr, *printLimit_ = nullptr;
    QSpinBox *dispSize_ = nullptr, *printSize_ = nullptr;
    QAbstractButton *cdAuto_ = nullptr, *cdFolder_ = nullptr;
    QLineEdit* cdPath_ = nullptr;
    QAbstractButton *proxyDirect_ = nullptr, *proxyUse_ = nullptr, *proxyAccount_ = nullptr;
    QLineEdit *proxyAddress_ = nullptr, *proxyPort_ = nullptr, *account_ = nullptr,
              *password_ = nullptr;
    QAbstractButton *cacheOn_ = nullptr, *cacheOff_ = nullptr, *cacheUnlimited_ = nullptr,
                    *cacheLimited_ = nullptr;
    QSpinBox* cacheSize_ = nullptr;
};

// Switches the tool tips of the whole application on or off.
void SetApplicationHints(bool on);

// Opens the environment settings dialog on `tab` (TfrmEnvironment::Tab). On OK the
// settings are written, the tool tips switched and, with a cache, its settings applied;
// "クリア" empties `cache`. Answers whether OK closed the dialog; the caller then re-reads
// what depends on the settings (the layout panel).
bool RunEnvironmentDialog(QWidget* parent, int tab, TThumbnailCache* cache);
