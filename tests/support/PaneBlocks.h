#pragma once
// The display blocks of the receive pane's text, to compare an incremental
// split with one from scratch.

#include "terminal/PaneText.h"

#include <vector>

std::vector<qsizetype> blocksOf(const terminal::PaneText& text);
// The blocks that a text split from scratch has.
std::vector<qsizetype> freshBlocks(const QString& text);
