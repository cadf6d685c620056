/*
 * Runs the whole SIN check against a window that records each call, then tests its parts on their
 * own. A text becomes a number through leadingValue, the number a digit sum through SinSum, and
 * the sum a verdict through SinVerdict; a million random numbers take this path and are compared
 * with a Luhn check that works on the string. The remaining tests cover typing: which key codes
 * and characters get through, and which code a control letter gives. A sum of 0 stands for a
 * number that cannot be checked, and the verdict on it is invalid.
 */
#include "recording_window.h"
#include "sin_check.h"
#include "string_luhn.h"
#include "text_number.h"
#include "typed_input.h"

#include <QTest>

#include <cstdint>
#include <limits>
#include <random>
#include <string>

using namespace Qt::StringLiterals;

using namespace tarnwick;

using tarnwick::testing::RecordingWindow;
using tarnwick::testing::stringLuhnValid;

namespace {

// A string view need not end in a NUL, so its length goes along with the pointer.
QString fromUnits(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QStringList callsOf(const RecordingWindow& window) {
    QStringList calls;
    for (const std::u16string& call : window.calls)
        calls << fromUnits(call);
    return calls;
}

QString resultLineOf(const RecordingWindow& window) {
    return fromUnits(window.resultLine);
}

RecordingWindow windowWith(const QString& entryText) {
    return RecordingWindow(entryText.toStdU16String());
}

} // namespace

// The _data slots hold the tables, and the slot of the same name runs once per row. The slots
// without a table build their own input, and no state is kept between tests.
class TestNumberCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void callSequence_data();
    void callSequence();
    void eachStepUsesItsOwnRead();
    void sentence_data();
    void sentence();
    void repeatedCheckReplacesTheLine();
    void sinSum_data();
    void sinSum();
    void verdict_data();
    void verdict();
    void agreesWithStringLuhn();
    void filterKey_data();
    void filterKey();
    void typedText_data();
    void typedText();
    void controlLetter_data();
    void controlLetter();
};

void TestNumberCheck::callSequence_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("calls");

    // The warning does not end the check. It is followed by clearing the entry, two more reads and
    // a result line.
    const QString warn = u"warn:Enter 9 digits whole number"_s;
    // The first two reads serve the length and number tests, and the flag is set only when both
    // pass. The other two supply the value and the text shown.
    QTest::newRow("accepted") << "123456782"
                              << QStringList{u"read"_s, u"read"_s,
                                             u"flag"_s, u"read"_s,
                                             u"read"_s, u"result:The SIN 123456782 is VALID."_s};
    QTest::newRow("accepted but invalid")
        << "000000000"
        << QStringList{u"read"_s, u"read"_s, u"flag"_s,
                       u"read"_s, u"read"_s, u"result:The SIN 000000000 is INVALID!"_s};
    // Both tests read the entry even if the length is already wrong. After the clearing, the later
    // reads find an empty text, hence the two blanks in a row in the sentence and a verdict of
    // invalid.
    const QStringList rejected{u"read"_s,
                               u"read"_s,
                               warn,
                               u"set entry:"_s,
                               u"read"_s,
                               u"read"_s,
                               u"result:The SIN  is INVALID!"_s};
    QTest::newRow("too short") << "12345678" << rejected;
    QTest::newRow("empty") << "" << rejected;
    QTest::newRow("nine characters, not a number") << "12345678a" << rejected;
    QTest::newRow("too long") << "1234567820" << rejected;
    // Eight digits and one surrogate make nine UTF-16 units, so the length test passes and the
    // number test has to reject it.
    QTest::newRow("nine units, one a lone surrogate")
        << u"12345678"_s + QString(QChar(0xD800)) << rejected;
}

void TestNumberCheck::callSequence() {
    QFETCH(QString, entry);
    QFETCH(QStringList, calls);

    RecordingWindow window = windowWith(entry);
    RunCheck(window);
    QCOMPARE(callsOf(window), calls);
}

void TestNumberCheck::eachStepUsesItsOwnRead() {
    // Length from the first read, the number test from the second, the value
    // from the third, the shown text from the fourth.
    RecordingWindow window = windowWith(u""_s);
    // The second read fails the number test and brings the warning. The third has the sum 40 and
    // so is valid, and the fourth appears in the sentence although it is no number at all.
    window.scriptedReads = {u"123456789", u"12345678x", u"123456782", u"shown"};
    RunCheck(window);
    QCOMPARE(
        callsOf(window),
        (QStringList{u"read"_s, u"read"_s, u"warn:Enter 9 digits whole number"_s, u"set entry:"_s,
                     u"read"_s, u"read"_s, u"result:The SIN shown is VALID."_s}));

    // Here the length read is one short while the number read is fine, so a failure of either test
    // is enough for the warning.
    RecordingWindow numberTestOnly = windowWith(u""_s);
    numberTestOnly.scriptedReads = {u"12345678", u"123456782", u"123456782", u"123456782"};
    RunCheck(numberTestOnly);
    QVERIFY(callsOf(numberTestOnly).contains(u"warn:Enter 9 digits whole number"_s));
}

void TestNumberCheck::sentence_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("resultLine");

    QTest::newRow("valid") << "123456782"
                           << "The SIN 123456782 is VALID.";
    QTest::newRow("invalid") << "123456789"
                             << "The SIN 123456789 is INVALID!";
    // The value is 12345674, and the missing ninth digit counts as 0. The doubled digits 1, 3, 5,
    // 7 give 2+6+1+5 = 14 and the others 0+2+4+6+4 = 16, together 30.
    QTest::newRow("leading zero") << "012345674"
                                  << "The SIN 012345674 is VALID.";
    // Zero is a multiple of ten too, but it is ruled out as a sum.
    QTest::newRow("zero sum") << "000000000"
                              << "The SIN 000000000 is INVALID!";
    QTest::newRow("sum of ten") << "000000018"
                                << "The SIN 000000018 is VALID.";
    QTest::newRow("largest sum") << "999999998"
                                 << "The SIN 999999998 is VALID.";
    QTest::newRow("too short") << "12345678"
                               << "The SIN  is INVALID!";
    QTest::newRow("empty") << ""
                           << "The SIN  is INVALID!";
    // Texts only a paste can bring: they read as numbers but have no digits.
    QTest::newRow("overflows") << "1e9999999"
                               << "The SIN 1e9999999 is INVALID!";
    QTest::newRow("negative") << "-12345678"
                              << "The SIN -12345678 is INVALID!";
    QTest::newRow("fraction") << "1234567.5"
                              << "The SIN 1234567.5 is INVALID!";
    QTest::newRow("infinite") << "3e9999999"
                              << "The SIN 3e9999999 is INVALID!";
    // The value is 3000000000, above the largest 32-bit signed integer, 2147483647, so the sum is
    // 0.
    QTest::newRow("past 32 bits") << "3000000e3"
                                  << "The SIN 3000000e3 is INVALID!";
    // The value is the whole number 12345674 with the sum 30, and the sentence keeps the point as
    // entered.
    QTest::newRow("whole, with a point") << "12345674."
                                         << "The SIN 12345674. is VALID.";
    // This is invalid by its digits, not by its range: the value 123456700 gives 4+8+3+0 = 15 for
    // the doubled digits and 1+3+5+7+0 = 16 for the others, together 31.
    QTest::newRow("whole, from an exponent") << "1234567e2"
                                             << "The SIN 1234567e2 is INVALID!";
}

void TestNumberCheck::sentence() {
    QFETCH(QString, entry);
    QFETCH(QString, resultLine);

    RecordingWindow window = windowWith(entry);
    RunCheck(window);
    QCOMPARE(resultLineOf(window), resultLine);
    // Accepted or rejected, a check ends in exactly one result line, and that is its last call.
    QCOMPARE(callsOf(window).filter(u"result:"_s).size(), 1);
    QCOMPARE(callsOf(window).last().startsWith(u"result:"_s), true);
}

// The second sentence takes the place of the first instead of being added to it, and the second
// check sets the flag again.
void TestNumberCheck::repeatedCheckReplacesTheLine() {
    RecordingWindow window = windowWith(u"123456789"_s);
    RunCheck(window);
    RunCheck(window);
    QCOMPARE(resultLineOf(window), u"The SIN 123456789 is INVALID!"_s);
    QCOMPARE(callsOf(window).filter(u"flag"_s).size(), 2);
}

void TestNumberCheck::sinSum_data() {
    QTest::addColumn<double>("number");
    QTest::addColumn<int>("sum");

    // Every second digit is doubled, and a two-digit product is folded to its digit sum: 2, 4, 6,
    // 8 give 4+8+3+7 = 22. The other digits give 1+3+5+7+2 = 18, together 40.
    QTest::newRow("123456782") << 123456782.0 << 40;
    QTest::newRow("123456789") << 123456789.0 << 47;
    QTest::newRow("012345674") << 12345674.0 << 30;
    QTest::newRow("000000000") << 0.0 << 0;
    QTest::newRow("000000018") << 18.0 << 10;
    QTest::newRow("999999998") << 999999998.0 << 80;
    QTest::newRow("doubles fold: 5 to 1") << 50.0 << 1;
    QTest::newRow("doubles fold: 9 to 9") << 90.0 << 9;
    // The top digit keeps all that lies above the eighth digit.
    QTest::newRow("largest 32-bit value") << 2147483647.0 << 79;
    QTest::newRow("negative zero") << -0.0 << 0;

    constexpr double inf = std::numeric_limits<double>::infinity();
    // One more than the largest 32-bit signed value. From here on each number is outside the range
    // or not whole, and gets the sum 0, which no verdict accepts.
    QTest::newRow("past 32 bits") << 2147483648.0 << 0;
    QTest::newRow("negative") << -12345678.0 << 0;
    // The fraction must not simply be cut off: 123456782 alone has the sum 40 and would be valid.
    QTest::newRow("fraction") << 123456782.5 << 0;
    QTest::newRow("tiny fraction") << 1e-300 << 0;
    QTest::newRow("huge") << 1e300 << 0;
    QTest::newRow("infinity") << inf << 0;
    QTest::newRow("minus infinity") << -inf << 0;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0;
}

void TestNumberCheck::sinSum() {
    QFETCH(double, number);
    QFETCH(int, sum);
    QCOMPARE(SinSum(number), sum);
}

// A sum is valid when it is a multiple of ten other than zero; 47, for one, leaves 7.
void TestNumberCheck::verdict_data() {
    QTest::addColumn<int>("sum");
    QTest::addColumn<bool>("valid");

    QTest::newRow("zero") << 0 << false;
    QTest::newRow("ten") << 10 << true;
    QTest::newRow("forty") << 40 << true;
    QTest::newRow("one") << 1 << false;
    QTest::newRow("forty-seven") << 47 << false;
    QTest::newRow("nine") << 9 << false;
    QTest::newRow("eighty") << 80 << true;
}

void TestNumberCheck::verdict() {
    QFETCH(int, sum);
    QFETCH(bool, valid);
    QCOMPARE(SinVerdict(sum) == Verdict::Valid, valid);
}

void TestNumberCheck::agreesWithStringLuhn() {
    // The seed is fixed, so a failure comes back on the next run with the same standard library.
    std::mt19937_64 random(20261222);
    std::uniform_int_distribution<int> digit(0, 9);
    std::string text(9, '0');
    std::u16string units(9, u'0');
    int valid = 0;
    for (int sample = 0; sample < 1'000'000; ++sample) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            text[i] = static_cast<char>('0' + digit(random));
            // The same digits are kept twice, as char for the string check and as UTF-16 units for
            // leadingValue.
            units[i] = static_cast<char16_t>(text[i]);
        }
        const bool ours = SinVerdict(SinSum(leadingValue(units))) == Verdict::Valid;
        if (ours != stringLuhnValid<char>(text))
            QFAIL(qPrintable(u"disagree on "_s + QString::fromStdString(text)));
        valid += ours;
    }
    // About one number in ten has the right check digit.
    QVERIFY(valid > 95'000 && valid < 105'000);
}

// Only the digits, codes 48 to 57, backspace and carriage return pass; other codes become 0. The
// rows sit on both sides of each boundary.
void TestNumberCheck::filterKey_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("passes");

    QTest::newRow("0 stays 0") << 0 << false;
    QTest::newRow("backspace") << 8 << true;
    QTest::newRow("below backspace") << 7 << false;
    QTest::newRow("tab") << 9 << false;
    QTest::newRow("below carriage return") << 12 << false;
    QTest::newRow("carriage return") << 13 << true;
    QTest::newRow("above carriage return") << 14 << false;
    QTest::newRow("Ctrl+A") << 1 << false;
    QTest::newRow("Ctrl+C") << 3 << false;
    QTest::newRow("Ctrl+V") << 22 << false;
    QTest::newRow("Ctrl+X") << 24 << false;
    QTest::newRow("Ctrl+Z") << 26 << false;
    QTest::newRow("escape") << 27 << false;
    QTest::newRow("space") << 32 << false;
    QTest::newRow("plus") << 43 << false;
    QTest::newRow("minus") << 45 << false;
    QTest::newRow("full stop") << 46 << false;
    QTest::newRow("below digits") << 47 << false;
    QTest::newRow("digit 0") << 48 << true;
    QTest::newRow("digit 5") << 53 << true;
    QTest::newRow("digit 9") << 57 << true;
    QTest::newRow("above digits") << 58 << false;
    QTest::newRow("letter") << int{'a'} << false;
    QTest::newRow("largest code") << 32767 << false;
    QTest::newRow("negative") << -1 << false;
    QTest::newRow("most negative") << -32768 << false;
    // A code that is a digit only when wrongly read as unsigned 8 bits.
    QTest::newRow("negative, digit in its low byte") << -32768 + 48 << false;
}

void TestNumberCheck::filterKey() {
    QFETCH(int, code);
    QFETCH(bool, passes);

    // FilterKey changes its argument in place, so it needs a 16-bit variable. The codes in the
    // table all fit, from -32768 to 32767.
    auto keyCode = static_cast<std::int16_t>(code);
    FilterKey(keyCode);
    QCOMPARE(int{keyCode}, passes ? code : 0);
}

void TestNumberCheck::typedText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("digits") << QStringLiteral("0123456789") << QStringLiteral("0123456789");
    QTest::newRow("nothing") << QString() << QString();
    QTest::newRow("letters and signs among digits")
        << QStringLiteral("1a-2 .3+") << QStringLiteral("123");
    // FilterKey lets these two codes pass as keys, but in typed text they are dropped, since only
    // digits are to be added to the entry.
    QTest::newRow("a backspace or carriage return adds nothing")
        << QStringLiteral("1\b2\r3") << QStringLiteral("123");
    QTest::newRow("escape and tab") << QStringLiteral("\x1b\t4") << QStringLiteral("4");
    QTest::newRow("full-width digits")
        << QString::fromUtf8("\xef\xbc\x91\xef\xbc\x92") << QString();
    QTest::newRow("a surrogate pair, read as negative units")
        << QString::fromUtf8("5\xf0\x9f\x98\x80") << QStringLiteral("5");
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("\xd9\xa1\xd9\xa2") << QString();
}

void TestNumberCheck::typedText() {
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    const std::u16string units(reinterpret_cast<const char16_t*>(typed.utf16()),
                               static_cast<std::size_t>(typed.size()));
    QCOMPARE(QString::fromStdU16String(filterTypedText(units)), kept);
}

// A letter gives its place in the alphabet, in either case, so H is 8 and M is 13.
void TestNumberCheck::controlLetter_data() {
    QTest::addColumn<int>("letter");
    QTest::addColumn<int>("code");
    QTest::newRow("A") << int{'A'} << 1;
    QTest::newRow("a") << int{'a'} << 1;
    QTest::newRow("H, which types a backspace") << int{'H'} << int{kBackspaceCode};
    QTest::newRow("M, which types a carriage return") << int{'m'} << int{kCarriageReturnCode};
    QTest::newRow("Z") << int{'Z'} << 26;
    QTest::newRow("before A") << int{'@'} << 0;
    // The bracket comes right after Z, and plain subtraction would turn it into 27, the code of
    // escape. The upper bound has to be checked.
    QTest::newRow("after Z") << int{'['} << 0;
    QTest::newRow("a digit") << int{'1'} << 0;
}

void TestNumberCheck::controlLetter() {
    QFETCH(int, letter);
    QFETCH(int, code);
    QCOMPARE(int{controlLetterCode(static_cast<char16_t>(letter))}, code);
}

// No application object is made, as the code under test runs without one.
QTEST_APPLESS_MAIN(TestNumberCheck)
#include "tst_numbercheck.moc"
