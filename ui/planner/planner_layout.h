#pragma once
// The planner window's widgets: made once, in tab order, with their names, accessible
// names and descriptions; the window and its parts read them from here.
#include "ui/planner/planner.h"

#include <QWidgetList>
#include <functional>

class QCheckBox;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QSplitter;
class QVBoxLayout;

namespace mq::ui {

class AllocationTableModel;
class ElidedLabel;
class PlanTreeModel;
class ResultListModel;

class Planner::Layout {
public:
    explicit Layout(Planner& w);

    // Every widget of the window, the parts' own included, and the tab order through them.
    void build();
    // A button of the window that calls slot when pressed.
    QPushButton* button(const QString& name, const QString& text, const QString& accessible,
                        const std::function<void(Planner&)>& slot);
    // Ctrl+Shift+O on a table sorts it by the column of its current cell, the other way
    // when it already is: what a click on the title does, from the keyboard.
    static void addSortKey(QTableView* table);

    PlanTreeModel* treeModel = nullptr;
    QTreeView* blocks = nullptr;
    AllocationMap* allocationMap = nullptr;
    QComboBox* parts = nullptr;
    QPushButton* undoButton = nullptr;
    QPushButton* redoButton = nullptr;
    QPushButton* joinButton = nullptr;
    QPushButton* splitButton = nullptr;
    QPushButton* freeButton = nullptr;
    QPushButton* assignButton = nullptr;
    QCheckBox* links30 = nullptr;
    QCheckBox* nibble = nullptr;
    QCheckBox* vlanNumbering = nullptr;
    QPlainTextEdit* segments = nullptr;
    ElidedLabel* allocateTarget = nullptr;
    QListView* results = nullptr;
    ResultListModel* resultModel = nullptr;
    QPushButton* allocateButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QProgressBar* progress = nullptr;
    ElidedLabel* status = nullptr;
    QMenu* recent = nullptr;
    QTableView* allocations = nullptr;
    AllocationTableModel* allocationModel = nullptr;
    QSortFilterProxyModel* allocationSort = nullptr;
    QTabWidget* tables = nullptr;
    QTabWidget* lower = nullptr;  // the map and Allocate panel, or the subnet panel
    SubnetPanel* subnet = nullptr;

private:
    // The parts of the window; each returns its controls in tab order.
    QWidgetList buildToolRows(QVBoxLayout* top);
    QSplitter* buildLowerTabs(QSplitter* rows);
    QWidgetList buildTree(QSplitter* upper);
    QWidgetList buildTable(QWidget* upper);
    QWidgetList buildMap(QSplitter* lower);
    QWidgetList buildAllocatePanel(QSplitter* lower);
    void buildRunRow(QVBoxLayout* panel, QWidget* box);
    void describeControls();

    Planner& w;
};

}  // namespace mq::ui
