#pragma once
// The planner window's commands: its actions and their keys, the block menu and where it
// opens (under the block, from the keyboard), and the keys the window claims ahead of its
// text boxes.
#include "ui/planner/planner.h"

class QContextMenuEvent;

namespace mq::ui {

class Planner::Commands {
public:
    explicit Commands(Planner& w);

    // After the widgets: the actions, the block menu, the export menu and the window's keys.
    void build();
    QMenu* blockMenu() const { return menu; }
    // The block menu for a context menu event on the tree, the table or the map.
    void popUp(QObject* watched, const QContextMenuEvent& event);

private:
    void buildWindowKeys();

    Planner& w;
    QMenu* menu = nullptr;
};

}  // namespace mq::ui
