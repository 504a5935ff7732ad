/*
 * Joins the runs in order into one QString, widening the ASCII ones.
 */
#include "platform/DecodedText.h"

#include <QLatin1StringView>

namespace platform {

QString DecodedText::toString() const
{
    if (runs_.size() == 1 && runs_.front().wide && runs_.front().length == wide_.size())
        return wide_;  // shared, not copied
    QString text;
    // length_ counts UTF-16 units, so one allocation holds every run.
    text.reserve(length_);
    for (const Run& run : runs_) {
        if (run.wide)
            text.append(wide(run));
        else
            text.append(QLatin1StringView(ascii(run)));
    }
    return text;
}

}  // namespace platform
