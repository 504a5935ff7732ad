// Receive pane benchmark: 64 MB of text lines (ASCII with some Chinese) in
// 4 KB chunks into a shown pane, as the receive loop feeds it: the window's
// caret-to-end handler runs after every chunk and events are handled between
// chunks, so the pane's throttled painting happens as it would.
// Prints the appendChunk rate, the rate with event handling and painting,
// the memory growth per received byte, and how long the full history takes
// to paint at its end, its start and its middle.
#include "platform/Fonts.h"
#include "terminal/ReceivePane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QScrollBar>
#include <QStringList>
#include <cstdio>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

constexpr qsizetype kChunkLength = 4096;
constexpr qsizetype kTotalLength = 64LL * 1024 * 1024;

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

// 256 different 4 KB chunks of device-like lines, cut anywhere (also between CR and LF).
std::vector<QString> makeChunks()
{
    const QStringList words = {QStringLiteral("温度"), QStringLiteral("status=OK"), QStringLiteral("value=0x1F3A"),
                               QStringLiteral("电压 12.04V"), QStringLiteral("sensor"), QStringLiteral("ERR"),
                               QStringLiteral("[INFO]"), QStringLiteral("count")};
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

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::installFontSubstitutions();

    terminal::ReceivePane pane;
    pane.setFont(platform::songFont(12, true));
    QPalette colors = pane.palette();
    colors.setColor(QPalette::Text, QColor(255, 128, 0));
    colors.setColor(QPalette::Base, Qt::black);
    pane.setPalette(colors);
    pane.resize(521, 349);
    QObject::connect(&pane, &terminal::ReceivePane::changed, &pane,
                     [&pane] { pane.setCaretPosition(pane.length()); });
    pane.show();
    QCoreApplication::processEvents();
    PaintCounter counter;
    pane.viewport()->installEventFilter(&counter);

    const std::vector<QString> chunks = makeChunks();
    const long rssBefore = residentBytes();

    qint64 appendNs = 0;
    qsizetype bytes = 0;
    qsizetype characters = 0;
    QElapsedTimer wall;
    wall.start();
    for (size_t i = 0; characters < kTotalLength; ++i) {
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
    const int paints = counter.paints;
    const long rssAfter = residentBytes();

    const double megabytes = bytes / 1e6;
    std::printf("appended %lld characters (%lld bytes as GBK) in %zu-character chunks\n",
                static_cast<long long>(characters), static_cast<long long>(bytes), static_cast<size_t>(kChunkLength));
    std::printf("appendChunk alone:               %8.1f MB/s\n", megabytes / (appendNs / 1e9));
    std::printf("with events and painting:        %8.1f MB/s\n", megabytes / (wallMs / 1e3));
    std::printf("paints while appending:          %8d (%.0f a second)\n", paints, paints / (wallMs / 1e3));
    std::printf("memory growth:                   %8.2f bytes per received byte (%.2f per character)\n",
                double(rssAfter - rssBefore) / bytes, double(rssAfter - rssBefore) / characters);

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
    return 0;
}
