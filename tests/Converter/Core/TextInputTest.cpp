/*
 * Tests the reader that splits a text file into lines and tokens. Begin writes the content to a
 * file, opens it and starts the reader, which then already holds the first line. Tokens are taken
 * from the current line, and calls that move on replace that line and raise the counter. Reading
 * past the end aborts the translation with a message, so many tests also check the abort flag or
 * the sink's messages.
 */
#include "TranslationSession.h"

#include "TestFiles.h"

#include "InputBuffer.h"
#include "PString.h"
#include "TextInput.h"
#include "TranslationPaths.h"
#include "TranslationReporting.h"

#include "FWFilePath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Returns a copy, so that a token can still be compared after later reads.
std::string Text(const unsigned char* p)
{
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

class TextInputTest : public TranslationSession {
protected:
    void Begin(const std::string& content)
    {
        WriteWholeFile("text.txt", content);
        ASSERT_TRUE(OpenInputFile(FWFilePath("text.txt")));
        BeginTextInput();
    }
    // Every token up to the end of the text, across lines; bounded for a reader gone wrong.
    std::vector<std::string> AllTokens()
    {
        std::vector<std::string> tokens;
        // Tokens are asked for only while the current line has content, because reading one from
        // an empty line does not move on to the next.
        for (int i = 0; i < 1000 && !AtEndOfText(); ++i) {
            if (LineIsEmpty())
                ReadNextLine();
            else
                tokens.push_back(Text(ReadToken()));
        }
        return tokens;
    }
};

TEST_F(TextInputTest, BlanksCommasAndTabsSeparateTokens)
{
    Begin("1, 2\t3\n");
    EXPECT_EQ(Text(ReadToken()), "1");
    EXPECT_EQ(Text(ReadToken()), "2");
    EXPECT_EQ(Text(ReadToken()), "3");
    EXPECT_TRUE(LineIsEmpty());
    EXPECT_FALSE(IsAborted());
}

TEST_F(TextInputTest, TokensAcrossLinesOfEveryLineEnd)
{
    // Four forms of line end occur: CR LF, LF CR, CR alone and LF alone. Commas at the start of a
    // line and blanks at its end must not produce empty tokens.
    Begin("  a  b\r\n,,c\n\rd\re\n\n  f  ");
    EXPECT_EQ(AllTokens(), (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
    EXPECT_FALSE(IsAborted());
}

TEST_F(TextInputTest, AnOverlongTokenKeepsIts255FirstCharactersAndTheNextLineFollows)
{
    const std::string token(300, 'q');
    Begin(token + "\r\nnext line\r\n");
    const std::string first = Text(ReadToken());
    EXPECT_EQ(first, token.substr(0, 255));
    // The 45 characters cut from the token are skipped along with the rest of the line. The
    // counter of 3 below shows that the long line was counted once.
    ReadNextLine();
    EXPECT_EQ(Text(CurrentTextLine()), "next line");
    EXPECT_EQ(TextLineCounter(), 3);
    EXPECT_FALSE(IsAborted());
}

TEST_F(TextInputTest, TokensOfAnOverlongLineComeThroughTheSlidingWindow)
{
    std::string line;
    std::vector<std::string> expected;
    for (int i = 0; i < 120; ++i) {
        const std::string number = std::to_string(1000 + i);
        expected.push_back(number);
        // The line comes to 60 * 5 + 60 * 6 = 660 characters, more than two length-prefixed texts
        // can hold, so the window has to move on more than once.
        line += number + (i % 2 ? ", " : "\t");
    }
    Begin(line + "\nlast\n");
    ASSERT_GT(line.size(), 500u);
    expected.push_back("last");
    EXPECT_EQ(AllTokens(), expected);
    EXPECT_FALSE(IsAborted());
}

TEST_F(TextInputTest, AnOverlongLineWithoutAnEndIsTheLastLine)
{
    Begin(std::string(400, 'x') + " y");
    // The 145 characters beyond the first 255 are dropped and do not turn up as a second token.
    EXPECT_EQ(AllTokens(), (std::vector<std::string>{std::string(255, 'x'), "y"}));
    EXPECT_TRUE(AtEndOfText());
}

TEST_F(TextInputTest, QuotesHoldDelimitersOnlyForTheQuotedReader)
{
    Begin("\"a b\" c\n\"a b\" c\n");
    // The quotes stay part of the token. On the second line the plain reader splits the same text
    // at the blank.
    EXPECT_EQ(Text(ReadQuotedToken()), "\"a b\"");
    EXPECT_EQ(Text(ReadQuotedToken()), "c");
    ReadNextLine();
    EXPECT_EQ(Text(ReadToken()), "\"a");
    EXPECT_EQ(Text(ReadToken()), "b\"");
}

TEST_F(TextInputTest, NumbersFromTokens)
{
    Begin("x12 42 -7 2.5 1e999 , 3\n");
    // A token that is no number gives 0 but is still consumed, so the next call gets 42.
    EXPECT_EQ(ReadIntToken(), 0);
    EXPECT_EQ(ReadIntToken(), 42);
    EXPECT_EQ(ReadIntToken(), -7);
    EXPECT_EQ(ReadRealToken(), 2.5);
    EXPECT_EQ(ReadRealToken(), 0.0);
    // The comma between blanks is a separator, not an empty token. Moving on from the only line
    // then reaches the end.
    EXPECT_EQ(ReadIntTokenAndNextLine(), 3);
    EXPECT_TRUE(AtEndOfText());
}

TEST_F(TextInputTest, AFirstEmptyLineIsNotTheEnd)
{
    Begin("\nsecond\n");
    EXPECT_TRUE(LineIsEmpty());
    EXPECT_FALSE(AtEndOfText());
    EXPECT_EQ(TextLineCounter(), 2);
    // An empty line gives an empty token without a report, and the reader moves on to the next
    // line with content.
    EXPECT_EQ(Text(ReadTokenSkipEmptyLines()), "");
    EXPECT_EQ(Text(CurrentTextLine()), "second");
}

TEST_F(TextInputTest, TheCounterStartsAtOneAndCountsTheFirstLine)
{
    Begin("a\nb\nc\n");
    EXPECT_EQ(TextLineCounter(), 2);
    EXPECT_EQ(TextLineStart(), 0);
    // Line starts are byte offsets in the file: "a" and its line end take 2 bytes, so the second
    // line starts at 2.
    EXPECT_EQ(TextNextLine(), 2);
    ReadNextLine();
    EXPECT_EQ(TextLineCounter(), 3);
    EXPECT_EQ(TextLineStart(), 2);
}

TEST_F(TextInputTest, ReadingPastTheLastLineIsReportedOnce)
{
    Begin("only\n");
    EXPECT_EQ(Text(ReadTokenAndNextLine()), "only");
    EXPECT_TRUE(AtEndOfText());
    EXPECT_EQ(Text(ReadToken()), "");
    EXPECT_TRUE(IsAborted());
    ASSERT_EQ(sink.messages.size(), 1u);
    // The number matches the line counter, which starts at 1 and is 2 once the only line has been
    // read.
    EXPECT_EQ(sink.messages[0], "Read past last line of file: 2");
    // Once aborted, the reader returns zeros and adds no further message.
    EXPECT_EQ(ReadIntToken(), 0);
    EXPECT_EQ(sink.messages.size(), 1u);
}

TEST_F(TextInputTest, EmptyLinesAreSkippedAfterAToken)
{
    Begin("a\n\n\n   \nb\n");
    EXPECT_EQ(Text(ReadTokenSkipEmptyLines()), "a");
    EXPECT_EQ(Text(CurrentTextLine()), "   ");  // blanks are a line's content
    // False means that a line is left to read, and true that the end was reached.
    EXPECT_FALSE(SkipTokenAndEmptyLines());
    EXPECT_EQ(Text(CurrentTextLine()), "b");
    EXPECT_TRUE(SkipTokenAndEmptyLines());
}

TEST_F(TextInputTest, RestOfLineAndReturningToARememberedLine)
{
    Begin("key value, more\nsecond\nthird\n");
    EXPECT_EQ(Text(ReadToken()), "key");
    EXPECT_EQ(Text(ReadRestOfLine()), "value, more");
    // ReadRestOfLine has already moved on, so the position remembered here is that of "second".
    const int32_t start = TextLineStart();
    const int32_t counter = TextLineCounter();
    unsigned char remembered[256];
    // The line's text is copied because ReadNextLine replaces it, and SetTextPosition needs it
    // along with the offset and the counter.
    PStrCpy(remembered, CurrentTextLine());
    ReadNextLine();
    EXPECT_EQ(Text(CurrentTextLine()), "third");
    SetTextPosition(start, counter, remembered);
    EXPECT_EQ(Text(ReadToken()), "second");
    RestartTextInput();
    EXPECT_EQ(Text(ReadToken()), "key");
    EXPECT_EQ(TextLineCounter(), 2);
}

TEST_F(TextInputTest, ACompanionFileOpensBesideTheInput)
{
    FWFilePath folder("companions");
    folder.MakeDirectory();
    WriteWholeFile("companions\\model.off", "OFF\n");
    WriteWholeFile("companions\\model.geom", "3 1\n");
    const int16_t reference = FolderReferenceFor(FWFilePath("companions\\model.off"));
    EXPECT_GT(reference, 0);
    // The reference stands for the folder, so another file name in the same folder gives the same
    // number, even though this test never creates that file.
    EXPECT_EQ(FolderReferenceFor(FWFilePath("companions\\other.off")), reference);
    OpenTextInputByName(PS("model.geom"), reference);
    EXPECT_EQ(ReadIntToken(), 3);
    EXPECT_EQ(ReadIntToken(), 1);
    EndTextInput();
    EXPECT_FALSE(IsAborted());
}

TEST_F(TextInputTest, AbortedReadingGivesEmptyTokensAndZeros)
{
    Begin("1 2 3\n");
    SetAborted();
    // Text is left over, but an abort counts as the end, so loops that wait for the end stop.
    EXPECT_TRUE(AtEndOfText());
    EXPECT_EQ(Text(ReadToken()), "");
    EXPECT_EQ(ReadRealToken(), 0.0);
    EXPECT_TRUE(sink.messages.empty());
}

} // namespace
