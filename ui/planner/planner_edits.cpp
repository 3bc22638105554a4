// The planner window's edits of the selected block, undo and redo, and the sizing check
// boxes: each asks the form model, then the window shows the plan as it now is.
#include "ui/planner/planner_edits.h"

#include "ui/planner/elided_label.h"
#include "ui/planner/planner_layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>

namespace mq::ui {

Planner::Edits::Edits(Planner& w) : w(w) { }

void Planner::Edits::splitWith(const std::function<bool(plan::BlockId)>& split)
{
    const plan::BlockId id = w.currentBlock();
    if (split(id))
        w.expanded.insert(w.model->plan().block(id).prefix);
    w.refresh();
}

void Planner::Edits::splitChosen()
{
    splitWith([this](plan::BlockId id) { return w.model->split(id, w.ui->parts->currentData().toInt()); });
}

void Planner::Edits::splitHalves()
{
    splitWith([this](plan::BlockId id) { return w.model->split(id, 2); });
}

void Planner::Edits::splitPrompt()
{
    splitWith([this](plan::BlockId id) { return w.model->splitPrompt(id); });
}

void Planner::Edits::join()
{
    const plan::BlockId id = w.currentBlock();
    // The joined block takes the selection.
    w.prefer = w.model->plan().block(w.model->joinedBlock(id)).prefix;
    w.model->join(id);
    w.refresh();
}

void Planner::Edits::freeChosen()
{
    w.model->freeBlock(w.currentBlock());
    w.refresh();
}

void Planner::Edits::assignChosen()
{
    w.model->assignPrompt(w.currentBlock());
    w.refresh();
}

void Planner::Edits::tidyChosen()
{
    const plan::BlockId id = w.currentBlock();
    w.prefer = w.model->plan().block(id).prefix;
    w.model->tidy(id);
    w.refresh();
}

void Planner::Edits::chooseColour()
{
    w.model->chooseColour(w.currentBlock());
    w.refresh();
}

void Planner::Edits::undo()
{
    w.model->undo();
    w.refresh();
}

void Planner::Edits::redo()
{
    w.model->redo();
    w.refresh();
}

void Planner::Edits::settingsChanged()
{
    plan::Settings s = w.model->plan().settings();
    s.links30 = w.ui->links30->isChecked();
    s.nibble = w.ui->nibble->isChecked();
    s.vlanNumbering = w.ui->vlanNumbering->isChecked();
    w.model->setSettings(s);
    w.refresh();
}

void Planner::Edits::refresh(plan::BlockId id)
{
    const Layout& ui = *w.ui;
    const planner::PlannerForm& model = *w.model;
    const plan::Plan& p = model.plan();
    const bool idle = !w.allocationRunning();
    ui.freeButton->setEnabled(idle && model.canFree(id));
    ui.assignButton->setEnabled(idle && model.canAssign(id));
    {
        // The plan's values shown, not a change of them.
        const QSignalBlocker quiet30(ui.links30), quietNibble(ui.nibble), quietVlan(ui.vlanNumbering);
        ui.links30->setChecked(p.settings().links30);
        ui.nibble->setChecked(p.settings().nibble);
        ui.vlanNumbering->setChecked(p.settings().vlanNumbering);
    }
    // What is undone may name a block: its name is shown as typed.
    ui.undoButton->setToolTip(
        plainToolTip(model.canUndo() ? QStringLiteral("Undo %1 (Ctrl+Z)").arg(QString::fromStdString(model.undoText()))
                                     : QStringLiteral("Nothing to undo")));
    ui.redoButton->setToolTip(
        plainToolTip(model.canRedo() ? QStringLiteral("Redo %1 (Ctrl+Y)").arg(QString::fromStdString(model.redoText()))
                                     : QStringLiteral("Nothing to redo")));
    ui.splitButton->setEnabled(idle && model.canSplit(id));
    ui.joinButton->setEnabled(idle && model.canJoin(id));
    ui.undoButton->setEnabled(idle && model.canUndo());
    ui.redoButton->setEnabled(idle && model.canRedo());
    refreshRules(id);
}

}  // namespace mq::ui
