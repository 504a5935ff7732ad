// How the receive pane stores its text: compactly, kind by kind, within a
// memory ceiling, and unharmed when memory runs out.
#include "platform/GbkDecoder.h"
#include "support/PaneBlocks.h"
#include "terminal/CompactText.h"
#include "terminal/PaneText.h"

#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTest>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

using terminal::CompactText;
using terminal::PaneText;

// Allocation failures on demand: the n-th allocation from now fails.
namespace {
// A countdown read by operator new below: negative means no failure is wanted, 0 fails the next
// allocation, 2 fails the third. It is constant-initialized, so allocations made while other
// globals are still being constructed can already read it.
std::atomic<long> allocationsBeforeFailure{-1};
}  // namespace

// Replaces the global operator new for the whole executable; the default array form forwards here
// too and is counted the same way. Memory taken directly with malloc is not counted.
void* operator new(std::size_t size)
{
    // From 2, two calls pass and leave 1 and then 0; the third finds 0, throws and leaves -1,
    // which switches the countdown off again, so one arming gives one failure. The load comes
    // first so that an idle counter stays at -1 instead of sinking with each allocation.
    if (allocationsBeforeFailure.load() >= 0 && allocationsBeforeFailure.fetch_sub(1) == 0)
        throw std::bad_alloc();
    // malloc(0) may return null, which would look like a failure here, while operator new must
    // give a real pointer even for size 0.
    if (void* memory = std::malloc(size > 0 ? size : 1))
        return memory;
    throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc, so both this and the sized form, which
// compilers may call instead, must hand it to free.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

// The three samples cover different storage needs: one UTF-16 unit above 0xFF, two units for one
// character, and units from 0x80 to 0xFF that still fit one byte. Lengths and positions in these
// tests count units, so kPair is 2 long.
const QString kWide = QString(QChar(0x4E2D));                  // 中
const QString kPair = QString(QChar(0xD83D)) + QChar(0xDE00);  // one character outside the BMP
const QString kLatin = QStringLiteral("\u00E9\u00FC\u00FF");   // Latin-1 beyond ASCII

// Every way of reading the store gives the reference text.
void compareWith(const CompactText& store, const QString& expected)
{
    // A failed QCOMPARE returns from this helper alone: the test is marked as failed, but its
    // caller carries on.
    QCOMPARE(store.length(), expected.size());
    QCOMPARE(store.slice(0, store.length()), expected);
    for (qsizetype i = 0; i < expected.size(); ++i) {
        if (store.at(i) != expected.at(i).unicode())
            QFAIL(qPrintable(QStringLiteral("at(%1)").arg(i)));
    }
    // The fixed seed makes every run read the same slices, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int i = 0; i < 200 && !expected.isEmpty(); ++i) {
        const qsizetype from = random.bounded(int(expected.size()));
        // The bound of bounded() is exclusive, hence the + 1: with 10 units and from at 9, to
        // becomes 9 or 10, so empty slices and slices up to the very end both occur.
        const qsizetype to = from + random.bounded(int(expected.size() - from) + 1);
        QCOMPARE(store.slice(from, to), expected.mid(from, to - from));
    }
}

// Lines of device-like text: ASCII, Chinese or both.
QString lines(qsizetype length, const QString& word)
{
    QString text;
    // A line is eight digits, a blank, six words and a break: 22 units for the word "ab". The
    // number makes each line differ, so text read from the wrong line shows up.
    for (int line = 0; text.size() < length; ++line)
        text += QStringLiteral("%1 ").arg(line, 8, 10, QChar(u'0')) + word.repeated(6) + u'\n';
    // Gives the exact length asked for, which can leave the last line without its break or cut it
    // inside a surrogate pair.
    text.truncate(length);
    return text;
}

}  // namespace

// Qt Test runs a test with a _data partner once for each row that partner adds. The tests up to
// removeFrontReadsBack drive CompactText directly; the later ones go through PaneText, which adds
// breaks, blocks and the memory budget.
class TestPaneStore : public QObject {
    Q_OBJECT
private slots:
    void appendsReadBack_data();
    void appendsReadBack();
    void editsReadBack_data();
    void editsReadBack();
    void removeFrontReadsBack();
    void bytesPerCharacter_data();
    void bytesPerCharacter();
    void trimKeepsNewestWholeLines_data();
    void trimKeepsNewestWholeLines();
    void editsAndTrimsMatchPlainText();
    void decodedChunksMatchPlainText();
    void allocationFailureChangesNothing_data();
    void allocationFailureChangesNothing();
};

void TestPaneStore::appendsReadBack_data()
{
    QTest::addColumn<QStringList>("chunks");
    // Longer than a segment by 100, so a single append of it has to go on in a second segment.
    const QString longAscii = QString(CompactText::kSegmentLength + 100, u'a');
    QTest::newRow("ASCII") << QStringList{"hello\n", "world"};
    QTest::newRow("Latin-1 beyond ASCII") << QStringList{kLatin + "abc", kLatin};
    QTest::newRow("Chinese only") << QStringList{kWide.repeated(5), kWide};
    QTest::newRow("surrogate pairs") << QStringList{"ab" + kPair, kPair + "cd" + kPair};
    QTest::newRow("kinds switch inside a chunk")
        << QStringList{"status=OK " + kWide + kWide + " value=0x1F3A " + kWide + "ab" + kWide + "\n"};
    QTest::newRow("short stretch between wide characters")
        << QStringList{kWide + "abc" + kWide + "abcdefghijk" + kWide};
    QTest::newRow("kinds switch across chunks")
        << QStringList{"abcdefghij", kWide, "klm", "nopqrstuvwxyz", kWide + kPair, "x"};
    QTest::newRow("wide at a chunk's end, long ASCII next") << QStringList{"ab" + kWide, longAscii};
    QTest::newRow("across segments") << QStringList{longAscii + kWide + longAscii, kWide.repeated(40000), "tail"};
}

void TestPaneStore::appendsReadBack()
{
    QFETCH(QStringList, chunks);
    CompactText store;
    QString expected;
    for (const QString& chunk : chunks) {
        store.append(chunk);
        expected += chunk;
    }
    compareWith(store, expected);
}

void TestPaneStore::editsReadBack_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("insert");
    const QString mixed = "abcdefghijkl" + kWide.repeated(4) + "mnopqrstuvwx" + kWide;  // runs at 0, 12, 16, 28
    const QString big = lines(3 * CompactText::kSegmentLength, "word " + kWide);
    // Qt Test requires each value in a row to have its column's exact type, so the qsizetype
    // constant is turned into an int.
    const int boundary = int(CompactText::kSegmentLength);
    // Takes out "kl" and two of the four wide characters, so both runs are cut in their middle: 29
    // units less 4 plus 2 leaves 27.
    QTest::newRow("from a Latin-1 run into a wide one") << mixed << 10 << 14 << QStringLiteral("XY");
    QTest::newRow("wide into a Latin-1 run") << mixed << 5 << 5 << kWide + kPair;
    QTest::newRow("a whole wide run away") << mixed << 12 << 16 << QString();
    // The new text is of the same kind as both neighbours: 12, 8 and 12 Latin-1 characters then
    // stand in a row before the last wide one.
    QTest::newRow("Latin-1 over a wide run") << mixed << 12 << 16 << QStringLiteral("zzzzzzzz");
    QTest::newRow("to the end") << mixed << 20 << int(mixed.size()) << kWide;
    QTest::newRow("into empty text") << QString() << 0 << 0 << mixed;
    QTest::newRow("everything away") << mixed << 0 << int(mixed.size()) << QString();
    // Five units go on each side of the boundary and three come in, so the segments on both sides
    // change and the text shrinks by 7.
    QTest::newRow("across a segment boundary") << big << boundary - 5 << boundary + 5 << kWide.repeated(3);
    QTest::newRow("at a segment boundary") << big << boundary << boundary << QStringLiteral("inserted");
    QTest::newRow("a long paste") << big << 100 << 200 << big;
}

void TestPaneStore::editsReadBack()
{
    QFETCH(QString, before);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, insert);
    CompactText store;
    store.append(before);
    store.replace(from, to, insert);
    QString expected = before;
    // The store takes a half-open range, QString a position and a length, hence to - from.
    expected.replace(from, to - from, insert);
    compareWith(store, expected);
    store.append(kWide + "after");  // appends go on where the edit left the end
    compareWith(store, expected + kWide + "after");
}

void TestPaneStore::removeFrontReadsBack()
{
    const QString text = lines(4 * CompactText::kSegmentLength, "ab" + kWide + kPair);
    // Nothing, a few characters, one short of a segment, exactly one, and several with part of the
    // next: the cases where whole segments leave, where the first one is cut, or both.
    for (const qsizetype count : {qsizetype(0), qsizetype(3), CompactText::kSegmentLength - 1,
                                  CompactText::kSegmentLength, 3 * CompactText::kSegmentLength + 17}) {
        CompactText store;
        store.append(text);
        store.removeFront(count);
        compareWith(store, text.mid(count));
        // Positions count from the new front after a removal, so this edit hits units count and
        // count + 1 of the original text.
        store.replace(0, 2, QStringLiteral("edited"));
        compareWith(store, QStringLiteral("edited") + text.mid(count + 2));
    }
    CompactText store;
    store.append(text);
    const qsizetype full = store.memoryBytes();
    // Three of four segments leave, so a quarter of the text remains; half the memory as the limit
    // leaves room for fixed overhead.
    store.removeFront(3 * CompactText::kSegmentLength);
    QVERIFY2(store.memoryBytes() < full / 2, "what left gives its memory back");
}

void TestPaneStore::bytesPerCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("atMost");
    // Each line's block start costs two bytes too: 0.03 a character at 60.
    QTest::newRow("ASCII lines") << lines(4 << 20, QStringLiteral("status=OK ")) << 1.1;
    // A line has 10 ASCII and 48 wide characters. Even at two bytes for all 58, with two more for
    // the block start, it takes 118 bytes, about 2.03 a character.
    QTest::newRow("Chinese lines") << lines(4 << 20, kWide.repeated(8)) << 2.1;
    // Runs switch twice in every 15 characters: four bytes each switch.
    QTest::newRow("mixed lines") << lines(4 << 20, QStringLiteral("value=0x1F3A ") + kWide + kWide) << 1.7;
}

void TestPaneStore::bytesPerCharacter()
{
    QFETCH(QString, text);
    QFETCH(double, atMost);
    PaneText pane;
    // Small appends, as in receiving, so spare room left by repeated growth counts in the measured
    // memory.
    for (qsizetype at = 0; at < text.size(); at += 4096)
        pane.append(text.mid(at, 4096));
    // Must hold before the division below: text lost or trimmed away would make the cost per
    // character look too low.
    QCOMPARE(pane.length(), text.size());
    const double perCharacter = double(pane.memoryBytes()) / double(text.size());
    // For the mixed row, a word of 13 ASCII and 2 wide characters takes 13 + 4 bytes plus 8 for
    // two switches: 25 bytes for 15 characters, about 1.67 against the limit of 1.7.
    QVERIFY2(perCharacter <= atMost, qPrintable(QString::number(perCharacter)));
}

void TestPaneStore::trimKeepsNewestWholeLines_data()
{
    QTest::addColumn<QString>("unit");     // appended again and again
    QTest::addColumn<bool>("wholeLines");  // whether the cut falls at a line start
    QTest::newRow("ASCII lines") << QStringLiteral("a line of some received text\r\n") << true;
    QTest::newRow("Chinese lines") << kWide.repeated(30) + QStringLiteral("\r\n") << true;
    QTest::newRow("empty lines") << QStringLiteral("\n") << true;
    QTest::newRow("lines of several blocks") << QStringLiteral("word ").repeated(700) + u'\n' << true;
    // Each chunk starts with LF and ends with CR, so the pair that meets between two appends has
    // to count as one break.
    QTest::newRow("CR and LF in two chunks") << "\ntext " + kWide + "\r" << true;
    QTest::newRow("one line without breaks") << QStringLiteral("0123456789abcdef ") << false;
}

void TestPaneStore::trimKeepsNewestWholeLines()
{
    QFETCH(QString, unit);
    QFETCH(bool, wholeLines);
    constexpr qsizetype budget = 1 << 20;
    PaneText pane;
    pane.setMemoryBudget(budget);
    // Whole units only: 30 characters go in 136 times, giving 4080. A unit must not exceed 4096
    // characters, or the chunk would be empty and the loop below would not end.
    const QString chunk = unit.repeated(4096 / unit.size());
    QString received;
    qsizetype trimmedCharacters = 0;
    int trims = 0;
    while (received.size() < 6 * budget) {
        const PaneText::Trimmed trimmed = pane.append(chunk);
        received += chunk;
        trimmedCharacters += trimmed.characters;
        trims += trimmed.characters > 0;
        // The budget may be overshot by an eighth, checked after every append and not just at the
        // end.
        QVERIFY(pane.memoryBytes() <= budget + budget / 8);
    }
    // Normalized in one go, so a CR and LF that came in different chunks are one break here, as
    // they must be in the pane.
    const QString all = PaneText::normalizeBreaks(received);
    QVERIFY(trims >= 2);
    QCOMPARE(pane.length() + trimmedCharacters, all.size());
    const QString kept = pane.text();
    QCOMPARE(kept, all.mid(trimmedCharacters));
    // Guards against trimming too much: an emptied pane would also keep within the budget.
    QVERIFY(kept.size() >= budget / 4);
    // The character just before the cut must be a break. The index is valid because at least two
    // trims were required above.
    if (wholeLines)
        QCOMPARE(all.at(trimmedCharacters - 1), QChar(u'\n'));
    QCOMPARE(blocksOf(pane), freshBlocks(kept));
}

void TestPaneStore::editsAndTrimsMatchPlainText()
{
    // Appends, edits and trims on a small budget give what a plain string
    // with the same changes holds, split into blocks as a fresh split would.
    QRandomGenerator random(20240602);
    PaneText pane;
    pane.setMemoryBudget(256 * 1024);
    QString plain;
    // Whether the last appended piece ended in CR. Edits leave it alone, so the model expects a LF
    // appended after an edit still to complete the earlier CR.
    bool crLast = false;
    const QString pieces[] = {QStringLiteral("word "),
                              QStringLiteral("x"),
                              QStringLiteral("\r\n"),
                              QStringLiteral("\r"),
                              QStringLiteral("\n"),
                              kWide,
                              kLatin,
                              kPair,
                              QString(500, u'y'),
                              kWide.repeated(300),
                              QStringLiteral("abcdefghijklmnop")};
    int trims = 0;
    for (int step = 0; step < 6000; ++step) {
        const QString piece = pieces[random.bounded(int(std::size(pieces)))];
        PaneText::Trimmed trimmed;
        if (random.bounded(5) != 0) {
            // A LF right after a CR that ended the last chunk completes its break.
            trimmed = pane.append(piece);
            // "\r" and then "\n" add one break in all: the LF is dropped, and the line below
            // clears crLast. "\r" and then "\r\n" add two, since the second piece does not start
            // with LF.
            plain += PaneText::normalizeBreaks(crLast && piece.startsWith(u'\n') ? piece.mid(1) : piece);
            crLast = piece.endsWith(u'\r');
        } else {
            // from may equal the length, which makes an insertion at the end; the range spans at
            // most 39 units and is clamped to the text. About half of the edits insert nothing and
            // only delete.
            const qsizetype from = random.bounded(int(pane.length() + 1));
            const qsizetype to = std::min(pane.length(), from + random.bounded(40));
            const QString insert = random.bounded(2) ? piece : QString();
            trimmed = pane.replace(from, to, insert);
            plain.replace(from, to - from, PaneText::normalizeBreaks(insert));
        }
        trims += trimmed.characters > 0;
        // The trimmed count applies to the text after the change, so the front of the model is cut
        // only once the change is in it.
        plain.remove(0, trimmed.characters);
        // Compares at steps 199, 399 and so on, 30 times in all, since reading back the whole text
        // at every step would be slow.
        if (step % 200 == 199) {
            QCOMPARE(pane.text(), plain);
            QCOMPARE(blocksOf(pane), freshBlocks(plain));
        }
    }
    // Without a trim the budget would have played no part and the comparisons would prove less
    // than they claim.
    QVERIFY(trims > 0);
}

void TestPaneStore::decodedChunksMatchPlainText()
{
    // Received bytes cut anywhere (between CR and LF, inside a character) and
    // appended as the decoder leaves them give the text and the blocks that
    // the same text gives as plain strings.
    QRandomGenerator random(20270936);
    const QByteArray pieces[] = {
        "word ",
        "x",
        "\r\n",
        "\r",
        "\n",
        "status=0x1F3A ok ",
        "\xD6\xD0",                       // 中
        "\xC4\xE3\xBA\xC3",               // 你好
        "\xA1\xA4",                       // U+00B7, Latin-1 from two bytes
        "\x81\r",                         // a lead byte and a CR that cannot follow it
        "\x80",                           // invalid alone
        QByteArray(1500, 'y'),            // past a block's length, no blank to split at
        QByteArray("abc ").repeated(400)  // past it, blanks to split at
    };
    for (int round = 0; round < 20; ++round) {
        QByteArray received;
        while (received.size() < 60000)
            received += pieces[random.bounded(int(std::size(pieces)))];
        PaneText pane;
        platform::GbkDecoder decoder;
        QString plain;
        bool crLast = false;
        for (qsizetype at = 0; at < received.size();) {
            // Reads of 1 to 3000 bytes, the last one clamped to what remains, so cuts fall inside
            // pairs and between CR and LF.
            const qsizetype size = std::min<qsizetype>(1 + random.bounded(3000), received.size() - at);
            const platform::DecodedText chunk = decoder.decodeText(received.mid(at, size));
            at += size;
            pane.append(chunk);
            const QString text = chunk.toString();
            plain += PaneText::normalizeBreaks(crLast && text.startsWith(u'\n') ? text.mid(1) : text);
            // A read holding just a lead byte gives no text yet; the last character seen is then
            // still the earlier one, so crLast must stay.
            if (!text.isEmpty())
                crLast = text.endsWith(u'\r');
        }
        QCOMPARE(pane.text(), plain);
        QCOMPARE(blocksOf(pane), freshBlocks(plain));
    }
}

void TestPaneStore::allocationFailureChangesNothing_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<bool>("edit");  // replace in the middle, else append
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("decoded");  // appended as the GBK decoder leaves it
    // Ten characters short of a segment, so that even a small change has to open a new one and
    // allocate for it.
    const QString almostFull = lines(CompactText::kSegmentLength - 10, "text ");
    QTest::newRow("append into an empty pane") << QString() << false << "first line\nsecond " + kWide << false;
    QTest::newRow("append that opens a segment") << almostFull << false << lines(200, kWide + "ab") << false;
    QTest::newRow("append of many lines") << almostFull << false << lines(300000, "ab") << false;
    QTest::newRow("edit across lines") << almostFull << true << "typed\n" + kWide + "\npasted" << false;
    QTest::newRow("decoded append that opens a segment")
        << almostFull << false << lines(200, kWide + "value=0x1F3A\r\n") << true;
    QTest::newRow("decoded append of many lines") << almostFull << false << lines(300000, "ab\r\n") << true;
}

void TestPaneStore::allocationFailureChangesNothing()
{
    // Each allocation in turn fails; the change is made whole or not at all
    // (an append is then left out, an edit throws), and the next one works.
    QFETCH(QString, held);
    QFETCH(bool, edit);
    QFETCH(QString, change);
    QFETCH(bool, decoded);
    platform::GbkDecoder decoder;
    // Decoded before any countdown is armed, so the failures hit the pane's own allocations and
    // not the decoder's.
    const platform::DecodedText decodedChange = decoder.decodeText(QStringEncoder("GBK").encode(change));
    const auto makeChange = [&](PaneText& pane) {
        if (edit)
            pane.replace(held.size() / 2, held.size() / 2 + 30, change);
        else if (decoded)
            pane.append(decodedChange);
        else
            pane.append(change);
    };
    // The outcome without any failure, against which each round decides whether its change was
    // made.
    PaneText unharmed;
    unharmed.append(held);
    makeChange(unharmed);
    int leftOut = 0;
    // Round 0 fails the first allocation of the change, round 1 the second, and so on, each on a
    // fresh pane so that earlier failures leave no trace.
    for (long failing = 0;; ++failing) {
        PaneText pane;
        pane.append(held);
        const QString before = pane.text();
        bool threw = false;
        // Armed only after the pane is filled and its text copied, so that the countdown covers
        // the change alone.
        allocationsBeforeFailure = failing;
        try {
            makeChange(pane);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        // Reads the countdown and switches it off in one step, before the checks below allocate.
        // With three allocations in the change, round 2 ends at -1 and counts as injected; round 3
        // ends at 0, so nothing failed and the loop is done.
        const bool injected = allocationsBeforeFailure.exchange(-1) < 0;
        if (!injected)
            break;  // every allocation has failed once
        QVERIFY(!threw || edit);
        const QString after = pane.text();
        // A failed allocation need not stop the change, so a complete result is accepted as well;
        // any other result must equal the text from before.
        if (after != unharmed.text()) {
            QCOMPARE(after, before);
            ++leftOut;
        }
        QCOMPARE(blocksOf(pane), freshBlocks(after));
        // Shows that the pane still works after the failure, with a break so that the blocks have
        // to grow too.
        pane.append(QStringLiteral("\nnext"));
        QCOMPARE(pane.text(), after + QStringLiteral("\nnext"));
        QCOMPARE(blocksOf(pane), freshBlocks(pane.text()));
    }
    // At least one failure must have kept the change out; otherwise the unchanged state was not
    // tested at all.
    QVERIFY(leftOut > 0);
}

QTEST_MAIN(TestPaneStore)
#include "tst_panestore.moc"
