#pragma once
// The receive pane's scroll bar. It counts blocks, so its range grows with
// nearly every line received while its slider moves a pixel only now and
// then: it is painted again only when what it shows changes.

#include <QRect>
#include <QScrollBar>
#include <optional>

namespace terminal {

class ReceivePaneScrollBar : public QScrollBar {
public:
    explicit ReceivePaneScrollBar(QWidget* parent = nullptr) : QScrollBar(Qt::Vertical, parent) {}

    // Range 0 to maximum, the page step and the value, set together: the bar
    // is painted again once, when the whole of it shows a change.
    void setRangeAndValue(int maximum, int pageStep, int value);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What a change of range, steps or value can change on screen.
    struct Look {
        QRect slider;
        bool atStart = false;
        bool atEnd = false;
        friend bool operator==(const Look&, const Look&) = default;
    };
    Look look() const;

    std::optional<Look> shown_;  // what the last paint of the whole bar showed
    bool settingAll_ = false;
};

}  // namespace terminal
