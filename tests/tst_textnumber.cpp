/*
 * Tests two readings of the same UTF-16 text: isNumeric tells whether the whole text is a number,
 * and leadingValue converts as much of its start as forms one, or gives 0 if nothing does. The two
 * are independent, so a text can fail the first and still have a value. One table covers signs,
 * blanks, exponents, overflow and characters outside ASCII; the other repeats a few cases under a
 * C locale with a decimal comma.
 */
#include "text_number.h"

#include <QTest>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

using tarnwick::isNumeric;
using tarnwick::leadingValue;

// Each table gives a text with both expected answers, so a row shows where the two functions part
// ways.
class TestTextNumber : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rules_data();
    void rules();
    void localeDecimalPoint_data();
    void localeDecimalPoint();
};

void TestTextNumber::rules_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<double>("value");

    constexpr double inf = std::numeric_limits<double>::infinity();

    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blanks only") << "   " << false << 0.0;
    QTest::newRow("nine digits") << "999999999" << true << 999999999.0;
    QTest::newRow("leading zero kept as a digit") << "012345674" << true << 12345674.0;
    QTest::newRow("all zeros") << "000000000" << true << 0.0;
    QTest::newRow("leading blanks") << "  123" << true << 123.0;
    QTest::newRow("trailing blanks") << "123  " << true << 123.0;
    QTest::newRow("leading tab") << "\t42" << true << 42.0;
    // Blanks around a number are allowed but not within it; the value stops at the gap.
    QTest::newRow("blank inside") << "12 3" << false << 12.0;
    QTest::newRow("minus") << "-12345678" << true << -12345678.0;
    QTest::newRow("plus") << "+1234567" << true << 1234567.0;
    QTest::newRow("two signs") << "+-1" << false << 0.0;
    QTest::newRow("sign only") << "-" << false << 0.0;
    QTest::newRow("decimal point") << "1.5" << true << 1.5;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("trailing point") << "12." << true << 12.0;
    QTest::newRow("point only") << "." << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 1.2;
    QTest::newRow("exponent") << "1e5" << true << 1e5;
    QTest::newRow("signed exponent") << "25E-1" << true << 2.5;
    // An exponent without digits is left out of the value, which stays 1, but the leftover letter
    // makes the text non-numeric.
    QTest::newRow("exponent without digits") << "1e" << false << 1.0;
    QTest::newRow("exponent without mantissa") << "e5" << false << 0.0;
    QTest::newRow("nine characters that overflow") << "1e9999999" << true << inf;
    QTest::newRow("negative overflow") << "-1e999" << true << -inf;
    // Four hundred nines exceed the largest double, about 1.8e308, without any exponent.
    QTest::newRow("overflow by digits") << QString(400, u'9') << true << inf;
    QTest::newRow("underflow") << "1e-999" << true << 0.0;
    // The 1 stands at the 401st decimal place, so the value is 1e-396, too small for a double. The
    // sign of the exponent alone does not tell underflow from overflow.
    QTest::newRow("underflow despite positive exponent")
        << u"0."_s + QString(400, u'0') + u"1e5"_s << true << 0.0;
    // The exponent has forty digits and would overflow an integer that collected them.
    QTest::newRow("exponent past any integer") << u"1e"_s + QString(40, u'9') << true << inf;
    QTest::newRow("nan") << "nan" << false << 0.0;
    QTest::newRow("inf") << "inf" << false << 0.0;
    // The x ends the number, so only the leading 0 is converted.
    QTest::newRow("hex prefix") << "0x1234567" << false << 0.0;
    QTest::newRow("group separators") << "1,234,567" << false << 1.0;
    QTest::newRow("currency sign") << "$123" << false << 0.0;
    QTest::newRow("full-width digits") << QString::fromUtf8("１２３") << false << 0.0;
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("٣٤٥") << false << 0.0;
    QTest::newRow("lone surrogate first") << QString(QChar(0xD800)) + u"12"_s << false << 0.0;
    QTest::newRow("lone surrogate last") << u"12"_s + QString(QChar(0xDC00)) << false << 12.0;
    // The literal is in two pieces because \034 would be read as one octal escape. The length 5 is
    // given so that the NUL does not end the string.
    QTest::newRow("NUL inside") << QString::fromUtf16(u"12\0"
                                                      u"34",
                                                      5)
                                << false << 12.0;
}

void TestTextNumber::rules() {
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QFETCH(double, value);

    const std::u16string units = text.toStdU16String();
    QCOMPARE(isNumeric(units), numeric);
    const double converted = leadingValue(units);
    // Exact, sign of infinity included: these are the digits of a SIN.
    QVERIFY2(converted == value, qPrintable(QString::number(converted, 'g', 17)));
}

void TestTextNumber::localeDecimalPoint_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<double>("value");

    QTest::newRow("point") << "1234567.5" << true << 1234567.5;
    // The comma ends the number even where the locale makes it the decimal point, so the value is
    // 1234567 and not 1234567.5.
    QTest::newRow("comma") << "1234567,5" << false << 1234567.0;
    QTest::newRow("exponent") << "12345.5e2" << true << 1234550.0;
}

// A C locale whose decimal point is a comma (QApplication takes LC_NUMERIC
// from the environment) changes nothing: the point is always the point.
void TestTextNumber::localeDecimalPoint() {
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QFETCH(double, value);

    // The name is copied into a string, since a later setlocale call may overwrite the buffer it
    // points to.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    QVERIFY2(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"),
             "no de_DE.UTF-8 locale: the test set-up makes one under LOCPATH");
    // Makes sure the locale really has a decimal comma; otherwise the test would pass without
    // proving anything.
    QCOMPARE(std::localeconv()->decimal_point, ",");
    const std::u16string units = text.toStdU16String();
    // Both results are stored and the old locale restored before they are compared, because a
    // failing QCOMPARE returns at once and would leave the comma in force for later rows.
    const bool isNumber = isNumeric(units);
    const double converted = leadingValue(units);
    std::setlocale(LC_NUMERIC, previous.c_str());
    QCOMPARE(isNumber, numeric);
    QCOMPARE(converted, value);
}

QTEST_APPLESS_MAIN(TestTextNumber)
#include "tst_textnumber.moc"
