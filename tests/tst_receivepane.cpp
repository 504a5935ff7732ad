// The receive pane: appending, line breaks, clearing, the user's edits,
// selection, a long history and one past the memory budget.
#include "platform/Fonts.h"
#include "platform/FramePacer.h"
#include "support/PaneBlocks.h"
#include "terminal/PaneText.h"
#include "terminal/ReceivePane.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <vector>

using terminal::PaneText;
using terminal::ReceivePane;

namespace {

// Pure green occurs nowhere else in the dressed palette, so an exact match in a grabbed image can
// be counted as selection background, apart from the orange text on black.
const QColor kHighlight(0, 255, 0);

// A pane dressed as the windows dress it, with a distinctive selection colour.
void dress(ReceivePane& pane)
{
    // The font and the 521 by 349 size decide where lines wrap and how many rows fit. Two panes
    // can be compared pixel by pixel only when both went through here. A test that wants another
    // size must resize after this call.
    pane.setFont(platform::songFont(12, platform::FontWeight::Bold));
    QPalette colors = pane.palette();
    colors.setColor(QPalette::Text, QColor(255, 128, 0));
    colors.setColor(QPalette::Base, Qt::black);
    colors.setColor(QPalette::Highlight, kHighlight);
    colors.setColor(QPalette::HighlightedText, Qt::black);
    pane.setPalette(colors);
    pane.resize(521, 349);
}

// What the windows' Change handler does after every change.
void keepCaretAtEnd(ReceivePane& pane)
{
    // The pane is sender and context at once, so the connection ends with it. The handler runs
    // inside the emission of changed, so a test that sends a chunk or a key finds the caret
    // already at the end when the call returns. Moving the caret must not emit changed itself, or
    // this would recurse.
    QObject::connect(&pane, &ReceivePane::changed, &pane, [&pane] { pane.setCaretPosition(pane.length()); });
}

// Counts exact matches, so the blended edge pixels of smoothed glyphs don't count. Callers
// therefore ask for more than zero pixels and not for a fixed number.
int countPixels(const QImage& image, const QColor& color)
{
    int count = 0;
    // RGB32 has no alpha, so each pixel compares as an opaque colour, like the QColor constants
    // passed in.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            count += rgb.pixelColor(x, y) == color;
    return count;
}

// Takes the position in the target's own coordinates and maps it for the global one. The buttons
// argument is the state after the event: left held for a press or a drag, none for the release.
// sendEvent delivers synchronously, so the event can live on the stack and its effect can be
// checked at once.
void sendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// What a shown window has put on the screen: its backing store, which keeps
// what earlier frames painted where a frame paints only a part.
QImage onScreen(QWidget& window) { return window.screen()->grabWindow(window.winId()).toImage(); }

// The parts of a widget that were painted, in the order of its paints.
class PaintRecorder : public QObject {
public:
    // To see the text area of a pane, pass its viewport: a scroll area paints its contents there,
    // and its scroll bar is a widget with paints of its own. The recorder must not outlive its
    // usefulness to the widget; the tests declare it after the pane, so it goes first.
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    std::vector<QRect> painted;

protected:
    // The rectangle is the bounding box of the painted region, so two distant rows painted in one
    // event count with all that lies between them.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted.push_back(static_cast<QPaintEvent*>(event)->rect());
        // Returning false lets the event go on to the widget, which still paints as usual.
        return false;
    }
};

// Lets the pane's next frame pass: the refresh that follows the changes.
void nextFrame() { QTest::qWait(platform::FramePacer::kFrameMs + 4); }

// After the last change: every frame has passed.
void settle() { QTest::qWait(6 * platform::FramePacer::kFrameMs); }

// Reads the selection the way a user would, through Ctrl+C. The clipboard is emptied first, so
// that a pane with no selection gives an empty string and not the text of an earlier copy. The
// copied text stays on the clipboard, which a later paste can use.
QString copied(ReceivePane& pane)
{
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&pane, Qt::Key_C, Qt::ControlModifier);
    return QGuiApplication::clipboard()->text();
}

// 20000 lines of equal length into a pane of kSmallBudget, which holds them
// all; another half budget takes it past the ceiling.
constexpr qsizetype kSmallBudget = 1 << 20;
// "line " is 5 characters, the padded number 6, " of what was received" 21 and the break 1, which
// makes 33. The zero padding keeps this true from 000000 to 019999, so line n starts at n * 33.
constexpr qsizetype kLineLength = 33;

// Returns the text it appended, 20000 * 33 = 660000 characters. Its breaks are plain LF, which the
// pane keeps as they are, so callers can cut the expected text straight out of the returned string
// with mid().
QString nearlyFullPane(ReceivePane& pane)
{
    // The budget is set while the pane is still empty, so it already applies to the append below.
    pane.setMemoryBudget(kSmallBudget);
    QString chunk;
    for (int i = 0; i < 20000; ++i)
        chunk += QStringLiteral("line %1 of what was received\n").arg(i, 6, 10, QChar(u'0'));
    pane.appendChunk(chunk);
    return chunk;
}

}  // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data isn't a test itself:
// it fills the table for the slot of the same name, which then runs once per row and reads its
// columns with QFETCH.
class TestReceivePane : public QObject {
    Q_OBJECT
private slots:
    void chunksFollowEachOther();
    void lineBreaks_data();
    void lineBreaks();
    void clearBetweenCRAndLF();
    void controlCharactersDoNotBreakPainting();
    void clearThenAppendShowsAtTop();
    void typingInTheMiddleThenAtTheEnd();
    void editKeys_data();
    void editKeys();
    void caretMoves_data();
    void caretMoves();
    void setCaretPositionClearsSelection();
    void clickAndDragSelect();
    void selectionSurvivesFocusLoss();
    void incrementalBlocksMatchFreshSplit();
    void chunksOverManyFramesShowAsAFreshPane_data();
    void chunksOverManyFramesShowAsAFreshPane();
    void aFrameRepaintsOnlyTheRowsThatChanged_data();
    void aFrameRepaintsOnlyTheRowsThatChanged();
    void theScrollBarPaintsWhenItsSliderMoves();
    void editedPanePaintsAsFresh_data();
    void editedPanePaintsAsFresh();
    void resizedPanePaintsAsFresh();
    void longLineWithoutBreaks();
    void longHistory();
    void trimMovesCaretSelectionAndView_data();
    void trimMovesCaretSelectionAndView();
    void pastePastTheBudget();
};

// Each append emits changed once, even when two come without a return to the event loop: the
// signal isn't gathered per frame as the painting is.
void TestReceivePane::chunksFollowEachOther()
{
    ReceivePane pane;
    QSignalSpy changes(&pane, &ReceivePane::changed);
    pane.appendChunk(QStringLiteral("AB"));
    pane.appendChunk(QStringLiteral("CD"));
    QCOMPARE(pane.text(), QStringLiteral("ABCD"));
    QCOMPARE(pane.length(), 4);
    QCOMPARE(changes.count(), 2);
}

// The bar in a row's name marks the border between two chunks. A CR and an LF directly after it
// are one break, also across that border, so the pane has to remember a trailing CR from one
// append to the next. That memory must cover one LF only: in "a\r" then "\n\nb" the first LF is
// swallowed and the second is a break, giving "a\n\nb".
void TestReceivePane::lineBreaks_data()
{
    QTest::addColumn<QStringList>("chunks");
    QTest::addColumn<QString>("shown");
    QTest::newRow("CR LF in one chunk") << QStringList{"a\r\nb"} << "a\nb";
    QTest::newRow("CR | LF across chunks") << QStringList{"a\r", "\nb"} << "a\nb";
    QTest::newRow("CR | LF, LF alone in its chunk") << QStringList{"a\r", "\n", "b"} << "a\nb";
    QTest::newRow("lone CR") << QStringList{"a\rb"} << "a\nb";
    QTest::newRow("lone CR at a chunk's end") << QStringList{"a\r", "b"} << "a\nb";
    QTest::newRow("lone LF") << QStringList{"a\nb"} << "a\nb";
    QTest::newRow("LF at a chunk's start after text") << QStringList{"a", "\nb"} << "a\nb";
    // The pair counts only in the order CR, LF. Here the LF is a break by itself and the CR starts
    // another.
    QTest::newRow("LF CR is two breaks") << QStringList{"a\n\rb"} << "a\n\nb";
    QTest::newRow("CR CR is two breaks") << QStringList{"a\r\rb"} << "a\n\nb";
    QTest::newRow("CR | CR LF is two breaks") << QStringList{"a\r", "\r\nb"} << "a\n\nb";
    QTest::newRow("CR LF LF is two breaks") << QStringList{"a\r\n\nb"} << "a\n\nb";
    QTest::newRow("CR | LF LF is two breaks") << QStringList{"a\r", "\n\nb"} << "a\n\nb";
    // The first chunk's LF has used up its CR, so nothing is pending and the LF that opens the
    // second chunk counts.
    QTest::newRow("CR LF | LF is two breaks") << QStringList{"a\r\n", "\nb"} << "a\n\nb";
}

void TestReceivePane::lineBreaks()
{
    QFETCH(QStringList, chunks);
    QFETCH(QString, shown);
    ReceivePane pane;
    for (const QString& chunk : chunks)
        pane.appendChunk(chunk);
    QCOMPARE(pane.text(), shown);
    // The length is checked apart from the text because the pane reports it through its own
    // method, and caret positions are counted in these normalized characters, not in the received
    // ones.
    QCOMPARE(pane.length(), shown.size());
}

void TestReceivePane::clearBetweenCRAndLF()
{
    // The LF completes the line break that the CR already showed before the
    // clear, so the next line starts at the top of the cleared pane.
    ReceivePane pane;
    // The trailing CR leaves the pane waiting for a possible LF. Setting an empty text must not
    // forget that, or the LF below would show as an empty first line and the text would be "\nb".
    pane.appendChunk(QStringLiteral("a\r"));
    pane.setText(QString());
    pane.appendChunk(QStringLiteral("\nb"));
    QCOMPARE(pane.text(), QStringLiteral("b"));
}

void TestReceivePane::controlCharactersDoNotBreakPainting()
{
    ReceivePane pane;
    dress(pane);
    keepCaretAtEnd(pane);
    pane.show();
    QString noise;
    // Goes through all 32 control characters in rising order. LF is 0x0A and CR is 0x0D, so they
    // are neither adjacent nor in pair order and stay two separate breaks.
    for (char16_t c = 0; c < 0x20; ++c)
        noise.append(QChar(c));
    // Adds DEL, the Unicode line and paragraph separators and a high surrogate with no low one
    // after it, all of which text layout may treat specially. The plain "end" shows that what
    // follows them is kept.
    noise += QString(QChar(0x7F)) + QChar(0x2028) + QChar(0x2029) + QChar(0xD800) + QStringLiteral("end");
    pane.appendChunk(noise);
    // grab() paints the pane at once, without waiting for a frame, so the layout of these
    // characters has surely run by the checks below.
    const QImage image = pane.grab().toImage();
    QVERIFY(!image.isNull());
    QCOMPARE(pane.length(), PaneText::normalizeBreaks(noise).size());
    QVERIFY(pane.text().endsWith(QStringLiteral("end")));
}

void TestReceivePane::clearThenAppendShowsAtTop()
{
    ReceivePane pane;
    dress(pane);
    keepCaretAtEnd(pane);
    pane.show();
    // 200 lines are far more than 349 pixels can show, so the view must have scrolled by the check
    // below. Without that, the later check for a scroll value of 0 would prove nothing.
    for (int i = 0; i < 200; ++i)
        pane.appendChunk(QStringLiteral("line %1\r\n").arg(i));
    pane.grab();
    QVERIFY(pane.verticalScrollBar()->value() > 0);

    QSignalSpy changes(&pane, &ReceivePane::changed);
    pane.setText(QString());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(pane.caretPosition(), 0);
    QCOMPARE(pane.length(), 0);

    pane.appendChunk(QStringLiteral("XY"));
    QCOMPARE(pane.text(), QStringLiteral("XY"));
    QCOMPARE(pane.caretPosition(), 2);
    // The grab brings layout and scroll range up to date before the value is read. A view that
    // kept its old scroll value would show a blank pane with the new text out of sight.
    pane.grab();
    QCOMPARE(pane.verticalScrollBar()->value(), 0);
}

// The handler is connected after the caret is placed at 5, between "d" and "e". The first key
// therefore goes in there and gives "abc\ndxef"; the handler then moves the caret to 8, so the
// second key lands at the end.
void TestReceivePane::typingInTheMiddleThenAtTheEnd()
{
    ReceivePane pane;
    dress(pane);
    pane.setText(QStringLiteral("abc\ndef"));
    pane.setCaretPosition(5);
    QSignalSpy changes(&pane, &ReceivePane::changed);
    keepCaretAtEnd(pane);
    QTest::keyClick(&pane, 'x');
    QCOMPARE(pane.text(), QStringLiteral("abc\ndxef"));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(pane.caretPosition(), pane.length());
    QTest::keyClick(&pane, 'y');
    QCOMPARE(pane.text(), QStringLiteral("abc\ndxefy"));
    QCOMPARE(changes.count(), 2);
}

void TestReceivePane::editKeys_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("caret");
    // The selection is made leftwards, so the caret stands at its start: caret 3 and two steps on
    // "abcd" select "bc" with the caret at 1. Deleting leaves "ad" and the caret at 1; typing z
    // over it gives "azd" and 2.
    QTest::addColumn<int>("selectLeft");  // characters selected with Shift+Left
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caretAfter");
    const int none = Qt::NoModifier;
    QTest::newRow("Backspace") << "abcd" << 2 << 0 << int(Qt::Key_Backspace) << none << "acd" << 1;
    QTest::newRow("Backspace joins lines") << "ab\ncd" << 3 << 0 << int(Qt::Key_Backspace) << none << "abcd" << 2;
    QTest::newRow("Backspace at the start") << "ab" << 0 << 0 << int(Qt::Key_Backspace) << none << "ab" << 0;
    QTest::newRow("Delete") << "abcd" << 2 << 0 << int(Qt::Key_Delete) << none << "abd" << 2;
    QTest::newRow("Delete at the end") << "ab" << 2 << 0 << int(Qt::Key_Delete) << none << "ab" << 2;
    QTest::newRow("Delete a selection") << "abcd" << 3 << 2 << int(Qt::Key_Delete) << none << "ad" << 1;
    QTest::newRow("Enter breaks the line") << "abcd" << 2 << 0 << int(Qt::Key_Return) << none << "ab\ncd" << 3;
    QTest::newRow("typing replaces a selection") << "abcd" << 3 << 2 << int(Qt::Key_Z) << none << "azd" << 2;
    QTest::newRow("Ctrl+A selects all, caret at the end")
        << "ab\ncd" << 1 << 0 << int(Qt::Key_A) << int(Qt::ControlModifier) << "ab\ncd" << 5;
}

void TestReceivePane::editKeys()
{
    QFETCH(QString, before);
    QFETCH(int, caret);
    QFETCH(int, selectLeft);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, after);
    QFETCH(int, caretAfter);
    ReceivePane pane;
    dress(pane);
    pane.setText(before);
    pane.setCaretPosition(caret);
    for (int i = 0; i < selectLeft; ++i)
        QTest::keyClick(&pane, Qt::Key_Left, Qt::ShiftModifier);
    // The spy is made after the text and the selection are set up, so it counts what the tested
    // key does and nothing else.
    QSignalSpy changes(&pane, &ReceivePane::changed);
    QTest::keyClick(&pane, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(pane.text(), after);
    QCOMPARE(pane.caretPosition(), caretAfter);
    // A key that leaves the text alone must not emit changed: Backspace at the start, Delete at
    // the end and Ctrl+A. The windows' handler would otherwise move the caret and drop the
    // selection that Ctrl+A just made.
    QCOMPARE(changes.count(), before == after ? 0 : 1);
}

void TestReceivePane::caretMoves_data()
{
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("caretAfter");
    QTest::addColumn<QString>("selected");
    // Over the lines "aaaa", "aaaaaa" and "aa", which start at 0, 5 and 12.
    const int none = Qt::NoModifier;
    // Worked by column: 7 is column 2 of the second line, so Up gives 0 + 2 = 2. From 10, column
    // 5, Down meets a line of two characters and stops at its end, 12 + 2 = 14. Shift+Down from 1
    // goes to 5 + 1 = 6 and selects "aaa", the break and one "a".
    const int shift = Qt::ShiftModifier;
    QTest::newRow("Up keeps the column") << 7 << int(Qt::Key_Up) << none << 2 << "";
    QTest::newRow("Down keeps the column") << 2 << int(Qt::Key_Down) << none << 7 << "";
    QTest::newRow("Down to a shorter line") << 10 << int(Qt::Key_Down) << none << 14 << "";
    QTest::newRow("Up on the first line") << 2 << int(Qt::Key_Up) << none << 2 << "";
    QTest::newRow("Left at the start") << 0 << int(Qt::Key_Left) << none << 0 << "";
    QTest::newRow("Right over a line break") << 4 << int(Qt::Key_Right) << none << 5 << "";
    QTest::newRow("Home") << 9 << int(Qt::Key_Home) << none << 5 << "";
    QTest::newRow("End") << 6 << int(Qt::Key_End) << none << 11 << "";
    QTest::newRow("Ctrl+Home") << 9 << int(Qt::Key_Home) << int(Qt::ControlModifier) << 0 << "";
    QTest::newRow("Ctrl+End") << 3 << int(Qt::Key_End) << int(Qt::ControlModifier) << 14 << "";
    QTest::newRow("Shift+Down selects") << 1 << int(Qt::Key_Down) << shift << 6 << "aaa\na";
    QTest::newRow("Shift+End selects") << 6 << int(Qt::Key_End) << shift << 11 << "aaaaa";
}

void TestReceivePane::caretMoves()
{
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, caretAfter);
    QFETCH(QString, selected);
    ReceivePane pane;
    dress(pane);
    // One repeated letter makes equal columns lie at equal pixel positions, so the expected carets
    // hold whether the column is kept in characters or in pixels.
    pane.setText(QStringLiteral("aaaa\naaaaaa\naa"));
    pane.setCaretPosition(caret);
    QTest::keyClick(&pane, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(pane.caretPosition(), caretAfter);
    // Copying comes after the caret check and also covers the plain moves, which must leave
    // nothing selected.
    QCOMPARE(copied(pane), selected);
}

void TestReceivePane::setCaretPositionClearsSelection()
{
    ReceivePane pane;
    dress(pane);
    pane.setText(QStringLiteral("hello world"));
    QTest::keyClick(&pane, Qt::Key_A, Qt::ControlModifier);
    // This check also loads the clipboard with "hello world", which the paste below relies on.
    QCOMPARE(copied(pane), QStringLiteral("hello world"));
    pane.setCaretPosition(5);
    QTest::keyClick(&pane, Qt::Key_V, Qt::ControlModifier);  // pastes at the caret, replacing nothing
    QCOMPARE(pane.text(), QStringLiteral("hellohello world world"));
    // The paste adds 11 characters at 5, so the caret ends at 16. Had the selection survived, the
    // paste would have replaced the whole text and left it unchanged.
    QCOMPARE(pane.caretPosition(), 16);
}

void TestReceivePane::clickAndDragSelect()
{
    ReceivePane pane;
    dress(pane);
    pane.show();
    pane.setText(QStringLiteral("first\nsecond line\nthird"));
    pane.grab();
    QWidget* view = pane.viewport();
    const int rowHeight = QFontMetrics(pane.font()).height();
    // One and a half row heights down is the middle of the second row, and x = 0 is before its
    // first character. That is position 6, after "first" and its break.
    const QPoint secondRowStart(0, rowHeight + rowHeight / 2);
    sendMouse(view, QEvent::MouseButtonPress, secondRowStart, Qt::LeftButton);
    QCOMPARE(pane.caretPosition(), 6);
    // The drag ends well to the right of the text, so the caret stops at the end of that row, 6 +
    // 11 = 17, without taking in the line break.
    sendMouse(view, QEvent::MouseMove, QPoint(view->width() - 5, secondRowStart.y()), Qt::LeftButton);
    sendMouse(view, QEvent::MouseButtonRelease, QPoint(view->width() - 5, secondRowStart.y()), Qt::NoButton);
    QCOMPARE(pane.caretPosition(), 17);
    QCOMPARE(copied(pane), QStringLiteral("second line"));
}

void TestReceivePane::selectionSurvivesFocusLoss()
{
    QWidget window;
    // The layout and both children belong to the window and go with it. A second widget that takes
    // focus is needed, and focus is granted only in an active window, hence the wait for
    // activation below.
    auto* layout = new QVBoxLayout(&window);
    auto* pane = new ReceivePane(&window);
    auto* other = new QLineEdit(&window);
    layout->addWidget(pane);
    layout->addWidget(other);
    dress(*pane);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    pane->setText(QStringLiteral("selected text here"));
    pane->setFocus();
    QVERIFY(pane->hasFocus());
    pane->setCaretPosition(pane->length());
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(pane, Qt::Key_Left, Qt::ShiftModifier);
    QVERIFY(countPixels(pane->grab().toImage(), kHighlight) > 0);

    other->setFocus();
    QVERIFY(!pane->hasFocus());
    QVERIFY(countPixels(pane->grab().toImage(), kHighlight) > 0);
    // The copy shortcut is sent straight to the pane, so it also shows that the selection still
    // works, not just that it's still painted, while the line edit has the focus.
    QCOMPARE(copied(*pane), QStringLiteral("here"));
}

// The fixed seed makes each run take the same steps, so a failure can be repeated. Three steps in
// four append and the fourth replaces a range.
void TestReceivePane::incrementalBlocksMatchFreshSplit()
{
    // Appends and edits keep the long lines split exactly as a split of the
    // whole text from scratch would, wherever the edit falls.
    QRandomGenerator random(20240601);
    PaneText text;
    // The pieces meet in ways that strain the split: breaks in each form, of which a CR and an LF
    // may come from successive appends, runs of 500 that soon exceed a block, and a character of
    // two UTF-16 units that an edit can cut in half.
    const QString pieces[] = {QStringLiteral("word "), QStringLiteral("x"),
                              QStringLiteral("\r\n"),  QStringLiteral("\r"),
                              QStringLiteral("\n"),    QString(QChar(0x4E2D)),
                              QString(500, u'y'),      QString(QChar(0xD83D)) + QChar(0xDE00)};
    for (int step = 0; step < 3000; ++step) {
        const QString piece = pieces[random.bounded(int(std::size(pieces)))];
        if (random.bounded(4) != 0) {
            text.append(piece);
        } else {
            // The start may equal the length, which makes the replacement an insertion at the end.
            // The range is at most 39 characters and is cut off at the end of the text, so it can
            // also be empty.
            const qsizetype from = random.bounded(int(text.length() + 1));
            const qsizetype to = std::min(text.length(), from + random.bounded(40));
            // Half of the replacements put in nothing, so pure deletions occur too and can join
            // two lines.
            text.replace(from, to, random.bounded(2) ? piece : QString());
        }
        // A split from scratch costs time in proportion to the text, so it's done at steps 99, 199
        // and so on. The last one, 2999, covers the final state.
        if (step % 100 == 99)
            QCOMPARE(blocksOf(text), freshBlocks(text.text()));
    }
    for (qsizetype b = 0; b < text.blockCount(); ++b)
        QVERIFY(text.blockEnd(b) - text.blockStart(b) <= PaneText::kMaxBlockLength);
}

void TestReceivePane::chunksOverManyFramesShowAsAFreshPane_data()
{
    // Chunks come frame after frame into a shown pane; what the screen shows
    // then is what a pane given the whole text at once shows.
    QTest::addColumn<QStringList>("chunks");
    QTest::addColumn<bool>("caretAtEnd");  // as the windows keep it, or left at the start
    QTest::addColumn<int>("selectUp");     // before the last chunk: rows selected with Shift+Up
    QStringList lines;
    // Each line comes as three chunks with its CR and LF in different ones, so the pending CR is
    // carried along while frames are painted between chunks.
    for (int i = 0; i < 25; ++i)
        lines << QStringLiteral("line %1 ").arg(i) << QStringLiteral("of text\r") << QStringLiteral("\n");
    QStringList words;
    for (int i = 0; i < 70; ++i)
        words << QStringLiteral("wrapping%1 ").arg(i, 3, 10, QChar(u'0'));
    words << QStringLiteral("\nend");
    QStringList bursts;
    // arg() fills each %1 in the string, so one call numbers all the repeated lines. Bursts 0, 4
    // and 8 have 30 lines and the others one, which mixes large scrolls with small ones.
    for (int i = 0; i < 12; ++i)
        bursts << QStringLiteral("burst %1 line\n").repeated(i % 4 == 0 ? 30 : 1).arg(i);
    QTest::newRow("lines that scroll the view") << lines << true << 0;
    QTest::newRow("one line that wraps as it grows") << words << true << 0;
    QTest::newRow("bursts of a screenful and more") << bursts << true << 0;
    // The fresh pane has no selection, so the screens agree only if the highlight of the three
    // rows is gone from the pane after the last chunk.
    QTest::newRow("a selection that the next chunk clears") << lines << true << 3;
    QTest::newRow("the view stays at the start") << lines << false << 0;
}

void TestReceivePane::chunksOverManyFramesShowAsAFreshPane()
{
    QFETCH(QStringList, chunks);
    QFETCH(bool, caretAtEnd);
    QFETCH(int, selectUp);
    ReceivePane pane;
    dress(pane);
    if (caretAtEnd)
        keepCaretAtEnd(pane);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    // Both panes are compared without focus, so nothing that depends on having it can make the
    // images differ.
    pane.clearFocus();
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        if (i + 1 == chunks.size() && selectUp > 0) {
            for (int row = 0; row < selectUp; ++row)
                QTest::keyClick(&pane, Qt::Key_Up, Qt::ShiftModifier);
            // The selection has to reach the screen before the last chunk comes; otherwise there
            // would be no painted highlight left to clear.
            nextFrame();
            pane.clearFocus();
        }
        pane.appendChunk(chunks[i]);
        // Chunk 0 gets a frame of its own, chunks 1 and 2 share one, chunk 3 is alone again, and
        // so on. This covers both one change and several changes per refresh.
        if (i % 3 != 1)
            nextFrame();
    }
    settle();

    ReceivePane fresh;
    dress(fresh);
    fresh.setText(pane.text());
    fresh.setCaretPosition(pane.caretPosition());
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    fresh.clearFocus();
    settle();
    QCOMPARE(fresh.verticalScrollBar()->value(), pane.verticalScrollBar()->value());
    // A grab of the widget would paint it anew and hide rows that a partial repaint left stale, so
    // the comparison uses what is on the screen.
    QCOMPARE(onScreen(pane), onScreen(fresh));
}

void TestReceivePane::aFrameRepaintsOnlyTheRowsThatChanged_data()
{
    // The pane shows the end of a long history; each frame brings a chunk.
    QTest::addColumn<QString>("chunk");
    QTest::addColumn<int>("rows");  // at most this many rows painted for it, and the part-row below
    // The bound of one row holds while the last line doesn't wrap. It starts as "last" and after
    // five frames has 4 + 5 * 3 = 19 characters.
    QTest::newRow("more of the last line") << QStringLiteral("abc") << 1;
    QTest::newRow("a new line: the view moves up a row") << QStringLiteral("abc\ndef") << 2;
    // The old last row gets "a" and three rows are new, which makes four. The rows that merely
    // move up must be shifted on the screen and not painted again.
    QTest::newRow("three new lines") << QStringLiteral("a\nb\nc\nd") << 4;
}

void TestReceivePane::aFrameRepaintsOnlyTheRowsThatChanged()
{
    QFETCH(QString, chunk);
    QFETCH(int, rows);
    ReceivePane pane;
    dress(pane);
    keepCaretAtEnd(pane);
    QString history;
    for (int i = 0; i < 100; ++i)
        history += QStringLiteral("line %1\n").arg(i);
    pane.appendChunk(history + QStringLiteral("last"));
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    pane.clearFocus();
    settle();

    const int rowHeight = pane.fontMetrics().height();
    // The viewport rarely holds a whole number of rows. If it were 349 high with rows of 16, there
    // would be 21 rows and 13 pixels left over, which the scroll uncovers and which may be painted
    // too.
    const int partRow = pane.viewport()->height() % rowHeight;
    PaintRecorder recorder(pane.viewport());
    for (int frame = 0; frame < 5; ++frame) {
        recorder.painted.clear();
        pane.appendChunk(chunk);
        // Waits until the first paint arrives, however late. The extra frame after it catches a
        // second paint for the same chunk, which must count towards the bound as well.
        QTRY_VERIFY2(!recorder.painted.empty(), "the chunk is shown");
        nextFrame();
        int height = 0;
        // Heights are summed over all paints, so a row painted twice counts twice.
        for (const QRect& rect : recorder.painted)
            height += rect.height();
        QVERIFY2(height <= rows * rowHeight + partRow,
                 qPrintable(QStringLiteral("%1 pixels painted, rows of %2").arg(height).arg(rowHeight)));
    }

    ReceivePane fresh;
    dress(fresh);
    fresh.setText(pane.text());
    fresh.setCaretPosition(pane.length());
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    fresh.clearFocus();
    settle();
    // Few painted rows are worth something only if the screen is right, so the result of the five
    // partial frames is held against a full paint.
    QCOMPARE(onScreen(pane), onScreen(fresh));
}

void TestReceivePane::theScrollBarPaintsWhenItsSliderMoves()
{
    // A long history: a line more moves the slider by far less than a pixel.
    ReceivePane pane;
    dress(pane);
    keepCaretAtEnd(pane);
    QString history;
    for (int i = 0; i < 5000; ++i)
        history += QStringLiteral("line %1\n").arg(i);
    pane.appendChunk(history);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    pane.clearFocus();
    settle();
    QScrollBar* bar = pane.verticalScrollBar();
    // The recorder sits on the bar and not on the viewport, so painting the new rows doesn't
    // count. It's installed after settle(), when the paints of the first showing are over.
    PaintRecorder recorder(bar);
    const int lines = 20;
    for (int i = 0; i < lines; ++i) {
        pane.appendChunk(QStringLiteral("more %1\n").arg(i));
        nextFrame();
    }
    QCOMPARE(bar->value(), bar->maximum());
    // Twenty lines on top of 5000 change the range by 0.4 per cent, under two pixels on a bar some
    // 349 high. A bar that repainted with each line would give about 20 paints.
    QVERIFY2(recorder.painted.size() <= 2, qPrintable(QStringLiteral("%1 paints").arg(recorder.painted.size())));

    // Back to the start: the slider moves, and the bar shows it.
    pane.setCaretPosition(0);
    settle();
    QCOMPARE(bar->value(), 0);
    ReceivePane fresh;
    dress(fresh);
    // This pane has no handler that moves the caret to the end, so it shows the start of the text,
    // like the other one after its caret went to 0.
    fresh.setText(pane.text());
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    fresh.clearFocus();
    settle();
    QCOMPARE(onScreen(pane), onScreen(fresh));
}

void TestReceivePane::editedPanePaintsAsFresh_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("typed");        // over as many characters from `from`
    QTest::addColumn<QString>("replacement");  // or the whole text set anew
    // Both strings have 40 characters, but the Chinese ones are wider. Swapping one for the other
    // keeps all lengths and still moves the wraps, which a layout reused on the strength of equal
    // lengths would miss.
    const QString wide = QString(40, QChar(0x4E2D));
    const QString narrow(40, u'n');
    QTest::newRow("typed over, same length")
        << QStringLiteral("abc\ndef\nghi") << 5 << QStringLiteral("X") << QString();
    QTest::newRow("typed over, wraps anew")
        << QStringLiteral("start ") + narrow + narrow + QStringLiteral("\nend") << 6 << wide << QString();
    QTest::newRow("set anew, same length")
        << QStringLiteral("abc\ndef") << 0 << QString() << QStringLiteral("xyz\nuvw");
    QTest::newRow("set anew, wraps anew") << narrow + narrow << 0 << QString() << wide + narrow;
}

void TestReceivePane::editedPanePaintsAsFresh()
{
    // A pane shown before an edit that keeps every line's length shows what
    // a pane given the edited text from the start shows.
    QFETCH(QString, before);
    QFETCH(int, from);
    QFETCH(QString, typed);
    QFETCH(QString, replacement);
    ReceivePane edited;
    dress(edited);
    edited.setText(before);
    edited.show();
    // The pane must have laid out and painted the old text before the edit, or there would be no
    // earlier layout that could wrongly be used again.
    edited.grab();
    // A null replacement marks the rows that type. The rows that set the text anew leave typed
    // empty instead.
    if (replacement.isNull()) {
        edited.setCaretPosition(from);
        // Selects as many characters as will be typed, so the commit replaces them one for one.
        // With caret 5 in "abc\ndef\nghi", X goes over "e" and gives "abc\ndXf\nghi".
        for (int i = 0; i < typed.size(); ++i)
            QTest::keyClick(&edited, Qt::Key_Right, Qt::ShiftModifier);
        QInputMethodEvent commit;  // how an input method types Chinese
        commit.setCommitString(typed);
        QCoreApplication::sendEvent(&edited, &commit);
    } else {
        edited.setText(replacement);
    }
    // Guards the premise of the test: with a different length, the repaint would be no proof that
    // changes of equal length are noticed.
    QCOMPARE(edited.length(), before.size());
    ReceivePane fresh;
    dress(fresh);
    fresh.setText(edited.text());
    fresh.setCaretPosition(edited.caretPosition());
    fresh.show();
    edited.clearFocus();
    fresh.clearFocus();
    QCOMPARE(edited.grab().toImage(), fresh.grab().toImage());
}

void TestReceivePane::resizedPanePaintsAsFresh()
{
    const QString text = QStringLiteral("a line that wraps in a narrow pane, ").repeated(6) + QStringLiteral("\nend");
    ReceivePane resized;
    dress(resized);
    resized.setText(text);
    resized.show();
    resized.grab();
    // The narrower width comes after a paint at 521, so the wraps found for the old width have to
    // be worked out again. The fresh pane gets the same width before it has any text.
    resized.resize(200, 349);
    ReceivePane fresh;
    dress(fresh);
    fresh.resize(200, 349);
    fresh.setText(text);
    fresh.show();
    resized.clearFocus();
    fresh.clearFocus();
    QCOMPARE(resized.grab().toImage(), fresh.grab().toImage());
}

void TestReceivePane::longLineWithoutBreaks()
{
    ReceivePane pane;
    dress(pane);
    keepCaretAtEnd(pane);
    pane.show();
    // 17 characters 240 times make 4080, so a hundred chunks give one line of 408000 characters.
    // It's far beyond the length of a block, so it must be split and wrapped with no break to
    // guide it.
    const QString chunk = QStringLiteral("0123456789abcdef ").repeated(240);
    for (int i = 0; i < 100; ++i)
        pane.appendChunk(chunk);
    QCOMPARE(pane.length(), chunk.size() * 100);
    QVERIFY(!pane.text().contains(u'\n'));
    const QImage image = pane.grab().toImage();
    QVERIFY(countPixels(image, QColor(255, 128, 0)) > 0);
    QVERIFY(pane.verticalScrollBar()->maximum() > 0);
    // With the caret kept at the end, the view must follow the wrapped rows down and not stop at
    // the start of the single line.
    QCOMPARE(pane.verticalScrollBar()->value(), pane.verticalScrollBar()->maximum());
}

void TestReceivePane::longHistory()
{
    ReceivePane pane;
    dress(pane);
    keepCaretAtEnd(pane);
    pane.show();
    QString chunk;
    for (int line = 0; chunk.size() < 4096; ++line)
        chunk += QStringLiteral("%1 received 中文 data line\r\n").arg(line, 6, 10, QChar(u'0'));
    // A line has 30 characters, so 4096 hold 136 lines and 16 characters of the next. The chunk
    // ends inside a line and not on a CR, so no pair spans two chunks and each adds the same 4096
    // - 136 = 3960 characters.
    chunk.truncate(4096);
    const int chunks = 20 * 1024 * 1024 / 4096;
    qsizetype expected = 0;
    const qsizetype perChunk = PaneText::normalizeBreaks(chunk).size();
    for (int i = 0; i < chunks; ++i) {
        pane.appendChunk(chunk);
        expected += perChunk;
        // Lets frames and paints run 20 times while the history grows, and not only once at the
        // end.
        if (i % 256 == 0)
            QCoreApplication::processEvents();
    }
    pane.appendChunk(QStringLiteral("the last line"));
    // The length of "the last line". An exact total also shows that the pane's default budget has
    // dropped nothing of this history.
    expected += 13;
    QCOMPARE(pane.length(), expected);
    QCOMPARE(pane.caretPosition(), expected);

    const QImage image = pane.grab().toImage();
    const QScrollBar* bar = pane.verticalScrollBar();
    // Each chunk has 136 breaks, so the 5120 chunks make 696320 lines, and the range has to grow
    // with them.
    QVERIFY(bar->maximum() > 100000);
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(countPixels(image, QColor(255, 128, 0)) > 0);

    pane.setCaretPosition(0);
    pane.grab();
    QCOMPARE(bar->value(), 0);
    QVERIFY(pane.text().endsWith(PaneText::normalizeBreaks(chunk).right(40) + QStringLiteral("the last line")));
}

void TestReceivePane::trimMovesCaretSelectionAndView_data()
{
    QTest::addColumn<int>("line");       // where the caret goes first
    // The three kinds put the caret in different places: at the lower end of a short selection, at
    // the end of the whole text, or at the very start with the selection below it.
    QTest::addColumn<int>("selection");  // then: 0 Shift+Down three times, 1 Ctrl+A and the wheel up, 2 Shift+Ctrl+Home
    QTest::addColumn<bool>("viewStays");  // whether the view shows text that stays
    QTest::newRow("selection and view in what stays") << 17000 << 0 << true;
    QTest::newRow("selection from the top, view on what stays") << 17000 << 1 << true;
    QTest::newRow("selection to the top, view on what left") << 17000 << 2 << false;
    QTest::newRow("selection and view in what left") << 100 << 0 << false;
}

void TestReceivePane::trimMovesCaretSelectionAndView()
{
    // A pane past its budget: the oldest lines leave, and the caret, the
    // selection and the view stay with the text they were on.
    QFETCH(int, line);
    QFETCH(int, selection);
    QFETCH(bool, viewStays);
    ReceivePane pane;
    dress(pane);
    const QString chunk = nearlyFullPane(pane);
    // Equal lengths mean nothing has been trimmed yet, so positions taken from here on can be
    // compared with those after the append.
    QCOMPARE(pane.length(), chunk.size());  // within the budget so far
    pane.show();

    pane.setCaretPosition(line * kLineLength);
    if (selection == 0) {
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(&pane, Qt::Key_Down, Qt::ShiftModifier);
    } else if (selection == 1) {
        QTest::keyClick(&pane, Qt::Key_A, Qt::ControlModifier);
        pane.grab();
        // The caret at the end; the view back among the lines that stay.
        const QPoint middle = pane.viewport()->rect().center();
        QWheelEvent wheel(middle, pane.viewport()->mapToGlobal(middle), QPoint(), QPoint(0, 1000 * 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(pane.viewport(), &wheel);
    } else {
        QTest::keyClick(&pane, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    }
    const qsizetype caret = pane.caretPosition();
    const QString selected = copied(pane);
    const qsizetype from = caret == 0 ? 0 : caret - selected.size();
    // Taken from the viewport alone, because the scroll bar does change when lines leave at the
    // top.
    const QImage viewBefore = pane.viewport()->grab().toImage();
    const int barBefore = pane.verticalScrollBar()->value();

    pane.appendChunk(QString(kSmallBudget / 2, u'x'));  // one long line, past the budget
    const qsizetype trimmed = chunk.size() + kSmallBudget / 2 - pane.length();
    QVERIFY(trimmed > 100 * kLineLength && trimmed < 17000 * kLineLength);
    QCOMPARE(trimmed % kLineLength, 0);  // whole lines
    // The pane may exceed its budget by up to an eighth, here 1048576 + 131072 = 1179648 bytes.
    QVERIFY(pane.memoryBytes() <= kSmallBudget + kSmallBudget / 8);

    const QString kept = pane.text();
    QCOMPARE(kept, chunk.mid(trimmed) + QString(kSmallBudget / 2, u'x'));
    // Text moves up by what was dropped, and positions inside the dropped part become 0. If 330000
    // characters left, 561000 would become 231000 and 3300 would become 0.
    const auto moved = [trimmed](qsizetype position) { return std::max<qsizetype>(0, position - trimmed); };
    QCOMPARE(pane.caretPosition(), moved(caret));
    // Moving both ends gives the part of the selection that is left. A selection wholly inside the
    // dropped lines has both ends at 0, so nothing may be copied.
    QCOMPARE(copied(pane), kept.mid(moved(from), moved(from + selected.size()) - moved(from)));
    if (viewStays) {
        QCOMPARE(pane.viewport()->grab().toImage(), viewBefore);
        // The bar counts rows, and each dropped line took one row, so the value falls by the
        // number of lines while the same text stays in view.
        QCOMPARE(pane.verticalScrollBar()->value(), barBefore - trimmed / kLineLength);
    } else {
        pane.viewport()->grab();
        // The text that was in view is gone, so the view stops at the new first line.
        QCOMPARE(pane.verticalScrollBar()->value(), 0);
    }
}

void TestReceivePane::pastePastTheBudget()
{
    // A paste that takes the pane past its budget: the caret stands after
    // the pasted text, wherever that moved.
    ReceivePane pane;
    dress(pane);
    const QString chunk = nearlyFullPane(pane);
    const qsizetype at = 17000 * kLineLength;
    pane.setCaretPosition(at);
    const QString pasted = QString(kSmallBudget / 2, u'p');
    QGuiApplication::clipboard()->setText(pasted);
    QSignalSpy changes(&pane, &ReceivePane::changed);
    QTest::keyClick(&pane, Qt::Key_V, Qt::ControlModifier);
    // Inserting and trimming must reach listeners as one change.
    QCOMPARE(changes.count(), 1);
    const qsizetype trimmed = chunk.size() + pasted.size() - pane.length();
    QVERIFY(trimmed > 0 && trimmed < at);
    // What leaves comes from before the paste, since trimmed is less than its position. The pasted
    // text and the 3000 lines after it must be complete.
    QCOMPARE(pane.text(), chunk.mid(trimmed, at - trimmed) + pasted + chunk.mid(at));
    QCOMPARE(pane.caretPosition(), at + pasted.size() - trimmed);
}

// Creates the QApplication that the widgets, the clipboard and the screen need, then runs the
// tests. The moc output is included because the class with Q_OBJECT is declared in a source file
// and not in a header.
QTEST_MAIN(TestReceivePane)
#include "tst_receivepane.moc"
