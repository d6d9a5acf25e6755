#pragma once
// TfrmPaperUpdate: the catalogue update dialog ("インターネット自動更新" and "ファイルから手動
// 更新" tabs) over a TPaperUpdateLogic, and the entry point the main window calls.

#include "editor/PaperUpdateLogic.h"

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TThumbnailCache;

class TfrmPaperUpdate : public QDialog {
public:
    TfrmPaperUpdate(TPapersV2& catalogue, QWidget* parent = nullptr);
    ~TfrmPaperUpdate() override;

    TPaperUpdateLogic& Logic() { return logic_; }
    void ShowTab(int tab);
    // "プロキシの設定" opens the environment dialog on its proxy tab through this.
    std::function<void()> OpenProxySettings;
    // The file "参照" offers; tests set it instead of the file dialog.
    std::function<QString()> ChooseFile;

    void reject() override;

private:
    void build();
    void refresh();
    void browse();

    TPaperUpdateLogic logic_;
    QTabWidget* tabs_ = nullptr;
    QLabel *currentNumber_ = nullptr, *currentDate_ = nullptr, *pageText_ = nullptr,
           *newNumber_ = nullptr, *newDate_ = nullptr, *status_ = nullptr, *bytes_ = nullptr,
           *reason_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton *connect_ = nullptr, *cancel_ = nullptr, *proxy_ = nullptr;
    QLabel *manualNumber_ = nullptr, *manualDate_ = nullptr;
    QPushButton *browse_ = nullptr, *manualUpdate_ = nullptr;
    QProgressBar* manualProgress_ = nullptr;
};

// Shows the update dialog for the system catalogue `catalogue`; its proxy button opens the
// environment dialog (RunEnvironmentDialog, with `cache`). Answers whether the catalogue's
// update number changed: the caller then rebuilds the paper print settings and reloads the
// paper selection.
bool RunPaperUpdateDialog(QWidget* parent, TPapersV2& catalogue, TThumbnailCache* cache);
