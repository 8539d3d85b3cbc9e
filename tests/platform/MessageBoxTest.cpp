#include <gtest/gtest.h>

#include <string>

#include "platform/MessageBox.h"

// The system's box draws each line at its full length: long lines are broken before
// the box is asked for, at a space or after a slash, and cut only where neither is.
TEST(MessageBox, LongLinesAreWrappedWithinTheWidth)
{
    struct Case {
        const char* what;
        std::string text, wrapped;
    };
    const Case cases[] = {
        {"short lines stay", "one two\nthree", "one two\nthree"},
        {"at a space", "aaaa bbbb cccc", "aaaa\nbbbb\ncccc"},
        {"the width itself", "aaaaaaaa bb", "aaaaaaaa\nbb"},
        {"after a slash", "/home/someone/data", "/home/\nsomeone/\ndata"},
        {"cut without a break", "abcdefghijkl", "abcdefgh\nijkl"},
        {"line breaks kept", "aaaa bbbb\n\ncc", "aaaa\nbbbb\n\ncc"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string wrapped = Platform::WrapBoxText(c.text, 8);
        EXPECT_EQ(wrapped, c.wrapped);
        size_t start = 0;
        for (size_t end = wrapped.find('\n'); start <= wrapped.size(); end = wrapped.find('\n', start)) {
            if (end == std::string::npos)
                end = wrapped.size();
            EXPECT_LE(end - start, 8u) << wrapped;
            start = end + 1;
        }
    }
}
