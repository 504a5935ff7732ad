/*
 * Lists where each display block of a pane text starts, so that two splits compare as plain
 * vectors.
 */
#include "support/PaneBlocks.h"

std::vector<qsizetype> blocksOf(const terminal::PaneText& text)
{
    std::vector<qsizetype> starts;
    for (qsizetype b = 0; b < text.blockCount(); ++b)
        starts.push_back(text.blockStart(b));
    return starts;
}

std::vector<qsizetype> freshBlocks(const QString& text)
{
    terminal::PaneText fresh;
    fresh.setText(text);
    return blocksOf(fresh);
}
