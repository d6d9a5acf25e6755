#pragma once
// The layout editor's edit commands as one named set, configured with their captions,
// shortcuts, hints and settings. The editor makes a QAction of each; the command-line tool
// runs them by name. The set offers each command a draw site, a text control or nothing.

#include "drawing/DrawSiteActions.h"

#include <memory>
#include <vector>

class TEditCommandSet {
public:
    TEditCommandSet();

    struct Entry {
        QString name;  // "cut", "copy", ... as the tool names them
        std::unique_ptr<TDrawSiteActionBase> command;
    };

    // Adds a command built elsewhere (a layer above: the split-text command).
    void Add(const QString& name, std::unique_ptr<TDrawSiteActionBase> command);
    const std::vector<Entry>& Entries() const { return entries_; }
    TDrawSiteActionBase* Find(const QString& name) const;

    // Refreshes every command for the site with the keyboard focus, a focused text control,
    // or no target (each may be null).
    void Update(TDrawSite* site, TTextCommandTarget* text);
    // Runs one command on that target; false when it did not apply.
    bool Execute(TDrawSiteActionBase& command, TDrawSite* site, TTextCommandTarget* text);

private:
    std::vector<Entry> entries_;
};

// Grouping and ungrouping as commands.
class TDSAGroup : public TStandardDSA {
public:
    TDSAGroup();
    void UpdateTarget(TDrawSite& target) override;
    void ExecuteTarget(TDrawSite& target) override;
};

class TDSAUngroup : public TStandardDSA {
public:
    TDSAUngroup();
    void UpdateTarget(TDrawSite& target) override;
    void ExecuteTarget(TDrawSite& target) override;
};
