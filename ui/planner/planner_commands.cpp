// The planner window's actions with their keys, the block menu on the tree, the table and
// the map, and the keys the window claims ahead of its text boxes.
#include "ui/planner/planner_commands.h"

#include "ui/planner/allocation_map.h"
#include "ui/planner/allocation_table_model.h"
#include "ui/planner/plan_tree_model.h"
#include "ui/planner/planner_edits.h"
#include "ui/planner/planner_exchange.h"
#include "ui/planner/planner_files.h"
#include "ui/planner/planner_layout.h"
#include "ui/planner/window_keys.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTableView>
#include <QTreeView>

namespace mq::ui {

Planner::Commands::Commands(Planner& w) : w(w) { }

void Planner::Commands::build()
{
    struct Key {
        const char* name;
        const char* text;
        QList<QKeySequence> keys;
        std::function<void(Planner&)> slot;
    };
    const Key keys[] = {
        {"actionUndo", "&Undo", {QKeySequence(Qt::CTRL | Qt::Key_Z)}, [](Planner& p) { p.edits->undo(); }},
        {"actionRedo",
         "&Redo",
         {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
         [](Planner& p) { p.edits->redo(); }},
        {"actionSplit",
         "Split in &two",
         {QKeySequence(Qt::CTRL | Qt::Key_D)},
         [](Planner& p) { p.edits->splitHalves(); }},
        {"actionSplitInto",
         "Split &into...",
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D)},
         [](Planner& p) { p.edits->splitPrompt(); }},
        {"actionJoin", "&Join", {QKeySequence(Qt::CTRL | Qt::Key_J)}, [](Planner& p) { p.edits->join(); }},
        {"actionFree", "&Free", {QKeySequence(Qt::CTRL | Qt::Key_Delete)}, [](Planner& p) { p.edits->freeChosen(); }},
        {"actionAssign",
         "Assi&gn...",
         {QKeySequence(Qt::CTRL | Qt::Key_G)},
         [](Planner& p) { p.edits->assignChosen(); }},
        {"actionTidy", "Tid&y", {QKeySequence(Qt::CTRL | Qt::Key_T)}, [](Planner& p) { p.edits->tidyChosen(); }},
        {"actionNew", "&New...", {QKeySequence(Qt::CTRL | Qt::Key_N)}, [](Planner& p) { p.files->newPlan(); }},
        {"actionOpen", "&Open...", {QKeySequence(Qt::CTRL | Qt::Key_O)}, [](Planner& p) { p.files->open(); }},
        {"actionSave", "&Save", {QKeySequence(Qt::CTRL | Qt::Key_S)}, [](Planner& p) { p.files->save(); }},
        {"actionSaveAs",
         "Save &As...",
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
         [](Planner& p) { p.files->saveAs(); }},
        {"actionExport",
         "E&xport...",
         {QKeySequence(Qt::CTRL | Qt::Key_E)},
         [](Planner& p) { p.exchange->exportFile(); }},
    };
    menu = new QMenu(&w);
    menu->setObjectName(QStringLiteral("blockMenu"));
    int n = 0;
    for (const Key& k : keys) {
        auto* a = new QAction(QString::fromUtf8(k.text), &w);
        a->setObjectName(QString::fromUtf8(k.name));
        a->setShortcuts(k.keys);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(a, &QAction::triggered, &w, [this, slot = k.slot] { slot(w); });
        w.addAction(a);
        if (n == 2)
            menu->addSeparator();
        if (n < 8)
            menu->addAction(a);
        ++n;
    }
    menu->addSeparator();
    QAction* rename = menu->addAction(QStringLiteral("Re&name"), &w, [this] {
        w.ui->blocks->edit(w.ui->treeModel->indexOf(w.currentBlock(), planner::ColName));
    });
    rename->setObjectName(QStringLiteral("actionRename"));
    QAction* note = menu->addAction(QStringLiteral("Edit n&ote"), &w, [this] {
        w.ui->blocks->edit(w.ui->treeModel->indexOf(w.currentBlock(), planner::ColNote));
    });
    note->setObjectName(QStringLiteral("actionNote"));
    QAction* colour = menu->addAction(QStringLiteral("&Colour..."), &w, [this] { w.edits->chooseColour(); });
    colour->setObjectName(QStringLiteral("actionColour"));
    w.exchange->buildExportMenu();
    w.edits->buildReserveAction(menu);
    buildWindowKeys();
}

void Planner::Commands::buildWindowKeys()
{
    // The window's file commands win over a text box's own use of their keys.
    QList<QKeySequence> windowKeys;
    for (const char* name :
         {"actionNew", "actionOpen", "actionSave", "actionSaveAs", "actionExport", "actionOutputs", "actionFindHost"})
        if (const auto* a = w.findChild<QAction*>(QString::fromLatin1(name)))
            windowKeys += a->shortcuts();
    new WindowKeys(&w, windowKeys);
    // The block menu on the tree, the table and the map, from the mouse, the
    // Menu key and Shift+F10 (which Qt leaves to the platform, and X11 ignores).
    const Layout& ui = *w.ui;
    for (QWidget* c : {static_cast<QWidget*>(ui.blocks), ui.blocks->viewport(), static_cast<QWidget*>(ui.allocations),
                       ui.allocations->viewport(), static_cast<QWidget*>(ui.allocationMap)}) {
        c->setContextMenuPolicy(Qt::DefaultContextMenu);
        c->installEventFilter(&w);
    }
    auto* menuKey = new QAction(&w);
    menuKey->setObjectName(QStringLiteral("actionContextMenu"));
    menuKey->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    menuKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(menuKey, &QAction::triggered, &w, [] {
        // As the Menu key does: a context menu event from the keyboard to the focus.
        if (QWidget* focus = QApplication::focusWidget()) {
            const QPoint at = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
            QContextMenuEvent event(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at));
            QCoreApplication::sendEvent(focus, &event);
        }
    });
    w.addAction(menuKey);
}

void Planner::Commands::popUp(QObject* watched, const QContextMenuEvent& event)
{
    const auto* e = &event;
    const Layout& ui = *w.ui;
    QTreeView* blocks = ui.blocks;
    QTableView* allocations = ui.allocations;
    AllocationMap* allocationMap = ui.allocationMap;
    const bool mouse = e->reason() == QContextMenuEvent::Mouse;
    plan::BlockId id = plan::kNoBlock;
    QWidget* where = static_cast<QWidget*>(watched);
    QRect item;  // the block on screen, in `where`'s coordinates
    if (watched == blocks || watched == blocks->viewport()) {
        where = blocks->viewport();
        const QModelIndex at = mouse ? blocks->indexAt(e->pos()) : blocks->currentIndex();
        id = at.isValid() ? PlanTreeModel::blockOf(at) : w.currentBlock();
        item = blocks->visualRect(at.siblingAtColumn(0));
    } else if (watched == allocations || watched == allocations->viewport()) {
        where = allocations->viewport();
        const QModelIndex at = mouse ? allocations->indexAt(e->pos()) : allocations->currentIndex();
        if (at.isValid()) {
            id = static_cast<plan::BlockId>(at.data(AllocationTableModel::BlockRole).toULongLong());
            item = allocations->visualRect(at);
        }
    } else {
        id = mouse ? allocationMap->blockAt(e->pos()) : allocationMap->selected();
        if (id != plan::kNoBlock)
            item = QRect(allocationMap->pointOf(id), QSize(1, AllocationMap::kRowHeight));
    }
    if (id != plan::kNoBlock && w.model->plan().exists(id)) {
        w.selectBlock(id);
        w.refresh();
    }
    // From the keyboard the menu opens under the block, or at the top of the control.
    const QPoint at =
        mouse ? e->globalPos()
              : where->mapToGlobal(item.isValid() && where->rect().intersects(item) ? QPoint(item.left(), item.bottom())
                                                                                    : QPoint(0, 0));
    menu->popup(at);
}

}  // namespace mq::ui
