#pragma once
// What the planner window remembers for its next opening: its last plan (when the file is
// still there), its size and the positions of its splitters.
#include "ui/planner/planner.h"

#include <QList>
#include <QSize>
#include <utility>
#include <vector>

class QSplitter;

namespace mq::ui {

class Planner::Memory {
public:
    explicit Memory(Planner& w);

    // Once the widgets are made: the size and splitters recalled, the last plan opened.
    void recall();
    // Written when the window closes.
    void keep() const;
    // The splitters set once more at the size the window opens at.
    void shown();
    // The size the window had when it last closed; invalid when none is remembered.
    QSize size() const { return rememberedSize; }

private:
    Planner& w;
    QSize rememberedSize;
    std::vector<std::pair<QSplitter*, QList<int>>> splitterSizes;  // recalled, set again when shown
};

}  // namespace mq::ui
