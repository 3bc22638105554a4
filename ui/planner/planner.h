// The "Network Planner" window: a plan's tree of blocks, its allocation map
// and the Allocate panel, over PlannerForm. Every button, key and menu entry
// calls the form model and then refresh() copies its state into the widgets.
// The window is made of parts, each with a file of its own: its widgets (Layout), its
// keys and block menu (Commands), the edits of the selected block and the plan's rules
// (Edits), its document and files (Files), other tools' files in and everything out
// (Exchange), the allocation runs on a worker (AllocationRuns), the Hosts tab (HostsTab)
// and what it remembers (Memory). The window makes them, joins them and refreshes them.
#pragma once

#include "planner/planner_form.h"
#include "reports/child_report.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <set>

class QComboBox;
class QLineEdit;
class QListView;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class QTreeView;

namespace mq::ui {

class AllocationMap;
class SubnetPanel;

class Planner : public QWidget, public ChildReport {
    Q_OBJECT
public:
    // Without services the window uses the real dialogs and files.
    explicit Planner(QWidget* parent = nullptr, planner::PlannerServices* services = nullptr);
    ~Planner() override;

    planner::PlannerForm& form() { return *model; }
    // The question before unsaved changes are lost (closing, program exit).
    bool queryClose();
    // The report the main window's Save writes and Print prints.
    void saveReport(Services& services, ReportOutput& output) override;
    void printReport(Services& services, ReportOutput& output) override;

    // Its natural size, within the room the screen leaves it.
    QSize sizeHint() const override;

    // Copies the form model's state into the widgets.
    void refresh();
    // What the window remembers for its next opening (planner_memory.cpp):
    // written when it closes, read back when it is made.
    void keepState() const;
    plan::BlockId currentBlock() const;
    void selectBlock(plan::BlockId id);

    // ---- what the buttons, keys and menus do, for those outside the window
    // Opens the file without a dialog (a plan named on the command line or a
    // recent one); a file that cannot be read is named in a message (planner_files.cpp).
    bool openPlanFile(const std::string& fileName);
    void undo();
    void redo();
    // Runs on a worker thread; progress and Cancel show when it takes a while.
    void allocate();
    bool allocationRunning() const;
    // The Hosts tab in front (planner_hosts.cpp).
    void showHosts();

    QMenu* importMenu() const;
    QMenu* exportMenu() const;
    QComboBox* cloudBox() const;
    QTreeView* tree() const;
    AllocationMap* map() const;
    QPlainTextEdit* segmentsBox() const;
    QListView* resultsList() const;
    QMenu* contextMenu() const;
    QTableView* allocationsTable() const;
    QMenu* recentMenu() const;
    QTabWidget* tablesTabs() const;
    QTableView* hostsTable() const;
    QLineEdit* hostsFilter() const;
    QListView* problemsList() const;
    SubnetPanel* subnetPanel() const;
    QTabWidget* lowerTabs() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The block menu of the tree, the table and the map (planner_commands.cpp).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class WindowServices;
    class Layout;  // planner_build.cpp
    class Commands;  // planner_commands.cpp
    class Edits;  // planner_edits.cpp, planner_rules.cpp
    class AllocationRuns;  // planner_runs.cpp
    class Exchange;  // planner_exchange.cpp
    class Files;  // planner_files.cpp
    class HostsTab;  // planner_hosts.cpp
    class Memory;  // planner_memory.cpp

    std::unique_ptr<planner::PlannerServices> ownServices;
    std::unique_ptr<WindowServices> services;
    std::unique_ptr<planner::PlannerForm> model;
    std::unique_ptr<Layout> ui;
    std::unique_ptr<Commands> commands;
    std::unique_ptr<Edits> edits;
    std::unique_ptr<AllocationRuns> runs;
    std::unique_ptr<Exchange> exchange;
    std::unique_ptr<Files> files;
    std::unique_ptr<HostsTab> hostsTab;
    std::unique_ptr<Memory> memory;
    // What the parts share: the tree's state across rebuilds and the plan shown.
    std::uint64_t shownRevision = ~std::uint64_t(0);
    std::size_t shownLeaves = 0;  // the plan's, counted once per change
    std::set<net::Prefix> expanded;  // kept across rebuilds of the tree
    std::optional<net::Prefix> prefer;  // the block to select after the next rebuild
};

}  // namespace mq::ui
