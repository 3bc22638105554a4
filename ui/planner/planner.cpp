#include "ui/planner/planner.h"

#include "planner/allocation_table.h"
#include "planner/plan_report.h"
#include "ui/help/help_window.h"
#include "ui/planner/allocation_map.h"
#include "ui/planner/allocation_table_model.h"
#include "ui/planner/elided_label.h"
#include "ui/planner/plan_tree_model.h"
#include "ui/planner/planner_commands.h"
#include "ui/planner/planner_edits.h"
#include "ui/planner/planner_exchange.h"
#include "ui/planner/planner_files.h"
#include "ui/planner/planner_hosts.h"
#include "ui/planner/planner_layout.h"
#include "ui/planner/planner_memory.h"
#include "ui/planner/planner_runs.h"
#include "ui/planner/planner_window_services.h"
#include "ui/planner/qt_planner_services.h"
#include "ui/planner/result_list_model.h"
#include "ui/planner/subnet_panel.h"
#include "ui/planner/workbook_progress.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTreeView>

namespace mq::ui {

Planner::Planner(QWidget* parent, planner::PlannerServices* sv) : QWidget(parent)
{
    setObjectName(QStringLiteral("planner"));
    setAccessibleName(QString::fromUtf8(planner::kPlannerTitle));
    setAcceptDrops(true);  // plans, lists, CSV and links (planner_drops.cpp)
    if (!sv) {
        ownServices = std::make_unique<QtPlannerServices>(this);
        sv = ownServices.get();
    }
    services = std::make_unique<WindowServices>(*this, *sv);
    model = std::make_unique<planner::PlannerForm>(*services);
    ui = std::make_unique<Layout>(*this);
    commands = std::make_unique<Commands>(*this);
    edits = std::make_unique<Edits>(*this);
    runs = std::make_unique<AllocationRuns>(*this);
    exchange = std::make_unique<Exchange>(*this);
    files = std::make_unique<Files>(*this);
    hostsTab = std::make_unique<HostsTab>(*this);
    memory = std::make_unique<Memory>(*this);
    ui->build();
    commands->build();
    refresh();
    memory->recall();
}

Planner::~Planner()
{
    // A run still going may be reading the plan this window owns.
    runs->letGo();
    // So does a workbook still being made; its dialog waits for it, before the plan goes.
    qDeleteAll(findChildren<WorkbookProgress*>(Qt::FindDirectChildrenOnly));
    // The widgets go while the form model they edit still stands: a window
    // closed with a line edit in focus commits that edit on the way out.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

plan::BlockId Planner::currentBlock() const
{
    const plan::BlockId id = PlanTreeModel::blockOf(ui->blocks->currentIndex());
    return model->plan().exists(id) ? id : model->plan().root();
}

void Planner::selectBlock(plan::BlockId id)
{
    const plan::Plan& p = model->plan();
    if (!p.exists(id))
        return;
    for (plan::BlockId up = p.block(id).parent; up != plan::kNoBlock; up = p.block(up).parent)
        ui->blocks->expand(ui->treeModel->indexOf(up));
    const QModelIndex at = ui->treeModel->indexOf(id);
    ui->blocks->setCurrentIndex(at);
    ui->blocks->scrollTo(at);
}

void Planner::refresh()
{
    setWindowTitle(QString::fromStdString(model->title()));
    const plan::Plan& p = model->plan();
    if (model->revision() != shownRevision) {
        shownRevision = model->revision();
        shownLeaves = planner::leafCount(p);
        const plan::BlockId was = PlanTreeModel::blockOf(ui->blocks->currentIndex());
        const net::Prefix current = prefer ? *prefer : p.exists(was) ? p.block(was).prefix : p.block(p.root()).prefix;
        prefer.reset();
        ui->treeModel->sync();
        ui->allocationMap->planChanged();
        ui->blocks->expand(ui->treeModel->indexOf(p.root()));
        for (const net::Prefix& e : expanded) {
            const plan::BlockId id = p.blockOf(e);
            if (id != plan::kNoBlock)
                ui->blocks->expand(ui->treeModel->indexOf(id));
        }
        plan::BlockId keep = p.blockOf(current);
        selectBlock(keep == plan::kNoBlock ? p.root() : keep);
        ui->resultModel->reload();
        ui->allocationModel->setPlan(p);
        ui->allocations->resizeColumnsToContents();
        ui->blocks->resizeColumnToContents(planner::ColName);
    }
    const plan::BlockId id = currentBlock();
    ui->allocationMap->setRoot(planner::MapIndex::rootOf(p, id));
    ui->allocationMap->setSelected(id);
    QStringList targets;
    for (plan::BlockId t : model->allocationTargets(id))
        targets << QString::fromStdString(planner::blockTitle(p.block(t)));
    ui->allocateTarget->setText(
        QStringLiteral("Segments go into the free space of %1").arg(targets.join(QStringLiteral(" and "))));
    ui->status->setText(QString::fromStdString(planner::summaryText(p, shownLeaves, id)));
    edits->refresh(id);  // after the status line: the cloud's rules are added to it
    ui->subnet->refresh(id);
    hostsTab->refresh();
    if (runs->running() && !runs->stage().isEmpty())
        ui->allocateTarget->setText(runs->stage());  // a run under way names its stage there
}

QSize Planner::sizeHint() const
{
    // Opens at its natural size where the screen has room for it, and smaller
    // where it has not: the splitters give way, every control stays in view.
    QSize room = screen() ? screen()->availableGeometry().size() : QWidget::sizeHint();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea()) {
        // The main window's menus, tool bar and status line, and this window's frame.
        const QWidget* area = sub->mdiArea()->viewport();
        const QSize chrome = sub->window()->frameGeometry().size() - area->size();
        const int edge = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
        const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
        room -= chrome.expandedTo(QSize(0, 0)) + QSize(2 * edge, title + edge);
    }
    const QSize natural = memory->size().isValid() ? memory->size() : QWidget::sizeHint().expandedTo(QSize(1200, 820));
    return natural.boundedTo(room).expandedTo(minimumSizeHint());
}

// ---------------------------------------------------------------- documents

bool Planner::queryClose()
{
    const bool ok = model->queryClose();
    refresh();
    return ok;
}

bool Planner::openPlanFile(const std::string& fileName)
{
    return files->openFile(fileName);
}

void Planner::keepState() const
{
    memory->keep();
}

// ---------------------------------------------------------------- what tests press

void Planner::undo()
{
    edits->undo();
}

void Planner::redo()
{
    edits->redo();
}

void Planner::allocate()
{
    runs->start();
}

bool Planner::allocationRunning() const
{
    return runs->running();
}

void Planner::showHosts()
{
    hostsTab->show();
}

// ---------------------------------------------------------------- the parts' widgets

QMenu* Planner::importMenu() const
{
    return exchange->importMenu();
}

QMenu* Planner::exportMenu() const
{
    return exchange->exportMenu();
}

QComboBox* Planner::cloudBox() const
{
    return edits->cloudBox();
}

QTreeView* Planner::tree() const
{
    return ui->blocks;
}

AllocationMap* Planner::map() const
{
    return ui->allocationMap;
}

QPlainTextEdit* Planner::segmentsBox() const
{
    return ui->segments;
}

QListView* Planner::resultsList() const
{
    return ui->results;
}

QMenu* Planner::contextMenu() const
{
    return commands->blockMenu();
}

QTableView* Planner::allocationsTable() const
{
    return ui->allocations;
}

QMenu* Planner::recentMenu() const
{
    return ui->recent;
}

QTabWidget* Planner::tablesTabs() const
{
    return ui->tables;
}

QTableView* Planner::hostsTable() const
{
    return hostsTab->table();
}

QLineEdit* Planner::hostsFilter() const
{
    return hostsTab->filter();
}

QListView* Planner::problemsList() const
{
    return hostsTab->problemsList();
}

SubnetPanel* Planner::subnetPanel() const
{
    return ui->subnet;
}

QTabWidget* Planner::lowerTabs() const
{
    return ui->lower;
}

void Planner::saveReport(Services& sv, ReportOutput& out)
{
    planner::saveReport(model->reportLines(), sv, out);
}

void Planner::printReport(Services& sv, ReportOutput& out)
{
    planner::printReport(model->reportLines(), sv, out);
}

// ---------------------------------------------------------------- events

void Planner::closeEvent(QCloseEvent* event)
{
    if (queryClose()) {
        keepState();
        event->accept();
    } else
        event->ignore();
}

bool Planner::event(QEvent* event)
{
    // F1 here opens the help at the planner's own section, ahead of the
    // program-wide F1 that opens the contents.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void Planner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    memory->shown();
}

bool Planner::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ContextMenu)
        return QWidget::eventFilter(watched, event);
    commands->popUp(watched, *static_cast<QContextMenuEvent*>(event));
    return true;
}

void Planner::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && allocationRunning()) {
        runs->cancel();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        HelpWindow::showHelp(window(), QStringLiteral("planner"));
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace mq::ui
