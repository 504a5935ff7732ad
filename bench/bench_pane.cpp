// Receive pane benchmark: 64 MB of text lines in 4 KB chunks into a shown
// pane, as the receive loop feeds it: the window's caret-to-end handler runs
// after every chunk and events are handled between chunks, so the pane's
// throttled painting happens as it would. Three kinds of text, each into a
// pane of its own: ASCII lines, device-like lines (ASCII with some Chinese)
// and GBK-heavy mixed lines; then ASCII lines of twice the default budget, past
// which the oldest lines leave.
//
// Prints, for each, the appendChunk rate, the rate with event handling and
// painting, and the memory per received byte (GBK: one byte for ASCII, two
// for a Chinese character): what the pane itself holds, and the process's
// growth. For the device-like lines also how long the full history takes to
// paint at its end, its start and its middle; for the long stream the
// trims and the pane's memory against its budget.
#include "platform/Fonts.h"
#include "terminal/PaneText.h"
#include "terminal/ReceivePane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QScrollBar>
#include <QStringList>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr qsizetype kChunkLength = 4096;
constexpr qsizetype kStreamLength = 64LL * 1024 * 1024;

long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// Bytes on the wire: GBK takes one byte for ASCII, two for a Chinese character.
qsizetype wireBytes(const QString& text)
{
    qsizetype bytes = 0;
    for (const QChar c : text)
        bytes += c.unicode() < 0x80 ? 1 : 2;
    return bytes;
}

// 256 different 4 KB chunks of lines made of these words, cut anywhere (also
// between CR and LF).
std::vector<QString> makeChunks(const QStringList& words)
{
    QString text;
    for (int line = 0; text.size() < 256 * kChunkLength; ++line) {
        text += QStringLiteral("%1 ").arg(line, 8, 10, QChar(u'0'));
        for (int w = 0; w < 3 + line % 9; ++w)
            text += words[(line * 7 + w * 3) % words.size()] + u' ';
        text += QStringLiteral("\r\n");
    }
    std::vector<QString> chunks;
    for (qsizetype at = 0; at + kChunkLength <= text.size(); at += kChunkLength)
        chunks.push_back(text.mid(at, kChunkLength));
    return chunks;
}

double msOf(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// A pane dressed and fed as the windows do it.
std::unique_ptr<terminal::ReceivePane> makePane()
{
    auto pane = std::make_unique<terminal::ReceivePane>();
    pane->setFont(platform::songFont(12, platform::FontWeight::Bold));
    QPalette colors = pane->palette();
    colors.setColor(QPalette::Text, QColor(255, 128, 0));
    colors.setColor(QPalette::Base, Qt::black);
    pane->setPalette(colors);
    pane->resize(521, 349);
    terminal::ReceivePane* shown = pane.get();
    QObject::connect(shown, &terminal::ReceivePane::changed, shown,
                     [shown] { shown->setCaretPosition(shown->length()); });
    pane->show();
    QCoreApplication::processEvents();
    return pane;
}

// Feeds `length` characters of the chunks into the pane and prints the figures.
void stream(terminal::ReceivePane& pane, const char* name, const std::vector<QString>& chunks, qsizetype length)
{
    PaintCounter counter;
    pane.viewport()->installEventFilter(&counter);
    malloc_trim(0);  // what earlier panes gave back does not hide this one's growth
    const long rssBefore = residentBytes();
    qint64 appendNs = 0;
    qsizetype bytes = 0;
    qsizetype characters = 0;
    QElapsedTimer wall;
    wall.start();
    for (size_t i = 0; characters < length; ++i) {
        const QString& chunk = chunks[i % chunks.size()];
        QElapsedTimer one;
        one.start();
        pane.appendChunk(chunk);
        appendNs += one.nsecsElapsed();
        characters += chunk.size();
        bytes += wireBytes(chunk);
        QCoreApplication::processEvents();
    }
    const double wallMs = msOf(wall);
    const long rssAfter = residentBytes();
    pane.viewport()->removeEventFilter(&counter);

    const double megabytes = bytes / 1e6;
    std::printf("-- %s: %lld characters (%lld bytes as GBK) in %lld-character chunks\n", name,
                static_cast<long long>(characters), static_cast<long long>(bytes),
                static_cast<long long>(kChunkLength));
    std::printf("appendChunk alone:               %8.1f MB/s\n", megabytes / (appendNs / 1e9));
    std::printf("with events and painting:        %8.1f MB/s\n", megabytes / (wallMs / 1e3));
    std::printf("paints while appending:          %8d (%.0f a second)\n", counter.paints,
                counter.paints / (wallMs / 1e3));
    std::printf("pane's own memory:               %8.2f bytes per received byte (%.1f MB)\n",
                double(pane.memoryBytes()) / bytes, pane.memoryBytes() / 1e6);
    std::printf("process memory growth:           %8.2f bytes per received byte (%.2f per character)\n",
                double(rssAfter - rssBefore) / bytes, double(rssAfter - rssBefore) / characters);
}

void paintTimes(terminal::ReceivePane& pane)
{
    QScrollBar* bar = pane.verticalScrollBar();
    QElapsedTimer timer;
    timer.start();
    pane.viewport()->repaint();
    std::printf("paint at the end of the history:  %8.2f ms\n", msOf(timer));
    timer.restart();
    pane.setCaretPosition(0);
    pane.viewport()->repaint();
    std::printf("caret to the start and paint:     %8.2f ms\n", msOf(timer));
    timer.restart();
    bar->setValue(bar->maximum() / 2);
    pane.viewport()->repaint();
    std::printf("scroll bar to the middle, paint:  %8.2f ms\n", msOf(timer));
    timer.restart();
    pane.setCaretPosition(pane.length());
    pane.viewport()->repaint();
    std::printf("caret to the end and paint:       %8.2f ms\n", msOf(timer));
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::installFontSubstitutions();

    const std::vector<QString> deviceLike =
        makeChunks({QStringLiteral("温度"), QStringLiteral("status=OK"), QStringLiteral("value=0x1F3A"),
                    QStringLiteral("电压 12.04V"), QStringLiteral("sensor"), QStringLiteral("ERR"),
                    QStringLiteral("[INFO]"), QStringLiteral("count")});
    const std::vector<QString> ascii =
        makeChunks({QStringLiteral("temp=25.3"), QStringLiteral("status=OK"), QStringLiteral("value=0x1F3A"),
                    QStringLiteral("volt=12.04V"), QStringLiteral("sensor"), QStringLiteral("ERR"),
                    QStringLiteral("[INFO]"), QStringLiteral("count")});
    const std::vector<QString> gbkHeavy =
        makeChunks({QStringLiteral("温度25.3度"), QStringLiteral("状态正常"), QStringLiteral("电压12.04伏"),
                    QStringLiteral("传感器"), QStringLiteral("错误"), QStringLiteral("[信息]"), QStringLiteral("计数"),
                    QStringLiteral("value=0x1F3A")});

    {
        auto pane = makePane();
        stream(*pane, "device-like lines", deviceLike, kStreamLength);
        paintTimes(*pane);
    }
    {
        auto pane = makePane();
        stream(*pane, "ASCII lines", ascii, kStreamLength);
    }
    {
        auto pane = makePane();
        stream(*pane, "GBK-heavy mixed lines", gbkHeavy, kStreamLength);
    }
    {
        auto pane = makePane();
        const qsizetype budget = terminal::PaneText::kDefaultMemoryBudget;
        stream(*pane, "ASCII lines, two budgets' worth", ascii, 2 * budget);
        std::printf("kept:                            %8.1f M characters, %.1f MB of memory (budget %.1f MB)\n",
                    pane->length() / 1e6, pane->memoryBytes() / 1e6, budget / 1e6);
        paintTimes(*pane);
    }
    return 0;
}
