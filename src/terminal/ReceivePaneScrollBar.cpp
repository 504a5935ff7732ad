#include "terminal/ReceivePaneScrollBar.h"

#include <QPaintEvent>
#include <QStyle>
#include <QStyleOptionSlider>

namespace terminal {

void ReceivePaneScrollBar::setRangeAndValue(int maximum, int pageStep, int value)
{
    settingAll_ = true;
    setRange(0, maximum);
    setPageStep(pageStep);
    setSingleStep(1);
    setValue(value);
    settingAll_ = false;
    if (!shown_ || *shown_ != look())
        update();
}

void ReceivePaneScrollBar::sliderChange(SliderChange change)
{
    if (settingAll_ || (shown_ && *shown_ == look()))
        return;
    QScrollBar::sliderChange(change);  // paints it again
}

void ReceivePaneScrollBar::paintEvent(QPaintEvent* event)
{
    // A paint of a part leaves the rest showing an older look.
    shown_ = event->rect().contains(rect()) ? std::optional<Look>(look()) : std::nullopt;
    QScrollBar::paintEvent(event);
}

ReceivePaneScrollBar::Look ReceivePaneScrollBar::look() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
            value() == minimum(), value() == maximum()};
}

}  // namespace terminal
