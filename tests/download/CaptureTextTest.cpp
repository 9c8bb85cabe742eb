/*
 * Checks CaptureText, which turns received serial bytes into stored text. Each LF becomes CR LF,
 * each CR is dropped, and every other byte is kept. receive returns just what it added, fileBytes
 * is the text plus one more CR LF, and clear empties it.
 */
#include "download/CaptureText.h"

#include <gtest/gtest.h>

using namespace zerith;

namespace {

// The capture of `bytes` received in two chunks split at `at`.
QByteArray receivedSplit(const QByteArray &bytes, qsizetype at)
{
    // Two separate receive calls show whether a line end split between chunks gives the same text
    // as one call.
    CaptureText capture;
    capture.receive(bytes.left(at));
    capture.receive(bytes.mid(at));
    return capture.text();
}

} // namespace

TEST(CaptureText, LineEndsOfEveryFormBecomeCrLf)
{
    // In the LF CR case, the LF is expanded and the CR after it is dropped, giving a, CR LF, b.
    const struct
    {
        const char *what;
        QByteArray received;
        QByteArray text;
    } cases[] = {
        {"CR LF", "1,0.1\r\n2,0.2\r\n", "1,0.1\r\n2,0.2\r\n"},
        {"LF only", "1,0.1\n2,0.2\n", "1,0.1\r\n2,0.2\r\n"},
        {"CR only: one long line", "1,0.1\r2,0.2\r", "1,0.12,0.2"},
        {"LF CR", "a\n\rb", "a\r\nb"},
        {"blank lines kept", "a\n\nb\r\n\r\n", "a\r\n\r\nb\r\n\r\n"},
        {"nothing but CRs", "\r\r\r", ""},
    };
    for (const auto &c : cases) {
        // Wherever the line splits the bytes into receive events, the text is the same.
        for (qsizetype at = 0; at <= c.received.size(); ++at)
            EXPECT_EQ(receivedSplit(c.received, at), c.text) << c.what << ", split at " << at;
    }
}

TEST(CaptureText, KeepsEveryOtherByteAsItIs)
{
    QByteArray noise;
    for (int round = 0; round < 3; ++round)
        for (int value = 0; value < 256; ++value)
            noise += char(value);
    CaptureText capture;
    const QByteArray added = capture.receive(noise);
    QByteArray expected;
    for (const char c : noise) {
        if (c == '\n')
            expected += "\r\n";
        else if (c != '\r')
            expected += c;
    }
    EXPECT_EQ(added, expected);
    EXPECT_EQ(capture.text(), expected);
    EXPECT_EQ(capture.text().size(), 3 * 256); // one CR dropped and one added per round
    // The file form is the text plus one CR LF, so even an empty capture saves as the two bytes CR
    // LF.
    EXPECT_EQ(capture.fileBytes(), expected + "\r\n");

    capture.clear();
    EXPECT_TRUE(capture.isEmpty());
    EXPECT_EQ(capture.fileBytes(), QByteArray("\r\n"));
}
