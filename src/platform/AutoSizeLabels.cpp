/*
 * Remembers for each label the text it was last sized for, and resizes those whose text differs
 * when the watched window is shown or gets a layout request.
 */
#include "platform/AutoSizeLabels.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

namespace platform {

AutoSizeLabels::AutoSizeLabels(QWidget* window) : QObject(window) { window->installEventFilter(this); }

void AutoSizeLabels::add(QLabel* label) { labels_.push_back({label, label->text()}); }

void AutoSizeLabels::sizeChangedLabels()
{
    for (Entry& entry : labels_) {
        // The QPointer is null once its label is deleted, so that entry is skipped.
        if (!entry.label || entry.label->text() == entry.sizedFor)
            continue;
        entry.sizedFor = entry.label->text();
        entry.label->resize(entry.label->sizeHint());
    }
}

bool AutoSizeLabels::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
        sizeChangedLabels();
    return QObject::eventFilter(watched, event);
}

}  // namespace platform
