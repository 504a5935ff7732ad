#pragma once
// Labels that size themselves: when such a label's text changes, it takes the
// size of its text and keeps its left and top edges. The size a label was
// given stands until its text first changes.
//
// A label's text change reaches its window as a layout request; the window is
// watched for those and for being shown (a change made while it was hidden
// sends no request), so every caller of setText() is covered.

#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

class QLabel;
class QWidget;

namespace platform {

class AutoSizeLabels : public QObject {
    Q_OBJECT
public:
    explicit AutoSizeLabels(QWidget* window);

    // The label keeps its present size until its text changes.
    void add(QLabel* label);
    // Sizes every label whose text changed since it was last sized.
    void sizeChangedLabels();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QLabel> label;
        QString sizedFor;
    };
    std::vector<Entry> labels_;
};

}  // namespace platform
