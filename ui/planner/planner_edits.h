#pragma once
// The planner window's edits of the selected block (split, join, free, assign, tidy, colour,
// reserve), undo and redo, and the plan's rules beside them (the sizing check boxes, the
// cloud, the Subnet rules dialog): each over the form model, then the window refreshed.
#include "ui/planner/planner.h"

#include <functional>

class QAction;

namespace mq::ui {

class Planner::Edits {
public:
    explicit Edits(Planner& w);

    void splitChosen();  // into the parts chosen beside the button
    void splitHalves();
    void splitPrompt();
    void join();
    void freeChosen();
    void assignChosen();
    void tidyChosen();
    void chooseColour();
    void undo();
    void redo();
    void settingsChanged();  // the check boxes of the Allocate panel

    // Reserved blocks and the cloud mode (planner_rules.cpp).
    QComboBox* buildCloudBox(QWidget* parent);
    void buildReserveAction(QMenu* blockMenu);
    QComboBox* cloudBox() const { return cloud; }
    void reserveChosen();
    void cloudChanged();
    // The Subnet rules dialog.
    void editSubnetRules();

    // The buttons, check boxes and rules as the plan and the selected block have them; after
    // the window's status line, which the cloud's rules are added to.
    void refresh(plan::BlockId id);

private:
    // Every split leaves the block it split open in the tree.
    void splitWith(const std::function<bool(plan::BlockId)>& split);
    void refreshRules(plan::BlockId id);  // planner_rules.cpp

    Planner& w;
    QComboBox* cloud = nullptr;
    QAction* reserveAction = nullptr;
};

}  // namespace mq::ui
